// The tests' oracle of the properties syntax, and a fuzz target: what the
// launcher writes, read back as the logging library's own reader reads it,
// on every target (Windows builds have no library to ask). "key = value",
// "key: value" or "key value" (blanks, '=' and ':' in any run between them),
// comment lines starting with # or !, a backslash escape (\t, \n, \r,
// anything else itself), and a line whose last backslash is not itself
// escaped continues on the next, without that line's leading blanks. A key
// without a value has an empty one. Bytes stay as they are otherwise, and
// double-byte characters of the ANSI code page are read whole: a second byte
// of 0x5C is no backslash.
#pragma once

#include <string>
#include <vector>

struct PropertiesEntry {
    std::string key;
    std::string value;
};

// The entries in the order of the text; a key given twice comes twice, and
// the later one counts.
std::vector<PropertiesEntry> ParsePropertiesText(const std::string& text);
