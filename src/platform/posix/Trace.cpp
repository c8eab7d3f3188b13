#include "platform/TraceDestination.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/Descriptor.h"
#include "platform/posix/ExecutablePath.h"

namespace platform {
namespace {

// The trace's destination for the rest of the process; closed at exit.
class TraceDestination {
public:
    TraceDestination()
    {
        const char* value = std::getenv(kTraceVariable);
        if (value == nullptr)
            return;
        if (std::string_view(value) == "1") {
            descriptor_ = STDERR_FILENO;
            return;
        }
        // Appended to, never written through a link or into a file of more
        // than one name (someone else's, by a name in a folder we may
        // write), and only when it is a plain file: a FIFO would hold the
        // start, a device take the lines.
        posix::Descriptor file(
            ::open(value, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
        struct stat status {};
        if (!file.IsOpen() || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1)
            return;
        descriptor_ = file.Get();
        owned_ = std::move(file);
    }
    TraceDestination(const TraceDestination&) = delete;
    TraceDestination& operator=(const TraceDestination&) = delete;

    bool IsOpen() const { return descriptor_ >= 0; }

    void Write(std::string_view bytes) const
    {
        while (!bytes.empty()) {
            const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return;
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }

private:
    int descriptor_ = -1;
    posix::Descriptor owned_{-1}; // closed at exit; standard error is not ours

};

const TraceDestination& Destination()
{
    static const TraceDestination destination;
    return destination;
}

} // namespace

namespace trace {

bool DestinationIsOpen()
{
    return Destination().IsOpen();
}

void WriteToDestination(std::string_view bytes)
{
    Destination().Write(bytes);
}

// The executable's file name without extension, as the system names it
// (a trace line is UTF-8, and so are the paths of the systems it runs on).
std::string ExecutableName()
{
    const std::optional<std::string> path = posix::ExecutableLink();
    if (!path)
        return "KestovaLink";
    std::string_view name(*path);
    name.remove_prefix(name.rfind('/') + 1);
    return std::string(name.substr(0, name.rfind('.')));
}

} // namespace trace

} // namespace platform
