#include "platform/Library.h"

#include <string>
#include <windows.h>

namespace platform {

bool SetDllDirectoryA(const char* path)
{
    return ::SetDllDirectoryA(path) != FALSE;
}

ModuleHandle LoadSystemLibraryA(const char* name)
{
    HMODULE module = ::LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module != nullptr || ::GetLastError() != ERROR_INVALID_PARAMETER)
        return module;
    // A system without the search flags refuses them: the library is then
    // named by its full path in the system folder.
    char folder[MAX_PATH + 1];
    const UINT length = ::GetSystemDirectoryA(folder, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH)
        return nullptr;
    const std::string path = std::string(folder, length) + '\\' + name;
    return ::LoadLibraryA(path.c_str());
}

ProcAddress GetProcAddress(ModuleHandle module, const char* name)
{
    return reinterpret_cast<ProcAddress>(::GetProcAddress(static_cast<HMODULE>(module), name));
}

bool FreeLibrary(ModuleHandle module)
{
    return ::FreeLibrary(static_cast<HMODULE>(module)) != FALSE;
}

} // namespace platform
