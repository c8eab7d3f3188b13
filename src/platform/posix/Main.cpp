// The POSIX process entry: hands over to the Windows-shaped program entry,
// after making the process as sure to start as a Windows one.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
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

// Whether at least this many descriptors are free. The system's list of
// this process's open ones (/proc/self/fd) tells without touching any of
// them: a poll would call into the driver of every file the parent left
// open, and a FUSE server is asked, and waited for, for its own. Only where
// that list cannot be read are duplicates of standard input taken and
// closed again.
bool HasFreeDescriptors(int wanted)
{
    struct rlimit limit {};
    const int listing =
        getrlimit(RLIMIT_NOFILE, &limit) == 0 ? open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (listing >= 0) {
        rlim_t used = 0;
        ssize_t got = 0;
        alignas(dirent64) char entries[4096];
        while ((got = getdents64(listing, entries, sizeof entries)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
                at += entry->d_reclen;
                char* end = nullptr;
                const unsigned long number = std::strtoul(entry->d_name, &end, 10);
                // Not "." and "..", nor the listing's own, closed next.
                if (end != entry->d_name && *end == '\0' && number != static_cast<unsigned long>(listing) &&
                    number < limit.rlim_cur)
                    ++used;
            }
        }
        close(listing);
        if (got == 0)
            return limit.rlim_cur - std::min(used, limit.rlim_cur) >= static_cast<rlim_t>(wanted);
    }
    int taken[8];
    int count = 0;
    while (count < wanted && count < 8) {
        const int duplicate = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
        if (duplicate < 0)
            break;
        taken[count++] = duplicate;
    }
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
