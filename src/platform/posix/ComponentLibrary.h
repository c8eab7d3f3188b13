// Where the COM stand-in finds a library that the manifest names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/posix/JudgedPath.h"

namespace platform::posix {

// "AppRun.dll" (UTF-8, as the manifest writes it) names "AppRun.so" beside
// the executable, in the system's bytes; nothing when the executable's
// folder cannot be named, as a library from some other folder is never the
// one meant.
std::optional<std::string> ComponentLibraryPath(std::string_view manifestFileName);

// The library at the path judged for loading (platform/posix/JudgedPath.h):
// the judgement made ahead for it, when there is one, else one made now.
Judged JudgedLibrary(const std::string& path);

// Judges every library the manifest declares now and holds each open until
// it is loaded. A start with few descriptors free does this first, as it
// opens its conversions first: the judged walk needs two descriptors at a
// time, which the log may have taken by the time the component is loaded.
void JudgeLibrariesAhead();

} // namespace platform::posix
