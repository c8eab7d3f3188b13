// A line for support staff that does not wait for the trace: which file the
// launcher refused, and why, when that ends the start's logging. POSIX: one
// line on standard error. Windows: the system's debug output
// (OutputDebugStringW), which a debugger or a debug-output viewer shows;
// never a window, so that the fatal-error box stays the program's only
// message.
#pragma once

#include <string_view>

namespace platform {

// One line of UTF-8 text, with the program's name before it and the
// platform's line end after it, as the trace writes its lines. On POSIX,
// nothing when the trace itself goes to standard error (the trace line
// says it there already).
void DiagnosticLine(std::string_view text);

} // namespace platform
