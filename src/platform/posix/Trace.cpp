#include "platform/TraceDestination.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

#include "platform/posix/Descriptor.h"
#include "platform/posix/ExecutablePath.h"
#include "platform/posix/JudgedPath.h"
#include "platform/posix/OsText.h"

namespace platform {
namespace {

// All of the bytes, in as few writes as the system takes.
void WriteAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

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
        // Judged as every file this program opens (platform/posix/
        // JudgedPath.h), then appended to, and only a plain file of one name
        // (by a second name it would write into someone else's file).
        posix::Judged judged = posix::OpenJudged(value, {Want::Append, Create::Object, false, false});
        if (judged.object.IsOpen() && judged.info.st_nlink != 1)
            judged.check = FileCheck{FileStanding::SecondName, posix::Utf8FromOs(judged.where) + ": " +
                                                                   std::to_string(judged.info.st_nlink) + " names"};
        if (!judged.check.IsPlainFile()) {
            // The value is in the system's bytes; the line is UTF-8.
            trace::SayRefused(posix::Utf8FromOs(value), judged.check);
            return;
        }
        descriptor_ = judged.object.Get();
        owned_ = std::move(judged.object);
    }
    TraceDestination(const TraceDestination&) = delete;
    TraceDestination& operator=(const TraceDestination&) = delete;

    bool IsOpen() const { return descriptor_ >= 0; }

    void Write(std::string_view bytes) const { WriteAll(descriptor_, bytes); }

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

void WriteDiagnostic(std::string_view line)
{
    // A trace to standard error has said it there already.
    const char* traced = std::getenv(kTraceVariable);
    if (traced != nullptr && std::string_view(traced) == "1")
        return;
    WriteAll(STDERR_FILENO, line);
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
