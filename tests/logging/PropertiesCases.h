// Properties texts and the entries they hold, for the launcher's reader and,
// where the ANSI code page does not matter, the logging library's own.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace loggingtest {

struct PropertiesCase {
    const char* what;
    std::string text;
    std::vector<std::pair<std::string, std::string>> entries;
    // False where a double-byte character makes the launcher's reading
    // differ on purpose from the library's ISO-8859-1 one.
    bool libraryReadsAlike = true;
};

inline void PrintTo(const PropertiesCase& propertiesCase, std::ostream* out)
{
    *out << propertiesCase.what;
}

inline const std::vector<PropertiesCase> kPropertiesCases = {
    {"spaces around the equals sign, CR LF", "a.b = Info, k\r\nc=d\r\n", {{"a.b", "Info, k"}, {"c", "d"}}},
    {"colon and blank separators", "a: 1\nb 2\n c  =  3 \n", {{"a", "1"}, {"b", "2"}, {"c", "3 "}}},
    {"separators in a run", "k := = v\n", {{"k", "v"}}},
    {"comments and blank lines", "# x = y\n! z\n\n\r\nk = v", {{"k", "v"}}},
    {"doubled backslashes are one", "f = C:\\\\Users\\\\a\\\\b.txt", {{"f", "C:\\Users\\a\\b.txt"}}},
    {"other escapes", "p = %m%n\\t\\=", {{"p", "%m%n\t="}}},
    {"\\f and \\u are the letters", "k = \\f\\u0041", {{"k", "fu0041"}}},
    {"form feed is no blank", "\fk = v", {{"\fk", "v"}}},
    {"escaped separators in the key", "a\\=b\\:c\\ d = v", {{"a=b:c d", "v"}}},
    {"empty value", "k =\n", {{"k", ""}}},
    {"key alone", "cheeses\nk=v\nlast", {{"cheeses", ""}, {"k", "v"}, {"last", ""}}},
    {"a key given twice", "k = 1\nk = 2\n", {{"k", "1"}, {"k", "2"}}},
    {"continued value without the next line's leading blanks", "k = a, \\\n    b, \\\n\tc\nn = 1",
     {{"k", "a, b, c"}, {"n", "1"}}},
    {"continued with CR LF and with a lone CR", "k = a\\\r\n  b\r\nm = c\\\r  d\r", {{"k", "ab"}, {"m", "cd"}}},
    {"continued key", "log4j.root\\\n   Logger = Info", {{"log4j.rootLogger", "Info"}}},
    {"continued after the separator", "k = \\\n  v\n", {{"k", "v"}}},
    {"an even run of backslashes ends the line", "k = a\\\\\nn = 1", {{"k", "a\\"}, {"n", "1"}}},
    {"an odd run continues it", "k = a\\\\\\\nb", {{"k", "a\\b"}}},
    {"continued into a blank line", "k = a\\\n\nn = 1", {{"k", "a"}, {"n", "1"}}},
    {"a comment is not continued", "# c \\\nk = v", {{"k", "v"}}},
    {"a backslash at the very end", "k = v\\", {{"k", "v"}}},
    {"other high bytes stay single", "k = \xA0\xB1\xDF\n", {{"k", "\xA0\xB1\xDF"}}},
    {"a lead byte at the end of a line", "f = a\x95\nn = 1", {{"f", "a\x95"}, {"n", "1"}}},
    // 表 and ソ end in 0x5C: part of the character, never an escape.
    {"Shift-JIS trail bytes", "f = C:\\\\\x95\x5C\\\\\x83\x5C\\\\a", {{"f", "C:\\\x95\x5C\\\x83\x5C\\a"}}, false},
    {"a trail byte 0x5C at the line's end continues nothing", "f = \x95\x5C\nn = 1",
     {{"f", "\x95\x5C"}, {"n", "1"}}, false},
    {"a continuation after such a character", "f = \x83\x5C\\\n  x", {{"f", "\x83\x5Cx"}}, false},
    {"an escaped double-byte character", "f = \\\x95\x5C", {{"f", "\x95\x5C"}}, false},
    {"a double-byte key", "\x95\x5C = v", {{"\x95\x5C", "v"}}, false},
};

} // namespace loggingtest
