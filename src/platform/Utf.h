// The one UTF-8 / UTF-16 codec: a code point read or written at a time, and
// the whole-string conversions over those steps. Header-only, so that test
// programs that link nothing of the launcher can share it.
//
// One policy for what is not a character, as Windows' own UTF-8 conversion
// has it: it becomes U+FFFD, so that what the codec writes is always well
// formed, and reading goes on right after it, so that nothing after a bad
// spot is lost. That is a lone surrogate (a UTF-16 unit of D800-DFFF
// without its partner, one replacement per unit), bytes that are not UTF-8
// (a stray continuation byte, a cut or overlong sequence, an encoded
// surrogate, a value past 10FFFF: one replacement per byte), and a value
// given to write that is a surrogate or past 10FFFF. Text converted from
// code page 932 holds none of these.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

constexpr char32_t kReplacementCharacter = 0xFFFD;

constexpr bool IsSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

inline void AppendUtf8(std::string& out, char32_t c)
{
    if (IsSurrogate(c) || c > 0x10FFFF)
        c = kReplacementCharacter;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Unit is char16_t, or wchar_t where it has 16 bits.
template <typename Unit>
void AppendUtf16(std::basic_string<Unit>& out, char32_t c)
{
    if (IsSurrogate(c) || c > 0x10FFFF)
        c = kReplacementCharacter;
    if (c < 0x10000) {
        out += static_cast<Unit>(c);
    } else {
        out += static_cast<Unit>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<Unit>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
}

// The code point that starts at text[at]; at moves past it.
inline char32_t ReadUtf8(std::string_view text, std::size_t& at)
{
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80)
        return lead;
    const std::size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (extra == 0 || lead > 0xF4 || text.size() - at < extra)
        return kReplacementCharacter;
    char32_t c = lead & (0x3F >> extra);
    for (std::size_t i = 0; i < extra; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return kReplacementCharacter;
        c = (c << 6) | (next & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[extra] || c > 0x10FFFF || IsSurrogate(c))
        return kReplacementCharacter;
    at += extra;
    return c;
}

// The code point that starts at text[at]; at moves past it.
template <typename Unit>
char32_t ReadUtf16(std::basic_string_view<Unit> text, std::size_t& at)
{
    const char32_t unit = static_cast<char16_t>(text[at++]);
    if (unit >= 0xD800 && unit < 0xDC00 && at < text.size()) {
        const char32_t low = static_cast<char16_t>(text[at]);
        if (low >= 0xDC00 && low < 0xE000) {
            ++at;
            return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return IsSurrogate(unit) ? kReplacementCharacter : unit;
}

template <typename Unit = char16_t>
std::basic_string<Unit> Utf8ToUtf16(std::string_view text)
{
    std::basic_string<Unit> out;
    for (std::size_t at = 0; at < text.size();)
        AppendUtf16(out, ReadUtf8(text, at));
    return out;
}

template <typename Unit>
std::string Utf16ToUtf8(std::basic_string_view<Unit> text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();)
        AppendUtf8(out, ReadUtf16(text, at));
    return out;
}

} // namespace platform
