#include "platform/posix/ExecutablePath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/Descriptor.h"

namespace platform::posix {
namespace {

constexpr char kSelf[] = "/proc/self/exe";

// The kernel gives at most a page; an answer that fills the buffer is cut.
constexpr std::size_t kLongestAnswer = 4096;

bool SameFile(const struct stat& left, const struct stat& right)
{
    return left.st_dev == right.st_dev && left.st_ino == right.st_ino;
}

} // namespace

std::optional<std::string> ExecutableLink()
{
    std::string path(kLongestAnswer, '\0');
    const ssize_t length = readlink(kSelf, path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return std::nullopt;
    path.resize(static_cast<std::size_t>(length));
    return path;
}

namespace {

std::optional<std::string> NameOfTheRunningFile()
{
    std::optional<std::string> link = ExecutableLink();
    if (!link)
        return std::nullopt;
    std::string& path = *link;
    // Only a path of the running file will do. A memory file reads
    // "/memfd:NAME (deleted)", a deleted or replaced file its old path with
    // the same mark, which is also a legal file name: only the file itself
    // can tell. It is opened rather than looked at, which tools that run a
    // program under their own loader (valgrind) answer with the program's.
    if (path.front() != '/')
        return std::nullopt;
    const Descriptor running(open(kSelf, O_RDONLY | O_CLOEXEC));
    struct stat runningFile {};
    struct stat namedFile {};
    if (!running.IsOpen() || fstat(running.Get(), &runningFile) != 0 || stat(path.c_str(), &namedFile) != 0 ||
        !SameFile(runningFile, namedFile))
        return std::nullopt;
    return link;
}

} // namespace

// Settled at the first call, at the start: the running file does not
// change, and later in the process a descriptor to look with may be
// wanting (the component is looked for after the log file took one).
std::optional<std::string> ExecutablePath()
{
    static const std::optional<std::string> path = NameOfTheRunningFile();
    return path;
}

std::optional<std::string> ExecutableFolder()
{
    std::optional<std::string> path = ExecutablePath();
    if (!path)
        return std::nullopt;
    return path->substr(0, path->rfind('/') + 1);
}

} // namespace platform::posix
