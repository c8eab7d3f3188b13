// Where the running executable lies, as the system names it.
#pragma once

#include <optional>
#include <string>

namespace platform::posix {

// What the system says the executable's path is, unchecked (it may name a
// deleted file or a memory file); nothing when it says nothing or more than
// 4096 bytes. For the trace's program name, which any answer will do for.
std::optional<std::string> ExecutableLink();

// The executable's path in the system's bytes, or nothing when the system
// cannot name a file that is the one running: a program started from a
// memory file or one whose file was deleted or replaced since, or a path
// longer than the kernel answers (4096 bytes). Settled once, at the first
// call.
std::optional<std::string> ExecutablePath();

// The folder part of ExecutablePath() with its closing slash ("/opt/k/"),
// ready for a file name to be appended; nothing when there is no path.
std::optional<std::string> ExecutableFolder();

} // namespace platform::posix
