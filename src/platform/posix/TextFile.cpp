#include "platform/TextFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/BoundedRead.h"
#include "platform/posix/Descriptor.h"
#include "platform/posix/JudgedPath.h"
#include "platform/posix/OsFile.h"
#include "platform/posix/OsText.h"

namespace platform {

using posix::Descriptor;

// Opened without truncating: ext4 writes a file that was emptied by
// truncation back to disk when it is closed, which costs a start about a
// millisecond. The old text is written over and cut to length at the end,
// which leaves the same bytes; a start reading the file meanwhile, when
// the text has not changed, finds it whole rather than empty.
// Opened by the judged walk (platform/posix/JudgedPath.h). POSIX files are
// shared unless locked.
std::FILE* SharedTextFile::OpenForRewriting(const std::string& path, FileCheck& standing)
{
    posix::Judged judged =
        posix::OpenJudged(posix::AnsiToOs(path), {Want::Rewrite, Create::Object, false, false});
    standing = judged.check;
    if (!judged.object.IsOpen()) {
        // A plain file the user may not write is read-only, not missing.
        if (S_ISREG(judged.info.st_mode) &&
            (judged.error == EACCES || judged.error == EPERM || judged.error == EROFS))
            standing = FileCheck{FileStanding::ReadOnly, judged.where};
        return nullptr;
    }
    if (judged.info.st_nlink != 1)
        standing = FileCheck{FileStanding::SecondName, judged.where};
    else if ((judged.info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        // Root may write any file; a file nobody may write was made
        // read-only on purpose, for root too, as Windows' attribute is.
        standing = FileCheck{FileStanding::ReadOnly, judged.where + ": no write permission"};
    if (!standing.IsPlainFile())
        return nullptr;
    std::FILE* file = ::fdopen(judged.object.Get(), "wb");
    if (file != nullptr)
        judged.object.Release();
    return file;
}

// The file ends where the writing got to: the whole text, or, when a write
// failed, as much of it as reached the disk, as a truncated file would have
// ended.
bool SharedTextFile::EndRewriting(std::FILE* file)
{
    const int fd = ::fileno(file);
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    return end >= 0 && ::ftruncate(fd, end) == 0;
}

// No text mode: the line ends are written as they stand on disk.
void SharedTextFile::EndLine()
{
    Write("\r\n");
}

std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit)
{
    return posix::ReadSmallOsFile(posix::AnsiToOs(path), limit);
}

namespace posix {

// Judged as every file the program reads (platform/posix/JudgedPath.h):
// opened without waiting (a FIFO with no writer would hold the start for
// ever) and only when a plain file of the user's or root's.
std::optional<std::string> ReadSmallOsFile(const std::string& osPath, std::size_t limit)
{
    const Judged judged = OpenJudged(osPath, {Want::Read});
    if (!judged.object.IsOpen() || judged.info.st_size < 0 ||
        static_cast<unsigned long long>(judged.info.st_size) > limit)
        return std::nullopt;
    return ReadBounded(judged.object.Get(), limit);
}

std::optional<std::string> ReadBounded(int fd, std::size_t limit)
{
    return ReadUpTo(limit, [fd](char* buffer, std::size_t room) -> std::optional<std::size_t> {
        while (true) {
            const ssize_t read = ::read(fd, buffer, room);
            if (read >= 0)
                return static_cast<std::size_t>(read);
            if (errno != EINTR)
                return std::nullopt;
        }
    });
}

} // namespace posix

} // namespace platform
