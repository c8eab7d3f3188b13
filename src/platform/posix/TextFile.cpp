#include "platform/TextFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/posix/Descriptor.h"
#include "platform/posix/OsFile.h"
#include "platform/posix/OsText.h"

namespace platform {

using posix::Descriptor;

// Opened without truncating: ext4 writes a file that was emptied by
// truncation back to disk when it is closed, which costs a start about a
// millisecond. The old text is written over and cut to length at the end,
// which leaves the same bytes; a start reading the file meanwhile, when
// the text has not changed, finds it whole rather than empty.
// Opened in the folder the walk judged, without following a link made
// meanwhile or waiting on a FIFO, and judged again on the descriptor.
// POSIX files are shared unless locked.
std::FILE* SharedTextFile::OpenForRewriting(const std::string& path, FileCheck& standing)
{
    posix::WalkedPath walk = posix::WalkPath(posix::AnsiToOs(path));
    standing = walk.check;
    const bool writable = walk.check.IsPlainFile() || walk.check.standing == FileStanding::Absent ||
                          walk.check.standing == FileStanding::DanglingLink;
    if (!writable || !walk.folder.IsOpen())
        return nullptr;
    Descriptor fd(::openat(walk.folder.Get(), walk.leaf.c_str(),
                           O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666));
    if (!fd.IsOpen()) {
        const int error = errno;
        // A plain file the user may not write is read-only, not missing.
        standing = walk.check.IsPlainFile() && (error == EACCES || error == EPERM || error == EROFS)
                       ? FileCheck{FileStanding::ReadOnly, walk.where}
                       : posix::FromError(error, walk.where);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        standing = posix::FromError(errno, walk.where);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode))
        standing = FileCheck{FileStanding::NotAPlainFile, walk.where};
    else if (posix::IsOfAnotherAccount(info, fd.Get()))
        standing = FileCheck{FileStanding::AnotherAccount, walk.where + ": a file of another account"};
    else if (info.st_nlink != 1)
        standing = FileCheck{FileStanding::SecondName, walk.where};
    else if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        // Root may write any file; a file nobody may write was made
        // read-only on purpose, for root too, as Windows' attribute is.
        standing = FileCheck{FileStanding::ReadOnly, walk.where + ": no write permission"};
    else
        standing = FileCheck{FileStanding::PlainFile, walk.where};
    if (!standing.IsPlainFile())
        return nullptr;
    std::FILE* file = ::fdopen(fd.Get(), "wb");
    if (file != nullptr)
        fd.Release();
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

// Opened without waiting (a FIFO with no writer would hold the start for
// ever) and checked on the descriptor itself, so nothing can be swapped in
// between; a link to a regular file is followed, as for any reader.
std::optional<std::string> ReadSmallOsFile(const std::string& osPath, std::size_t limit)
{
    const Descriptor fd(::open(osPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat info {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<unsigned long long>(info.st_size) > limit)
        return std::nullopt;
    return ReadBounded(fd.Get(), limit);
}

} // namespace posix

} // namespace platform
