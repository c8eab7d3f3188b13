// The string forms of the code-page conversions, over the two primitives.
#include <algorithm>
#include <limits>

#include "platform/Text.h"
#include "platform/Utf.h"

namespace platform {

WideString AnsiToWide(std::string_view text)
{
    if (text.empty() || text.size() > std::numeric_limits<int>::max())
        return {};
    const int length = static_cast<int>(text.size());
    const int units = MultiByteToWideChar(text.data(), length, nullptr, 0);
    if (units <= 0)
        return {};
    WideString wide(static_cast<std::size_t>(units), WideChar{});
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(text.data(), length, wide.data(), units)));
    return wide;
}

std::wstring AnsiToWstring(std::string_view text)
{
    const WideString utf16 = AnsiToWide(text);
    if constexpr (sizeof(wchar_t) == sizeof(WideChar)) {
        return {utf16.begin(), utf16.end()};
    } else {
        std::wstring utf32;
        const std::basic_string_view<WideChar> units(utf16);
        for (std::size_t at = 0; at < units.size();)
            utf32 += static_cast<wchar_t>(ReadUtf16(units, at));
        return utf32;
    }
}

std::string AnsiToUtf8(std::string_view text)
{
    // Every ANSI code page is ASCII below 0x80, as UTF-8 is: such text (most
    // paths) reads the same, and needs no conversion.
    if (std::all_of(text.begin(), text.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; }))
        return std::string(text);
    const WideString wide = AnsiToWide(text);
    return Utf16ToUtf8(std::basic_string_view<WideChar>(wide));
}

std::string WideToAnsi(std::basic_string_view<WideChar> text)
{
    if (text.empty() || text.size() > std::numeric_limits<int>::max())
        return {};
    const int length = static_cast<int>(text.size());
    const int bytes = WideCharToMultiByte(text.data(), length, nullptr, 0);
    if (bytes <= 0)
        return {};
    std::string ansi(static_cast<std::size_t>(bytes), '\0');
    ansi.resize(static_cast<std::size_t>(WideCharToMultiByte(text.data(), length, ansi.data(), bytes)));
    return ansi;
}

} // namespace platform
