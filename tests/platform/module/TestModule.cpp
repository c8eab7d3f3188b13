// A module of ours for the loading tests: a C entry that answers through the
// library beside it, which answers through its runtime (the chain the
// logging module makes with liblog4cxx.dll and libstdc++-6.dll), and the
// thread's error mode as it stood while the system loaded the module.
#include <windows.h>

extern "C" int TestModuleLibraryAnswer();

namespace {

DWORD errorModeAtLoad = 0xFFFFFFFF;

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        errorModeAtLoad = GetThreadErrorMode();
    return TRUE;
}

extern "C" __declspec(dllexport) int TestModuleEntry()
{
    return TestModuleLibraryAnswer() + 1;
}

extern "C" __declspec(dllexport) DWORD TestModuleErrorModeAtLoad()
{
    return errorModeAtLoad;
}
