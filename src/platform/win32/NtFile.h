// Opening a name relative to a folder already open: the system's native
// NtCreateFile with the folder's handle as its root, which the Win32 file
// calls do not offer; and reading what the judged open keeps of a file
// with NtQueryInformationFile. ntdll is loaded in every process (a
// KnownDLL), so its entries are looked up there; the few types the calls
// take are declared here as Windows documents them.
#pragma once

#include <string_view>
#include <windows.h>

#include "platform/win32/FileHandle.h"

namespace platform::win32 {

// NtCreateFile's dispositions and options, by their documented values.
inline constexpr ULONG kFileOpen = 1, kFileCreate = 2;
inline constexpr ULONG kDirectoryFile = 0x1, kSynchronousIo = 0x20, kNonDirectoryFile = 0x40,
                       kCompleteIfOplocked = 0x100, kOpenReparsePoint = 0x200000;

struct RelativeOpen {
    ACCESS_MASK access = 0;
    ULONG share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    ULONG disposition = kFileOpen;
    // Synchronous I/O is always added, and kCompleteIfOplocked: an open
    // that would break an oplock someone else holds returns at once
    // instead of waiting for the holder to let go.
    ULONG options = 0;
    PSECURITY_DESCRIPTOR security = nullptr; // for what is created
};

// Opens (or creates) the single name in the folder held by folder, letter
// case ignored as Win32 ignores it. Gives the Win32 error code for the
// system's status, 0 on success.
DWORD OpenRelative(HANDLE folder, std::wstring_view name, const RelativeOpen& how, FileHandle& opened);

// The attributes, size, number of names and file number of the open file,
// or the Win32 error code; 0 on success.
DWORD FactsOf(HANDLE file, FileFacts& facts);

} // namespace platform::win32
