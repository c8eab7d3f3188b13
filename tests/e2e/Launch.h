// Starts the real launcher executable as a separate process, the way a user
// or the host product would, and reports what came of it.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct LaunchRequest {
    std::filesystem::path program;
    // How the program path is written on the command line (quotes included),
    // as the launching program writes it. Empty: the platform's usual form.
    std::string programAsWritten;
    std::vector<std::string> arguments; // UTF-8
    std::filesystem::path workingFolder;
    std::optional<int> showWindow;      // Windows start-up information
    bool closeBox = false;              // find the error box and press OK
    std::optional<unsigned> user;       // POSIX: user and group id to run as (from root)
    // A start still running then is killed and reported as timed out: a hang
    // becomes a failure instead of stopping the test run.
    std::chrono::milliseconds deadline{60000};
    // POSIX: standard descriptors (0, 1, 2) the child starts with closed; a
    // closed 2 also means its standard error is not captured.
    std::vector<int> closedDescriptors;
    // POSIX: RLIMIT_FSIZE for the child, in bytes.
    std::optional<unsigned long> fileSizeLimit;
    // POSIX: the child starts with only its standard descriptors open and
    // room for this many more.
    std::optional<int> freeDescriptors;
    // POSIX: standard error is a pipe whose reading end is already closed.
    bool errorReaderGone = false;
    // POSIX: the child starts with SIGXFSZ ignored, as a parent may leave it.
    bool fileSizeSignalIgnored = false;
    // Windows: give the child a pipe as standard error and keep what comes
    // (POSIX always does; there the box is a line on it).
    bool captureError = false;
};

struct BoxSeen {
    bool shown = false;
    std::u16string title;
    std::u16string text;
    bool errorIcon = false;
    int visibleButtons = 0;
    bool okButton = false;
    bool processWaited = false; // the process was still running while it showed
};

struct LaunchResult {
    bool started = false;
    // As the launching program sees it: the full 32-bit value on Windows,
    // the 8-bit status a POSIX parent gets.
    std::uint32_t exitCode = 0;
    std::string commandLineWritten; // UTF-8, what the child was given
    BoxSeen box;
    std::string standardError; // as the child wrote it
    bool timedOut = false;  // killed at the deadline
    int signal = 0;         // POSIX: the signal that ended the child, if one did
};

LaunchResult Launch(const LaunchRequest& request);

// Starts the program count times at once, each as the request says (its
// box not handled, its standard error not kept on Windows), and gives what
// came of each once all have ended; the deadline counts from the first
// start. A start the system refused is reported as not started, and the
// others are still waited for.
std::vector<LaunchResult> LaunchAtOnce(const LaunchRequest& request, int count);

std::u16string Utf16FromUtf8(const std::string& text);

} // namespace e2e
