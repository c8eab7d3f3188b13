#include "platform/TextFile.h"

#include <algorithm>
#include <fcntl.h>
#include <io.h>
#include <utility>
#include <windows.h>

#include "platform/BoundedRead.h"
#include "platform/win32/FileHandle.h"
#include "platform/win32/JudgedPath.h"

namespace platform {

namespace win32 {

std::optional<std::string> ReadBounded(HANDLE file, std::size_t limit)
{
    return ReadUpTo(limit, [file](char* buffer, std::size_t room) -> std::optional<std::size_t> {
        DWORD read = 0;
        const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(room, 0x7fffffff));
        if (!ReadFile(file, buffer, asked, &read, nullptr))
            return std::nullopt;
        return read;
    });
}

} // namespace win32

namespace {

using win32::FileHandle;

// By the judged walk (platform/win32/JudgedPath.h): a link the user made is
// followed; a cloud-storage placeholder is the file itself. The handle
// reaches the very file judged, of one name.
HANDLE OpenJudgedForWriting(const std::string& path, FileCheck& standing)
{
    win32::Judged judged = win32::OpenJudged(path, {Want::Rewrite, Create::Object, false, false});
    standing = judged.check;
    if (!judged.object.IsOpen()) {
        // The read-only attribute binds administrators too.
        if (judged.found && judged.error == ERROR_ACCESS_DENIED &&
            (judged.info.attributes & FILE_ATTRIBUTE_READONLY) != 0)
            standing = FileCheck{FileStanding::ReadOnly, judged.where};
        return INVALID_HANDLE_VALUE;
    }
    if (judged.info.links != 1) {
        standing = FileCheck{FileStanding::SecondName, judged.where};
        return INVALID_HANDLE_VALUE;
    }
    return judged.object.Release();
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
    const win32::Judged judged = win32::OpenJudged(path, {Want::Read});
    if (!judged.object.IsOpen() || judged.info.size > limit)
        return std::nullopt;
    return win32::ReadBounded(judged.object.Get(), limit);
}

} // namespace platform
