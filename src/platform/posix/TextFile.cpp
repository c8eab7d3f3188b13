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
// A link in the file's place is not followed, a FIFO not waited on, and
// whatever is not a regular file of one name is left alone (refused).
// POSIX files are shared unless locked.
std::FILE* SharedTextFile::OpenForRewriting(const std::string& path, bool& refused)
{
    Descriptor fd(::open(posix::AnsiToOs(path).c_str(),
                         O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666));
    // A link (ELOOP), a folder (EISDIR) or a FIFO no one reads (ENXIO).
    refused = fd.Get() < 0 && (errno == ELOOP || errno == EISDIR || errno == ENXIO);
    struct stat info {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0)
        return nullptr;
    if (!S_ISREG(info.st_mode) || info.st_nlink != 1) {
        refused = true;
        return nullptr;
    }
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
    return posix::ReadSmallOsFile(posix::AnsiToOs(path), false, limit);
}

std::optional<std::string> ReadOwnSmallFile(const std::string& path, std::size_t limit)
{
    return posix::ReadSmallOsFile(posix::AnsiToOs(path), true, limit);
}

bool IsAbsentOrPlainFile(const std::string& path)
{
    struct stat info {};
    if (::lstat(posix::AnsiToOs(path).c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    return S_ISREG(info.st_mode) && info.st_nlink == 1;
}

namespace posix {

// Opened without waiting (a FIFO with no writer would hold the start for
// ever) and checked on the descriptor itself, so nothing can be swapped in
// between; a link to a regular file is followed, as for any reader.
std::optional<std::string> ReadSmallOsFile(const std::string& osPath, bool ownFile, std::size_t limit)
{
    const Descriptor fd(
        ::open(osPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (ownFile ? O_NOFOLLOW : 0)));
    struct stat info {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<unsigned long long>(info.st_size) > limit || (ownFile && info.st_nlink != 1))
        return std::nullopt;
    // A file that grows meanwhile is still read no further than one byte
    // past the limit, and then refused.
    std::string content(limit + 1, '\0');
    std::size_t got = 0;
    while (got < content.size()) {
        const ssize_t read = ::read(fd.Get(), content.data() + got, content.size() - got);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    if (got > limit)
        return std::nullopt;
    content.resize(got);
    return content;
}

} // namespace posix

} // namespace platform
