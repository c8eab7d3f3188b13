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
// alone (refused). Other reparse points (a file kept by a cloud-storage
// client, say) are ordinary files to write; those are opened once more the
// usual way, and taken only when that reaches the very same file.
HANDLE OpenNameForWriting(const std::string& path, bool& refused)
{
    Handle name(CreateFileA(path.c_str(), GENERIC_WRITE, kShared, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!name.IsOpen()) {
        // A folder cannot be opened for writing; that is no file that failed.
        const DWORD attributes = GetFileAttributesA(path.c_str());
        refused = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        return INVALID_HANDLE_VALUE;
    }
    refused = true; // until it has proved a plain file of one name
    BY_HANDLE_FILE_INFORMATION info{};
    if (!IsPlainFile(name.Get(), info) || info.nNumberOfLinks != 1)
        return INVALID_HANDLE_VALUE;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        refused = false;
        return name.Release();
    }
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(name.Get(), FileAttributeTagInfo, &tag, sizeof tag) ||
        IsReparseTagNameSurrogate(tag.ReparseTag))
        return INVALID_HANDLE_VALUE;
    Handle content(
        CreateFileA(path.c_str(), GENERIC_WRITE, kShared, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION contentInfo{};
    if (!content.IsOpen() || !IsPlainFile(content.Get(), contentInfo) || !IsSameFile(info, contentInfo))
        return INVALID_HANDLE_VALUE;
    refused = false;
    return content.Release();
}

} // namespace

// The runtime's buffered text-mode stream, over a file opened as above and
// emptied: what _fsopen(path, "wt", _SH_DENYNO) gives, except that
// _fsopen would follow a link and cannot be told not to.
std::FILE* SharedTextFile::OpenForRewriting(const std::string& path, bool& refused)
{
    Handle file(OpenNameForWriting(path, refused));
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

std::optional<std::string> ReadSmall(const std::string& path, bool ownFile, std::size_t limit)
{
    const Handle file(CreateFileA(path.c_str(), GENERIC_READ, kShared, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | (ownFile ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.IsOpen() || !IsPlainFile(file.Get(), info) || info.nFileSizeHigh != 0 ||
        info.nFileSizeLow > limit ||
        (ownFile && (info.nNumberOfLinks != 1 || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)))
        return std::nullopt;
    // A file that grows meanwhile is still read no further than one byte
    // past the limit, and then refused.
    std::string content(limit + 1, '\0');
    std::size_t got = 0;
    for (DWORD read = 0; got < content.size(); got += read) {
        if (!ReadFile(file.Get(), content.data() + got, static_cast<DWORD>(content.size() - got), &read, nullptr))
            return std::nullopt;
        if (read == 0)
            break;
    }
    if (got > limit)
        return std::nullopt;
    content.resize(got);
    return content;
}

} // namespace

std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit)
{
    return ReadSmall(path, false, limit);
}

std::optional<std::string> ReadOwnSmallFile(const std::string& path, std::size_t limit)
{
    return ReadSmall(path, true, limit);
}

// Looked at through the name itself, as the writer opens it: a missing file
// or folder is absent; a link, folder, device or a file of more names is not
// what the library may append to at this name.
bool IsAbsentOrPlainFile(const std::string& path)
{
    const Handle file(CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, kShared | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.IsOpen()) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    return IsPlainFile(file.Get(), info) && info.nNumberOfLinks == 1 &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

} // namespace platform
