// A runtime of the same file name from some other build, as another
// program may leave one in the current folder or on PATH: it lacks the
// function the test module's library imports. A load that took it fails on
// Windows for that (error 127) instead of for the runtime missing (126);
// Wine 8 loads it and binds the missing function to a stub that raises
// 0x80000100 when called, so there the module loads and its entry crashes.
extern "C" __declspec(dllexport) int ForeignRuntimeBuild()
{
    return 1;
}
