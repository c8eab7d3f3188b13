#include "platform/TextFile.h"

#include <fcntl.h>
#include <io.h>
#include <utility>
#include <windows.h>

#include "platform/win32/FileHandle.h"

namespace platform {

namespace win32 {

std::optional<std::string> ReadBounded(HANDLE file, std::size_t limit)
{
    std::string content(limit + 1, '\0');
    std::size_t got = 0;
    for (DWORD read = 0; got < content.size(); got += read) {
        if (!ReadFile(file, content.data() + got, static_cast<DWORD>(content.size() - got), &read, nullptr))
            return std::nullopt;
        if (read == 0)
            break;
    }
    if (got > limit)
        return std::nullopt;
    content.resize(got);
    return content;
}

} // namespace win32

namespace {

using win32::FileHandle;

constexpr DWORD kShared = FILE_SHARE_READ | FILE_SHARE_WRITE; // what _SH_DENYNO gives

// Judged first (platform/FileIdentity.h), then opened as judged: a link the
// user made is followed; a cloud-storage placeholder is the file itself.
// The handle must reach the very file judged, of one name.
HANDLE OpenJudgedForWriting(const std::string& path, FileCheck& standing)
{
    const win32::JudgedFile judged = win32::JudgeFile(path);
    standing = judged.check;
    const bool absent = judged.check.standing == FileStanding::Absent ||
                        judged.check.standing == FileStanding::DanglingLink;
    if (!judged.check.IsPlainFile() && !absent)
        return INVALID_HANDLE_VALUE;
    FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, kShared, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
    if (!file.IsOpen()) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesA(path.c_str());
        // The read-only attribute binds administrators too.
        standing = error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
                           (attributes & FILE_ATTRIBUTE_READONLY) != 0
                       ? FileCheck{FileStanding::ReadOnly, win32::Shown(path)}
                       : win32::FromError(error, path);
        return INVALID_HANDLE_VALUE;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file.Get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.Get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        (judged.check.IsPlainFile() && !win32::IsSameFile(info, judged.info))) {
        standing = FileCheck{FileStanding::NotAPlainFile, win32::Shown(path) + ": changed while it was opened"};
        return INVALID_HANDLE_VALUE;
    }
    if (info.nNumberOfLinks != 1) {
        standing = FileCheck{FileStanding::SecondName, win32::Shown(path)};
        return INVALID_HANDLE_VALUE;
    }
    standing = FileCheck{FileStanding::PlainFile, win32::Shown(path)};
    return file.Release();
}

} // namespace

// The runtime's buffered text-mode stream, over a file opened as above and
// emptied: what _fsopen(path, "wt", _SH_DENYNO) gives, except that
// _fsopen would follow any link and cannot be told to judge it.
std::FILE* SharedTextFile::OpenForRewriting(const std::string& path, FileCheck& standing)
{
    FileHandle file(OpenJudgedForWriting(path, standing));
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

std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit)
{
    const FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, kShared, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.IsOpen() || GetFileType(file.Get()) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(file.Get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        info.nFileSizeHigh != 0 || info.nFileSizeLow > limit)
        return std::nullopt;
    return win32::ReadBounded(file.Get(), limit);
}

} // namespace platform
