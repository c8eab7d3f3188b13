#include "platform/Library.h"

#include <windows.h>

#include "platform/win32/LoaderSearch.h"

namespace platform {

bool SetDllDirectoryA(const char* path)
{
    return ::SetDllDirectoryA(path) != FALSE;
}

ModuleHandle LoadSystemLibraryA(const char* name)
{
    return win32::LoadFromSystemFolder(name);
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
