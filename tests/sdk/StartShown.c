/* Starts a program with a given show state, as Explorer or a shortcut set to
   "Minimized" does (STARTF_USESHOWWINDOW), waits for it and returns its exit
   code. Usage: StartShown.exe SHOW_STATE PROGRAM [ARGUMENTS...]; what follows
   SHOW_STATE in this program's own command line is the child's. */
#include <windows.h>
#include <stdlib.h>

static const WCHAR *SkipArgument(const WCHAR *line)
{
    BOOL quoted = FALSE;
    for (; *line && (quoted || (*line != L' ' && *line != L'\t')); ++line)
        if (*line == L'"')
            quoted = !quoted;
    while (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR arguments, int show)
{
    const WCHAR *line = SkipArgument(GetCommandLineW());
    int state = _wtoi(line);
    STARTUPINFOW startup;
    PROCESS_INFORMATION process;
    WCHAR *child = _wcsdup(SkipArgument(line));
    DWORD code = 255;
    (void)instance, (void)previous, (void)arguments, (void)show;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = (WORD)state;
    if (!child || !CreateProcessW(NULL, child, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process))
        return 254;
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return (int)code;
}
