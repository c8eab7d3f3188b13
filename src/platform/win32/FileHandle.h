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

// What the judged open keeps of an open file, read from the file system's
// own records (platform/win32/NtFile.h): none of them is the volume's serial
// number, which Wine fetches from another process at about 0.25 ms a call.
struct FileFacts {
    DWORD attributes = 0;
    unsigned long long size = 0;
    DWORD links = 0;
    unsigned long long index = 0; // the file's number on its volume
};

// At most limit bytes of an open file, reading no further than one byte
// past it; nothing when there are more or a read fails.
std::optional<std::string> ReadBounded(HANDLE file, std::size_t limit);

} // namespace platform::win32
