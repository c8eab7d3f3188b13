// The POSIX process entry: hands over to the Windows-shaped program entry,
// after making the process as sure to start as a Windows one.
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "platform/Entry.h"
#include "platform/Process.h"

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

// Writing past the file-size limit raises SIGXFSZ, which by default ends the
// process. Windows has no such signal: this program and the component it
// hosts in-process expect a failed write there, which a handler that does
// nothing gives (the write fails with EFBIG). Unlike an ignored signal, a
// handled one is back to its default in programs started from here; one the
// parent chose to ignore stays ignored.
void SurviveFileSizeLimit()
{
    struct sigaction current {};
    if (sigaction(SIGXFSZ, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
        return;
    struct sigaction survive {};
    survive.sa_handler = &NoAction;
    survive.sa_flags = SA_RESTART;
    sigemptyset(&survive.sa_mask);
    sigaction(SIGXFSZ, &survive, nullptr);
}

} // namespace

int main()
{
    OpenClosedStandardDescriptors();
    SurviveFileSizeLimit();
    // Like a Windows process started without start-up information. The
    // command-line argument is unused; the entry reads the whole line itself.
    char none[] = "";
    return WinMain(nullptr, nullptr, none, platform::kSW_SHOWDEFAULT);
}
