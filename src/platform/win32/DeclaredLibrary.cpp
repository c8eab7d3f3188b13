#include <windows.h>

#include "platform/ClassFiles.h"
#include "platform/Com.h"
#include "platform/Utf.h"

namespace platform {

std::string DeclaredLibraryPath(const GUID& clsid)
{
    const std::optional<std::string_view> file = FindClassFile(clsid);
    if (!file)
        return {};
    // Read as UTF-16, so a folder the ANSI code page cannot name comes out right.
    wchar_t path[MAX_PATH + 1];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH)
        return {};
    const std::wstring_view module(path, length);
    return Utf16ToUtf8(module.substr(0, module.find_last_of(L"\\/") + 1)) + std::string(*file);
}

} // namespace platform
