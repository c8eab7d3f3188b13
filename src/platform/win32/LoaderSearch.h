// Where the system's loader takes a library from, as this program names it.
#pragma once

#include <string>
#include <windows.h>

namespace platform::win32 {

// Whether LoadLibraryEx takes the LOAD_LIBRARY_SEARCH_* flags: Windows 8 and
// later, and Windows 7 with its loader update, which is what brings
// AddDllDirectory into kernel32 (the system's documented test). Asked once.
bool LoaderTakesSearchFlags();

// The system folder with its closing separator; empty when it cannot be named.
std::wstring SystemFolder();

// The system's library of that (ASCII) name from the system folder alone,
// with the search flags where the loader takes them, else by its full path.
HMODULE LoadFromSystemFolder(const char* name);

} // namespace platform::win32
