#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <linux/close_range.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "e2e/Launch.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Waits for the child until the deadline; kills it there. The status, or
// nothing when it had to be killed.
bool WaitUntil(pid_t child, Clock::time_point deadline, int& status)
{
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            return true;
        if (done < 0 && errno != EINTR)
            return false;
        if (Clock::now() >= deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
        const timespec pause{0, 2'000'000};
        nanosleep(&pause, nullptr);
    }
}

// A child started as the request says: its process, the reading end of its
// standard error, and when it is killed.
struct Started {
    LaunchResult result;
    pid_t child = -1;
    int errorRead = -1;
    Clock::time_point deadline;
};

Started Begin(const LaunchRequest& request)
{
    Started started;
    LaunchResult& result = started.result;
    std::vector<std::string> argv{request.programAsWritten.empty() ? request.program.string()
                                                                   : request.programAsWritten};
    argv.insert(argv.end(), request.arguments.begin(), request.arguments.end());
    for (const std::string& argument : argv)
        result.commandLineWritten += (result.commandLineWritten.empty() ? "" : " ") +
                                     (argument.find(' ') != std::string::npos ? "\"" + argument + "\"" : argument);

    int errors[2];
    if (pipe2(errors, O_CLOEXEC) != 0)
        return started;
    started.deadline = Clock::now() + request.deadline;
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> pointers;
        for (std::string& argument : argv)
            pointers.push_back(argument.data());
        pointers.push_back(nullptr);
        dup2(errors[1], STDERR_FILENO);
        for (int descriptor : request.closedDescriptors)
            close(descriptor);
        if (request.fileSizeLimit) {
            const rlimit limit{*request.fileSizeLimit, *request.fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(125);
        }
        if (request.freeDescriptors) {
            close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
            const rlim_t room = static_cast<rlim_t>(3 + *request.freeDescriptors);
            const rlimit limit{room, room};
            if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
                _exit(125);
        }
        if (request.fileSizeSignalIgnored && signal(SIGXFSZ, SIG_IGN) == SIG_ERR)
            _exit(125);
        if (request.user && (setgroups(0, nullptr) != 0 || setgid(*request.user) != 0 || setuid(*request.user) != 0))
            _exit(125);
        if (!request.workingFolder.empty() && chdir(request.workingFolder.c_str()) != 0)
            _exit(126);
        execv(request.program.c_str(), pointers.data());
        _exit(127);
    }
    close(errors[1]);
    if (child < 0 || request.errorReaderGone)
        close(errors[0]);
    else
        started.errorRead = errors[0];
    started.child = child;
    return started;
}

LaunchResult Finish(Started started)
{
    LaunchResult& result = started.result;
    if (started.child < 0)
        return result;
    // Standard error is read until it closes or the deadline passes; a child
    // that leaves it open in a process of its own cannot hold the test.
    std::string stderrText;
    char buffer[4096];
    for (; started.errorRead >= 0;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(started.deadline - Clock::now()).count();
        if (left <= 0)
            break;
        pollfd readable{started.errorRead, POLLIN, 0};
        const int ready = poll(&readable, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        const ssize_t got = read(started.errorRead, buffer, sizeof buffer);
        if (got <= 0)
            break;
        stderrText.append(buffer, static_cast<std::size_t>(got));
    }
    if (started.errorRead >= 0)
        close(started.errorRead);
    result.standardError = stderrText;
    int status = 0;
    result.timedOut = !WaitUntil(started.child, started.deadline, status);
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.started = WIFEXITED(status) && WEXITSTATUS(status) != 127 && WEXITSTATUS(status) != 125;
    result.exitCode = WIFEXITED(status) ? static_cast<std::uint32_t>(WEXITSTATUS(status)) : 0xFFFFu;
    if (!stderrText.empty()) {
        result.box.shown = true;
        if (stderrText.back() == '\n')
            stderrText.pop_back();
        result.box.text = Utf16FromUtf8(stderrText);
    }
    return result;
}

} // namespace

LaunchResult Launch(const LaunchRequest& request)
{
    return Finish(Begin(request));
}

std::vector<LaunchResult> LaunchAtOnce(const LaunchRequest& request, int count)
{
    std::vector<Started> started;
    for (int i = 0; i < count; ++i)
        started.push_back(Begin(request));
    std::vector<LaunchResult> results;
    for (Started& start : started)
        results.push_back(Finish(std::move(start)));
    return results;
}

} // namespace e2e
