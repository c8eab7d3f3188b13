// The system's own words for an error code, for the trace and the reasons
// a check gives.
#pragma once

#include <string>
#include <windows.h>

namespace platform::win32 {

// FormatMessage's text for the code in UTF-8, without its line end; its
// inserts ("%1") are left as they stand.
std::string SystemText(DWORD error);

// "error 126: " followed by that text.
std::string ErrorWithText(DWORD error);

} // namespace platform::win32
