// The Windows half's file handles, and what its judged open
// (platform/win32/JudgedPath.h) and its callers share.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <windows.h>

#include "platform/FileIdentity.h"
#include "platform/UniqueHandle.h"
#include "platform/win32/LocalMemory.h"

namespace platform::win32 {

struct FileHandleTraits {
    using Handle = HANDLE;
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE handle) { CloseHandle(handle); }
};
using FileHandle = UniqueHandle<FileHandleTraits>;


// A path (ANSI code page) as a check's reason shows it: UTF-8.
std::string Shown(const std::string& path);

// The standing a system error gives, after the path shown (UTF-8), with
// FormatMessage's text.
FileCheck FromError(DWORD error, const std::string& shown);

inline bool IsSameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b)
{
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

// At most limit bytes of an open file, reading no further than one byte
// past it; nothing when there are more or a read fails.
std::optional<std::string> ReadBounded(HANDLE file, std::size_t limit);

} // namespace platform::win32
