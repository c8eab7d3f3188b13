// Conversions between character sets through iconv, for the POSIX half.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::posix {

// Converts bytes of one character set into another. A character that
// cannot be written goes out as the replacement once per UTF-16 unit it
// makes (twice beyond the first plane), as Windows counts; input that cannot
// be read, once per input unit (unitSize bytes). Nothing after a bad spot
// is lost. Nothing when iconv has no conversion between the two (only text
// of ASCII alone converts without one, between the ASCII-based charsets and
// UTF-16LE). Between those, when the conversion cannot be loaded because no
// descriptor is free, ASCII still converts and the rest becomes the
// replacement, once per input unit.
std::optional<std::string> TryConvertCharset(const char* from, const char* to, std::string_view input,
                                             std::size_t unitSize, std::string_view replacement);

// Opens the conversion ahead of its first use, with what it opens when it
// meets a character it cannot convert, so that later conversions on this
// thread need no descriptor. False when iconv cannot open them.
bool OpenConverter(const char* from, const char* to);

// TryConvertCharset for a conversion that must exist: throws
// std::runtime_error when it does not.
std::string ConvertCharset(const char* from, const char* to, std::string_view input,
                           std::size_t unitSize, std::string_view replacement);

} // namespace platform::posix
