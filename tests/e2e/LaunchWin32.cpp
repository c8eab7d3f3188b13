#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <thread>
#include <vector>

#include "e2e/Launch.h"

namespace e2e {
namespace {

std::wstring Wide(const std::string& utf8)
{
    const std::u16string text = Utf16FromUtf8(utf8);
    return {text.begin(), text.end()};
}

std::u16string TextOf(HWND window)
{
    wchar_t text[1024] = {};
    const int length = GetWindowTextW(window, text, 1024);
    return {text, text + length};
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// The error icon as it stands on the screen: the icon control's pixels
// compared with the system's own error icon drawn on the same background.
// (An icon handle of another process cannot be drawn here.)
bool ShowsErrorIcon(HWND control)
{
    RECT area;
    if (!GetWindowRect(control, &area))
        return false;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0 || width > 256 || height > 256)
        return false;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* shownBits = nullptr;
    void* drawnBits = nullptr;
    HBITMAP shown = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &shownBits, nullptr, 0);
    HBITMAP drawn = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &drawnBits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, shown);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    const COLORREF background = GetPixel(memory, 0, 0);
    SelectObject(memory, drawn);
    HBRUSH brush = CreateSolidBrush(background);
    RECT all{0, 0, width, height};
    FillRect(memory, &all, brush);
    DeleteObject(brush);
    DrawIconEx(memory, 0, 0, LoadIconW(nullptr, MAKEINTRESOURCEW(32513)), 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
    GdiFlush();
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    const bool same = std::memcmp(shownBits, drawnBits, bytes) == 0;
    SelectObject(memory, old);
    DeleteObject(shown);
    DeleteObject(drawn);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return same;
}

struct Search {
    DWORD process;
    HWND found;
};

BOOL CALLBACK FindBox(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->process && IsWindowVisible(window) && ClassOf(window) == L"#32770") {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK ReadBoxChild(HWND child, LPARAM parameter)
{
    auto* box = reinterpret_cast<BoxSeen*>(parameter);
    if (!IsWindowVisible(child))
        return TRUE;
    const std::wstring kind = ClassOf(child);
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    if (kind == L"Button") {
        ++box->visibleButtons;
        box->okButton = box->okButton || GetDlgCtrlID(child) == IDOK;
    } else if (kind == L"Static" && (style & SS_TYPEMASK) == SS_ICON) {
        box->errorIcon = ShowsErrorIcon(child);
    } else if (kind == L"Static") {
        const std::u16string text = TextOf(child);
        if (!text.empty())
            box->text = text;
    }
    return TRUE;
}

// Waits for the child's box (it needs a display: the test command runs Xvfb);
// reads it and presses OK. Polls with a deadline
// so that a box that never comes fails the test instead of hanging it.
void HandleBox(const PROCESS_INFORMATION& process, BoxSeen& box)
{
    for (ULONGLONG deadline = GetTickCount64() + 30000; GetTickCount64() < deadline;) {
        Search search{process.dwProcessId, nullptr};
        EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) {
            box.shown = true;
            box.title = TextOf(search.found);
            // Read it once the box has painted itself and waits for input;
            // the icon is compared on screen, so give a late paint a moment.
            WaitForInputIdle(process.hProcess, 5000);
            for (ULONGLONG settle = GetTickCount64() + 3000;;) {
                box.visibleButtons = 0;
                EnumChildWindows(search.found, ReadBoxChild, reinterpret_cast<LPARAM>(&box));
                if (box.errorIcon || GetTickCount64() > settle)
                    break;
                Sleep(50);
            }
            box.processWaited = WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT;
            PostMessageW(search.found, WM_COMMAND, IDOK, 0);
            return;
        }
        if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0)
            return; // ended without a box
    }
}

// The command line as the launching program writes it (UTF-8).
std::string CommandLineOf(const LaunchRequest& request)
{
    const std::u8string program = request.program.u8string();
    // Appended piece by piece: GCC 12 warns (-Wrestrict) about a copy it
    // imagines inside `"\"" + std::string(...)`, which cannot overlap.
    std::string line8;
    if (request.programAsWritten.empty())
        line8.append("\"").append(program.begin(), program.end()).append("\"");
    else
        line8 = request.programAsWritten;
    for (const std::string& argument : request.arguments) {
        const bool quoted = argument.find(' ') != std::string::npos;
        line8.append(quoted ? " \"" : " ").append(argument).append(quoted ? "\"" : "");
    }
    return line8;
}

STARTUPINFOW StartupOf(const LaunchRequest& request)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (request.showWindow) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(*request.showWindow);
    }
    return startup;
}

// A start that fails is tried twice more: under Wine one start failed once
// in the middle of a full run and never when repeated, and with many
// starting at once under load Wine now and then loses a new process before
// it has finished starting (ERROR_INTERNAL_ERROR, 2 starts in 3,750). A
// start the system refuses for good is refused each time. Each failure is
// said.
bool CreateChild(const LaunchRequest& request, std::wstring line, STARTUPINFOW& startup, bool inherit,
                 PROCESS_INFORMATION& process)
{
    const std::wstring folder = request.workingFolder.wstring();
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            Sleep(200);
        if (CreateProcessW(request.program.wstring().c_str(), line.data(), nullptr, nullptr, inherit, 0, nullptr,
                           folder.empty() ? nullptr : folder.c_str(), &startup, &process))
            return true;
        const DWORD error = GetLastError();
        const std::u8string name = request.program.u8string();
        std::cerr << "starting " << std::string(name.begin(), name.end()) << " failed with error " << error
                  << (attempt < 2 ? "; starting it again\n" : "\n");
    }
    return false;
}

} // namespace

LaunchResult Launch(const LaunchRequest& request)
{
    LaunchResult result;
    result.commandLineWritten = CommandLineOf(request);
    STARTUPINFOW startup = StartupOf(request);
    PROCESS_INFORMATION process{};
    HANDLE errorRead = nullptr;
    HANDLE errorWrite = nullptr;
    if (request.captureError) {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        if (!CreatePipe(&errorRead, &errorWrite, &inherited, 0))
            return result;
        SetHandleInformation(errorRead, HANDLE_FLAG_INHERIT, 0);
        startup.dwFlags |= STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = errorWrite;
    }
    const bool created = CreateChild(request, Wide(result.commandLineWritten), startup, request.captureError, process);
    if (errorWrite != nullptr)
        CloseHandle(errorWrite);
    // Read on a thread of its own, so a child that fills the pipe still ends;
    // it polls rather than waiting for the pipe's end, which a process the
    // child started may hold open, and stops once the child has ended and
    // nothing is left to read.
    std::thread errorReader;
    if (created && errorRead != nullptr) {
        errorReader = std::thread([errorRead, child = process.hProcess, &result] {
            char buffer[4096];
            for (;;) {
                DWORD available = 0;
                if (!PeekNamedPipe(errorRead, nullptr, 0, nullptr, &available, nullptr))
                    return;
                if (available == 0) {
                    if (WaitForSingleObject(child, 10) == WAIT_OBJECT_0) {
                        if (PeekNamedPipe(errorRead, nullptr, 0, nullptr, &available, nullptr) && available > 0)
                            continue;
                        return;
                    }
                    continue;
                }
                DWORD got = 0;
                if (!ReadFile(errorRead, buffer, std::min<DWORD>(available, sizeof buffer), &got, nullptr) ||
                    got == 0)
                    return;
                result.standardError.append(buffer, got);
            }
        });
    }
    const auto finishReading = [&] {
        if (errorReader.joinable())
            errorReader.join();
        if (errorRead != nullptr)
            CloseHandle(errorRead);
    };
    if (!created) {
        finishReading();
        return result;
    }
    result.started = true;
    if (request.closeBox)
        HandleBox(process, result.box);
    if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(request.deadline.count())) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        result.exitCode = code;
    } else {
        TerminateProcess(process.hProcess, 0xDEAD);
        result.exitCode = 0xDEAD;
        result.timedOut = true;
    }
    finishReading();
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

std::vector<LaunchResult> LaunchAtOnce(const LaunchRequest& request, int count)
{
    std::vector<LaunchResult> results(static_cast<std::size_t>(count));
    std::vector<HANDLE> processes(results.size(), nullptr);
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(request.deadline.count());
    for (std::size_t i = 0; i < results.size(); ++i) {
        results[i].commandLineWritten = CommandLineOf(request);
        STARTUPINFOW startup = StartupOf(request);
        PROCESS_INFORMATION process{};
        results[i].started = CreateChild(request, Wide(results[i].commandLineWritten), startup, false, process);
        if (results[i].started) {
            CloseHandle(process.hThread);
            processes[i] = process.hProcess;
        }
    }
    // Every start is waited for, or ended at the deadline, so that none can
    // write into the next test's folders.
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (processes[i] == nullptr)
            continue;
        const ULONGLONG now = GetTickCount64();
        const DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
        DWORD code = 0;
        if (WaitForSingleObject(processes[i], left) == WAIT_OBJECT_0 && GetExitCodeProcess(processes[i], &code)) {
            results[i].exitCode = code;
        } else {
            TerminateProcess(processes[i], 0xDEAD);
            WaitForSingleObject(processes[i], 30000);
            results[i].exitCode = 0xDEAD;
            results[i].timedOut = true;
        }
        CloseHandle(processes[i]);
    }
    return results;
}

} // namespace e2e
