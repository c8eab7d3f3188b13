// Files named by the system's own path (the locale's charset, slashes).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/TextFile.h"

namespace platform::posix {

// ReadSmallFile (platform/TextFile.h) for a path already in the system's
// form; ReadOwnSmallFile when ownFile is true.
std::optional<std::string> ReadSmallOsFile(const std::string& osPath, bool ownFile = false,
                                           std::size_t limit = kMaxReadFileSize);

} // namespace platform::posix
