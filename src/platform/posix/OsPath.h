// Paths crossing from the program (code page 932) to the system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Path.h"

namespace platform::posix {

// The system's form of a code page 932 path: its bytes converted to the
// locale's charset, a backslash kept as part of a name.
std::string OsPathFromAnsi(std::string_view ansiPath);

// The absolute form of a code page 932 path as Windows resolves it, by its
// text alone: the current folder applied, "." and ".." steps resolved (".."
// at the root stays there), repeated separators collapsed, a trailing one
// kept; links are not followed. Empty when the current folder cannot be read.
std::string FullPath(std::string_view ansiPath);

// The Windows error code for an errno value of a file operation.
std::uint32_t ErrorFromErrno(int error);

} // namespace platform::posix
