#include "support/WineUnix.h"

#include <chrono>
#include <windows.h>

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

// Wine does not report the command's end: the command marks it with a file.
bool RunUnixOn(const std::string& command, const fs::path& path)
{
    const std::optional<std::string> unixPath = UnixPath(path);
    if (!unixPath)
        return false;
    const fs::path done = path.string() + ".done";
    std::string script = command;
    script.replace(script.find("{}"), 2, "'" + *unixPath + "'");
    script += "; : > '" + *unixPath + ".done'";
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
        if (GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES) {
            DeleteFileW(done.c_str());
            return true;
        }
    }
    return false;
}

} // namespace testsupport
