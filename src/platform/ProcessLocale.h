// The C runtime's locale. On Windows the character set of file names and
// text is the ANSI code page, fixed for the process whatever the runtime's
// locale says; the POSIX half gives the process the same: the character
// set is the environment's from the start (a plain C or POSIX locale, which
// names ASCII, counts as UTF-8, as the platform's own text conversion counts
// it), so that a library converting names and text with the C locale
// (the logging library, at configuration and at every rollover) uses it
// for the whole run.
#pragma once

namespace platform {

// At process start: the character set (LC_CTYPE) from the environment.
// The other categories stay as the runtime starts them. Windows: nothing.
void UseEnvironmentCharset();

// setlocale(LC_ALL, "") for every category, keeping the character set
// UseEnvironmentCharset chose.
void UseEnvironmentLocale();

} // namespace platform
