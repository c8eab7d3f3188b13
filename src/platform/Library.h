// Loading a system library at run time and calling into it.
// The POSIX half loads nothing from disk: only the libraries the program asks
// for by name ("shfolder.dll") are built into it, and any other name fails.
#pragma once

namespace platform {

using ModuleHandle = void*;
using ProcAddress = void (*)();

// An empty string takes the current folder out of the search order for
// libraries loaded later in the process.
bool SetDllDirectoryA(const char* path);
// A library from the system's own folder only: a file of that name planted
// beside the program or in the current folder would run inside the process.
ModuleHandle LoadSystemLibraryA(const char* name);
ProcAddress GetProcAddress(ModuleHandle module, const char* name);
bool FreeLibrary(ModuleHandle module);

} // namespace platform
