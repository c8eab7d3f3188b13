// The start-up trace that support staff turn on with KESTOVA_TRACE: "1"
// sends one line per decision to standard error, any other value names a
// file the lines are appended to. Without the variable nothing is written
// and nothing but the one look-up of the variable is spent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr char kTraceVariable[] = "KESTOVA_TRACE";

// Whether the trace is on: the variable is set and its destination could
// be opened (a file that cannot be opened, or is a link, a folder or a
// device, means no trace). Decided at the first call.
bool TraceIsOn();

// Writes one line of UTF-8 text, with the program's name before it and the
// platform's line end after it, in a single write, so lines of starts that
// share a trace file do not interleave. Does nothing when the trace is off.
void TraceLine(std::string_view text);

// "0x8007007E": a 32-bit code as the system documents it.
std::string HexCode(std::uint32_t code);

} // namespace platform
