// The runtime under the test module's library, as libstdc++-6.dll stands
// under the logging library.
extern "C" __declspec(dllexport) int TestModuleRuntimeAnswer()
{
    return 40;
}
