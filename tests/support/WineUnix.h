// Wine runs Unix programs as well, and through them the Windows tests put
// what no Windows call makes (a FIFO, a link to a device, another Unix
// account's folder, a mode) in the way, and ask what only the Unix side
// knows. On Windows itself there is no Unix side, and the cases that need
// one are skipped.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace testsupport {

// The Unix path of a Windows path under Wine; nothing elsewhere.
std::optional<std::string> UnixPath(const std::filesystem::path& path);

// Runs a Unix shell command on the path ("{}" in it) and waits for it to
// end; false where there is no Unix side or the command failed.
bool RunUnixOn(const std::string& command, const std::filesystem::path& path);

// What a Unix shell command came to: its exit status and what it wrote to
// standard error.
struct UnixOutcome {
    int status = 0;
    std::string error;
};

// Runs a Unix shell command (one without double quotes, as RunUnixOn's) and
// waits for it to end; nothing where there is no Unix side or it did not end
// within ten seconds.
std::optional<UnixOutcome> RunUnix(const std::string& command);

} // namespace testsupport
