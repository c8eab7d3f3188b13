#include "platform/win32/LoaderSearch.h"

#include <cstring>

namespace platform::win32 {

bool LoaderTakesSearchFlags()
{
    static const bool takes = [] {
        const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
        return kernel != nullptr && ::GetProcAddress(kernel, "AddDllDirectory") != nullptr;
    }();
    return takes;
}

std::wstring SystemFolder()
{
    wchar_t folder[MAX_PATH + 1];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH)
        return {};
    return std::wstring(folder, length) + L'\\';
}

HMODULE LoadFromSystemFolder(const char* name)
{
    if (LoaderTakesSearchFlags())
        return ::LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    const std::wstring folder = SystemFolder();
    if (folder.empty())
        return nullptr;
    return ::LoadLibraryW((folder + std::wstring(name, name + std::strlen(name))).c_str());
}

} // namespace platform::win32
