#include "platform/TextFile.h"

#include <fcntl.h>
#include <io.h>
#include <utility>
#include <windows.h>

#include "platform/UniqueHandle.h"

namespace platform {

namespace {

struct HandleTraits {
    using Handle = HANDLE;
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE handle) { CloseHandle(handle); }
};
using Handle = UniqueHandle<HandleTraits>;

// A file on disk, not a folder, of one name only.
bool IsPlainFile(HANDLE file, BY_HANDLE_FILE_INFORMATION& info)
{
    return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsSameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b)
{
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

constexpr DWORD kShared = FILE_SHARE_READ | FILE_SHARE_WRITE; // what _SH_DENYNO gives

// Opens the properties file for writing without following a link: the name
// itself is opened, and a symbolic link or junction in its place is left
// alone. Other reparse points (a file kept by a cloud-storage client, say)
// are ordinary files to write; those are opened once more the usual way,
// and taken only when that reaches the very same file.
HANDLE OpenNameForWriting(const std::string& path)
{
    Handle name(CreateFileA(path.c_str(), GENERIC_WRITE, kShared, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!name.IsOpen() || !IsPlainFile(name.Get(), info) || info.nNumberOfLinks != 1)
        return INVALID_HANDLE_VALUE;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return name.Release();
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(name.Get(), FileAttributeTagInfo, &tag, sizeof tag) ||
        IsReparseTagNameSurrogate(tag.ReparseTag))
        return INVALID_HANDLE_VALUE;
    Handle content(
        CreateFileA(path.c_str(), GENERIC_WRITE, kShared, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION contentInfo{};
    if (!content.IsOpen() || !IsPlainFile(content.Get(), contentInfo) || !IsSameFile(info, contentInfo))
        return INVALID_HANDLE_VALUE;
    return content.Release();
}

} // namespace

// The runtime's buffered text-mode stream, over a file opened as above and
// emptied: what _fsopen(path, "wt", _SH_DENYNO) gives, except that
// _fsopen would follow a link and cannot be told not to.
std::FILE* SharedTextFile::OpenForRewriting(const std::string& path)
{
    Handle file(OpenNameForWriting(path));
    if (!file.IsOpen() || !SetEndOfFile(file.Get()))
        return nullptr;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file.Get()), _O_WRONLY | _O_TEXT);
    if (fd == -1)
        return nullptr;
    file.Release();
    std::FILE* stream = _fdopen(fd, "wt");
    if (stream == nullptr)
        _close(fd);
    return stream;
}

// The file was emptied when it was opened.
bool SharedTextFile::EndRewriting(std::FILE*)
{
    return true;
}

void SharedTextFile::EndLine()
{
    Write("\n"); // text mode writes it as CR LF
}

namespace {

std::optional<std::string> ReadSmall(const std::string& path, bool ownFile)
{
    const Handle file(CreateFileA(path.c_str(), GENERIC_READ, kShared, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | (ownFile ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.IsOpen() || !IsPlainFile(file.Get(), info) || info.nFileSizeHigh != 0 ||
        info.nFileSizeLow > kMaxReadFileSize ||
        (ownFile && (info.nNumberOfLinks != 1 || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)))
        return std::nullopt;
    // A file that grows meanwhile is still read no further than one byte
    // past the limit, and then refused.
    std::string content(kMaxReadFileSize + 1, '\0');
    std::size_t got = 0;
    for (DWORD read = 0; got < content.size(); got += read) {
        if (!ReadFile(file.Get(), content.data() + got, static_cast<DWORD>(content.size() - got), &read, nullptr))
            return std::nullopt;
        if (read == 0)
            break;
    }
    if (got > kMaxReadFileSize)
        return std::nullopt;
    content.resize(got);
    return content;
}

// Nothing at the path, or something without any of the refused attributes.
bool IsAbsentOrHasNone(const std::string& path, DWORD refused)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    return (attributes & refused) == 0;
}

} // namespace

std::optional<std::string> ReadSmallFile(const std::string& path)
{
    return ReadSmall(path, false);
}

std::optional<std::string> ReadOwnSmallFile(const std::string& path)
{
    return ReadSmall(path, true);
}

bool IsAbsentOrPlainFile(const std::string& path)
{
    return IsAbsentOrHasNone(path, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE);
}

// A link's own attributes say it is one; what it leads to is the library's
// to open.
bool IsAbsentOrRegularFile(const std::string& path)
{
    return IsAbsentOrHasNone(path, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE);
}

} // namespace platform
