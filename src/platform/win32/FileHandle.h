// The Windows half's file handles and the identity check shared by the
// writer, the bounded read and the log-file check.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <windows.h>

#include "platform/FileIdentity.h"
#include "platform/UniqueHandle.h"

namespace platform::win32 {

struct FileHandleTraits {
    using Handle = HANDLE;
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE handle) { CloseHandle(handle); }
};
using FileHandle = UniqueHandle<FileHandleTraits>;

// A path (ANSI code page) as a check's reason shows it: UTF-8.
std::string Shown(const std::string& path);

// The standing a system error gives, with FormatMessage's text.
FileCheck FromError(DWORD error, const std::string& path);

// What stands at the name, a name surrogate of the user's or an
// administrator's followed, and the identity of what was judged.
struct JudgedFile {
    FileCheck check;
    BY_HANDLE_FILE_INFORMATION info{}; // when check is PlainFile
    bool throughLink = false;
};
JudgedFile JudgeFile(const std::string& path);

inline bool IsSameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b)
{
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

// At most limit bytes of an open file, reading no further than one byte
// past it; nothing when there are more or a read fails.
std::optional<std::string> ReadBounded(HANDLE file, std::size_t limit);

} // namespace platform::win32
