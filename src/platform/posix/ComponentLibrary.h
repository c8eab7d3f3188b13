// Where the COM stand-in finds a library that the manifest names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::posix {

// "AppRun.dll" (UTF-8, as the manifest writes it) names "AppRun.so" beside
// the executable, in the system's bytes; nothing when the executable's
// folder cannot be named, as a library from some other folder is never the
// one meant.
std::optional<std::string> ComponentLibraryPath(std::string_view manifestFileName);

} // namespace platform::posix
