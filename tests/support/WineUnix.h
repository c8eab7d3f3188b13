// Wine runs Unix programs as well, and through them the Windows tests put
// what no Windows call makes (a FIFO, a link to a device, another Unix
// account's folder, a mode) in the way. On Windows itself there is no Unix
// side, and the cases that need one are skipped.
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

} // namespace testsupport
