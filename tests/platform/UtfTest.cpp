#include <gtest/gtest.h>

#include <string>

#include "platform/Utf.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

std::string Bytes(const char8_t* text)
{
    return {reinterpret_cast<const char*>(text)};
}

// The compiler's own encodings of the literals are the expected values.
TEST(Utf, ConvertsEachLengthBothWays)
{
    struct Case {
        std::string utf8;
        std::u16string utf16;
    } const cases[] = {
        {"", u""},
        {Bytes(u8"a\u00E9"), u"a\u00E9"},
        {Bytes(u8"表示"), u"表示"},
        {Bytes(u8"\U0001F600x"), u"\U0001F600x"},
        {Bytes(u8"\U0010FFFF"), u"\U0010FFFF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(platform::Utf16ToUtf8(std::u16string_view(c.utf16)), c.utf8) << c.utf8;
    }
}

TEST(Utf, ReplacesEachLoneSurrogateAndKeepsWhatFollows)
{
    const std::string replacement = Bytes(u8"\uFFFD");
    struct Case {
        std::u16string utf16;
        std::string utf8;
    } const cases[] = {
        {{char16_t(0xD800)}, replacement},                                     // a high one at the end
        {{char16_t(0xDC00), u'a'}, replacement + "a"},                         // a low one first
        {{char16_t(0xD83D), u'a'}, replacement + "a"},                         // a high one, no partner
        {{char16_t(0xDE00), char16_t(0xD83D)}, replacement + replacement},     // the wrong way round
        {{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)}, replacement + Bytes(u8"\U0001F600")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::Utf16ToUtf8(std::u16string_view(c.utf16)), c.utf8);
    // Written from a value, or read from UTF-8 that encodes one, the same.
    std::string written;
    platform::AppendUtf8(written, 0xDC00);
    EXPECT_EQ(written, replacement);
    std::u16string units;
    platform::AppendUtf16(units, 0x110000);
    EXPECT_EQ(units, u"\uFFFD");
    EXPECT_EQ(platform::Utf8ToUtf16("\xED\xA0\x80" "a"), u"\uFFFD\uFFFD\uFFFDa");
}

TEST(Utf, ReadsEachBadByteAsOneReplacement)
{
    struct Case {
        std::string utf8;
        std::u16string utf16;
    } const cases[] = {
        {"\x80" "a", u"\uFFFDa"},             // a stray continuation byte
        {"\xE8\xA1" "a", u"\uFFFD\uFFFDa"},   // a cut sequence before ASCII
        {"\xE8\xA1", u"\uFFFD\uFFFD"},        // and at the end
        {"\xC0\x80", u"\uFFFD\uFFFD"},        // overlong
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // past 10FFFF
        {"\xFF" "b", u"\uFFFDb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::Utf8ToUtf16(c.utf8), c.utf16);
}

#if defined(_WIN32)
// The system's own conversion is the reference for what is not a character.
TEST(Utf, WritesWhatTheSystemWrites)
{
    const std::wstring texts[] = {
        {wchar_t(0xD800)},
        {wchar_t(0xDC00), L'a'},
        {wchar_t(0xD83D), wchar_t(0xD83D), wchar_t(0xDE00)},
        {wchar_t(0xDE00), wchar_t(0xD83D)},
        L"\u8868\u793A",
    };
    for (const std::wstring& text : texts) {
        const int length = static_cast<int>(text.size());
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
        std::string system(static_cast<std::size_t>(size), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, system.data(), size, nullptr, nullptr);
        EXPECT_EQ(platform::Utf16ToUtf8(std::wstring_view(text)), system);
    }
}
#endif

} // namespace
