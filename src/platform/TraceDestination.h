// What each half gives the start-up trace: where its lines go and the
// program's name. The lines themselves are made once, in TraceText.cpp.
#pragma once

#include <string>
#include <string_view>

#include "platform/FileIdentity.h"
#include "platform/Trace.h"

namespace platform::trace {

// Whether KESTOVA_TRACE named a destination that could be opened.
bool DestinationIsOpen();

// One write of whole lines.
void WriteToDestination(std::string_view bytes);

// One diagnostic line for support staff (platform/Diagnostic.h), whole.
void WriteDiagnostic(std::string_view line);

// When the file KESTOVA_TRACE names (shown in UTF-8) is refused for who
// could have put it there or for a second name, the diagnostic line says
// so: with its trace refused, nothing else would. Other failures (no folder
// for it, no permission) are the caller's to see.
void SayRefused(std::string_view shown, const FileCheck& check);

// The executable's file name without extension, in UTF-8.
std::string ExecutableName();

// The platform's line end: CR LF on Windows, LF elsewhere.
#if defined(_WIN32)
inline constexpr std::string_view kLineEnd = "\r\n";
#else
inline constexpr std::string_view kLineEnd = "\n";
#endif

} // namespace platform::trace
