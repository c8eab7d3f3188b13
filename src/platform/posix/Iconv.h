// Conversions between character sets through iconv, for the POSIX half.
#pragma once

#include <string>
#include <string_view>

namespace platform::posix {

// Converts bytes of one character set into another. A character that
// cannot be written goes out as the replacement once per UTF-16 unit it
// makes (twice beyond the first plane), as Windows counts; input that cannot
// be read, once per input unit (unitSize bytes). Nothing after a bad spot
// is lost.
std::string ConvertCharset(const char* from, const char* to, std::string_view input,
                           std::size_t unitSize, std::string_view replacement);

} // namespace platform::posix
