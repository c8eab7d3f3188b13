// Files named by the system's own path (the locale's charset, slashes).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "platform/TextFile.h"

namespace platform::posix {

// ReadSmallFile (platform/TextFile.h) for a path already in the system's
// form.
std::optional<std::string> ReadSmallOsFile(const std::string& osPath, std::size_t limit = kMaxReadFileSize);

// At most limit bytes of an open file, reading no further than one byte
// past it; nothing when there are more or a read fails.
std::optional<std::string> ReadBounded(int fd, std::size_t limit);

// The mode of the folders this program makes (the umask takes more away):
// writable by the user alone, as the judged walk wants the log's.
constexpr mode_t kOwnFolderMode = 0755;

} // namespace platform::posix
