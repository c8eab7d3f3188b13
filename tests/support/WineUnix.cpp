#include "support/WineUnix.h"

#include <chrono>
#include <cstdlib>
#include <windows.h>

#include "support/TestEnvironment.h"

namespace testsupport {

namespace fs = std::filesystem;

std::optional<std::string> UnixPath(const fs::path& path)
{
    using UnixFileName = char*(__cdecl*)(const wchar_t*);
    const auto unixFileName = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* name = unixFileName != nullptr ? unixFileName(path.wstring().c_str()) : nullptr;
    if (name == nullptr)
        return std::nullopt;
    std::string text = name;
    HeapFree(GetProcessHeap(), 0, name);
    return text;
}

namespace {

// Wine does not report a Unix program's end: the script marks it with a
// file, which it makes last; true once that file is there (it is removed).
bool RunUntilMarked(const std::string& script, const fs::path& mark)
{
    std::wstring line = L"sh -c \"" + fs::path(script).wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"Z:\\bin\\sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         std::chrono::steady_clock::now() < end; Sleep(20)) {
        if (GetFileAttributesW(mark.c_str()) != INVALID_FILE_ATTRIBUTES) {
            DeleteFileW(mark.c_str());
            return true;
        }
    }
    return false;
}

std::string Quoted(const std::string& unixPath)
{
    return "'" + unixPath + "'";
}

} // namespace

bool RunUnixOn(const std::string& command, const fs::path& path)
{
    const std::optional<std::string> unixPath = UnixPath(path);
    if (!unixPath)
        return false;
    std::string script = command;
    script.replace(script.find("{}"), 2, Quoted(*unixPath));
    script += "; : > " + Quoted(*unixPath + ".done");
    return RunUntilMarked(script, path.string() + ".done");
}

std::optional<UnixOutcome> RunUnix(const std::string& command)
{
    const TemporaryFolder folder;
    const std::optional<std::string> unixFolder = UnixPath(folder.Path());
    if (!unixFolder)
        return std::nullopt;
    // The status and the error text are whole before the mark is made.
    const std::string script = "(" + command + ") 2>" + Quoted(*unixFolder + "/error") + "; echo $? >" +
                               Quoted(*unixFolder + "/status") + "; : > " + Quoted(*unixFolder + "/done");
    if (!RunUntilMarked(script, folder.Path() / "done"))
        return std::nullopt;
    return UnixOutcome{std::atoi(ReadFile(folder.Path() / "status").c_str()), ReadFile(folder.Path() / "error")};
}

} // namespace testsupport
