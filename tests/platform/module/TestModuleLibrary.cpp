// The library the test module needs, as the logging module needs the
// logging library; it needs the runtime in turn.
extern "C" int TestModuleRuntimeAnswer();

extern "C" __declspec(dllexport) int TestModuleLibraryAnswer()
{
    return TestModuleRuntimeAnswer() + 1;
}
