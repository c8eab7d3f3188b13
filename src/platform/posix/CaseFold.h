// Letter case as a Windows directory search sees it, on code page 932.
#pragma once

#include <string>
#include <string_view>

namespace platform::posix {

// The upper-case form of one character (a byte, or a double-byte character
// as lead * 256 + trail) by Windows' upper-case table, for the letters code
// page 932 holds: ASCII, full-width Latin, Greek, Cyrillic and the small
// Roman numerals (both byte forms of a numeral fold to one).
unsigned UpperCase(unsigned character);

// The name with every character in its upper-case form, double-byte
// characters kept whole: names compare without regard to case by comparing
// their keys. A key is as long as its name; key holds name.size() bytes.
void WriteUpperCaseKey(std::string_view name, char* key);
// The same, appended to keys.
void AppendUpperCaseKey(std::string& keys, std::string_view name);

} // namespace platform::posix
