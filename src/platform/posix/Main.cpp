// The POSIX process entry: hands over to the Windows-shaped program entry,
// after making the process as sure to start as a Windows one.
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "platform/Entry.h"
#include "platform/FileIdentity.h"
#include "platform/Process.h"
#include "platform/ProcessLocale.h"
#include "platform/posix/ComponentLibrary.h"
#include "platform/posix/OsText.h"

namespace {

// A standard descriptor the parent left closed would be taken by the next
// file opened (the log file, say), which would then receive what is meant
// for standard error or output. /dev/null stands in for it: what goes
// there is lost, as for a Windows program without standard handles.
void OpenClosedStandardDescriptors()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lower ones are open by now, so this takes the closed one.
        const int opened = open("/dev/null", O_RDWR | O_NOCTTY);
        if (opened > STDERR_FILENO)
            close(opened);
    }
}

void NoAction(int) {}

// Two signals end a POSIX process where Windows has the call fail: writing
// past the file-size limit (SIGXFSZ) and writing to a pipe no one reads
// (SIGPIPE: standard error handed to a program that has gone). This program
// and the component it hosts in-process expect a failed write there, which
// a handler that does nothing gives (EFBIG, EPIPE). Unlike an ignored
// signal, a handled one is back to its default in programs started from
// here; one the parent chose to ignore stays ignored.
void SurviveFailedWrites()
{
    for (const int signal : {SIGXFSZ, SIGPIPE}) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction survive {};
        survive.sa_handler = &NoAction;
        survive.sa_flags = SA_RESTART;
        sigemptyset(&survive.sa_mask);
        sigaction(signal, &survive, nullptr);
    }
}

// Whether at least this many descriptors are free: taken, as duplicates of
// one that reaches no file's driver (the root, opened as a path only), and
// given back at once, in one call when they are one run of numbers, as
// they usually are. Nothing the parent left open is touched: a poll calls
// into the driver of each such file, and closing a duplicate of one
// flushes it, which a FUSE server is asked and waited for (unkillably,
// once it has the request); listing /proc/self/fd costs more than this.
bool HasFreeDescriptors(int wanted)
{
    std::array<int, 8> taken{};
    int count = 0;
    const int source = open("/", O_PATH | O_CLOEXEC);
    if (source >= 0)
        taken[count++] = source;
    while (count > 0 && count < wanted && count < static_cast<int>(taken.size())) {
        const int duplicate = fcntl(source, F_DUPFD_CLOEXEC, 0);
        if (duplicate < 0)
            break;
        taken[count++] = duplicate;
    }
    const auto [lowest, highest] = std::minmax_element(taken.begin(), taken.begin() + count);
    const bool oneRun = count > 0 && *highest - *lowest == count - 1;
    if (!oneRun || close_range(static_cast<unsigned>(*lowest), static_cast<unsigned>(*highest), 0) != 0)
        for (int i = 0; i < count; ++i)
            close(taken[i]);
    return count == wanted;
}

// A code-page conversion on Windows cannot fail; here its first use loads
// tables through a descriptor. When the parent left few free, the start
// would run out of them before the box text is converted: the conversions
// are opened first, while some are free, and the component is judged (a
// judged walk takes two at a time) and held open before the log takes one.
// (With plenty free they open when first needed, which most starts, whose
// text is ASCII, never do.)
void PrepareWhenDescriptorsAreScarce()
{
    constexpr int kEnoughForTheStart = 8;
    if (HasFreeDescriptors(kEnoughForTheStart))
        return;
    platform::posix::OpenConvertersAhead();
    platform::posix::JudgeLibrariesAhead();
}

} // namespace

int main()
{
    OpenClosedStandardDescriptors();
    // Before anything converts a name: the character set of the whole run.
    platform::UseEnvironmentCharset();
    SurviveFailedWrites();
    PrepareWhenDescriptorsAreScarce();
    // Like a Windows process started without start-up information. The
    // command-line argument is unused; the entry reads the whole line itself.
    char none[] = "";
    // The whole start's judged walks share what they learn, the component's
    // with the logging set-up's (platform/FileIdentity.h).
    const platform::JudgedWalks walks;
    return WinMain(nullptr, nullptr, none, platform::kSW_SHOWDEFAULT);
}
