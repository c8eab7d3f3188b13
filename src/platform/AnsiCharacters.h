// Walking text in the ANSI code page (932 on the systems the launcher
// targets) a character at a time: the byte after a lead byte is its trail
// byte, never a character of its own, so a trail byte of 0x5C is no
// backslash. One walk for every scan and cut of such text.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/Text.h"

namespace platform {

// The bytes of the character that starts at text[at]: 2 for a lead byte
// with a byte after it, 1 otherwise (a lead byte at the end stands alone).
// Inline: the directory search walks every name it reads with it.
inline std::size_t CharacterLength(std::string_view text, std::size_t at)
{
    return IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

// The first occurrence of a one-byte character at or after from (a
// character start), never a trail byte; npos when there is none.
std::size_t FindCharacter(std::string_view text, char character, std::size_t from = 0);

// The last occurrence of a one-byte character, never a trail byte; npos
// when there is none.
std::size_t FindLastCharacter(std::string_view text, char character);

// Length in characters, a double-byte character counting once.
std::size_t CharacterCount(std::string_view text);

// The two ways of cutting text to limit bytes where the limit falls between
// a lead byte and its trail byte. Both give a length; a limit at or past the
// end gives the whole text.
// Keeps the pair whole: the result is then limit + 1.
std::size_t CutKeepingPair(std::string_view text, std::size_t limit);
// Drops the split pair's lead byte: the result is then limit - 1, never
// more than limit.
std::size_t CutDroppingLead(std::string_view text, std::size_t limit);

} // namespace platform
