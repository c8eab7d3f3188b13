// Bytes that cross between the program (code page 932) and the system (the
// charset of the user's locale: paths, arguments, terminal output).
#pragma once

#include <string>
#include <string_view>

namespace platform::posix {

// The charset of the environment's locale, read without touching the C
// library's own locale. A plain "C" locale counts as UTF-8.
const char* OsCharset();

std::string AnsiFromOs(std::string_view osBytes);
std::string AnsiToOs(std::string_view ansiBytes);

// The system's bytes as UTF-8, for text that is shown (the trace, the
// diagnostic lines): a byte the locale's charset cannot read shows as "?".
std::string Utf8FromOs(std::string_view osBytes);

// Opens every conversion the program makes (code page 932, UTF-16, UTF-8
// and the locale's charset) on this thread now, while descriptors are free
// to load their tables: later ones then need none.
void OpenConvertersAhead();

} // namespace platform::posix
