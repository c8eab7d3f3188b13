// Code page 932 conversions, the same on both targets: the Windows half is
// the system's own, so these cases also pin the POSIX stand-in to it.
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#if defined(_WIN32)
#include <windows.h>
#endif

#include "platform/Text.h"
#include "support/Utf16.h"

namespace {

struct TextCase {
    std::string ansi;
    std::u16string wide;
};

class CodePage932 : public ::testing::TestWithParam<TextCase> {};

TEST_P(CodePage932, ConvertsBothWays)
{
    EXPECT_EQ(testsupport::Utf16(platform::AnsiToWide(GetParam().ansi)), GetParam().wide);
    const platform::WideString wide(GetParam().wide.begin(), GetParam().wide.end());
    EXPECT_EQ(platform::WideToAnsi(wide), GetParam().ansi);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CodePage932,
    ::testing::Values(TextCase{"", u""}, TextCase{"C:\\Users\\a b", u"C:\\Users\\a b"},
                      TextCase{"\x95\x5C\x83\x5C", u"表ソ"},                 // trail bytes 0x5C
                      TextCase{"\xB1\xDD\xDE", u"ｱﾝﾞ"},                      // single-byte katakana
                      TextCase{"\x81\x40\x81\xA9\x87\x40", u"\u3000←①"},     // NEC and IBM rows
                      TextCase{"\x8F\x88\x97\x9D\n\t", u"処理\n\t"}));

TEST(CodePage932Measure, CountsTheTerminatorOnlyForZeroTerminatedInput)
{
    EXPECT_EQ(platform::MultiByteToWideChar("\x95\x5C" "a", -1, nullptr, 0), 3);
    EXPECT_EQ(platform::MultiByteToWideChar("\x95\x5C" "a", 3, nullptr, 0), 2);
    platform::WideChar small[1];
    EXPECT_EQ(platform::MultiByteToWideChar("ab", -1, small, 1), 0); // too small: nothing
    platform::WideChar room[3] = {1, 1, 1};
    EXPECT_EQ(platform::MultiByteToWideChar("ab", -1, room, 3), 3);
    EXPECT_EQ(room[2], 0);
}

TEST(CodePage932Lossy, TextThatCannotBeExpressedBecomesTheDefaultCharacter)
{
    const platform::WideString thai(1, static_cast<platform::WideChar>(0x0E01));
    EXPECT_EQ(platform::WideToAnsi(thai), "?");
}

// The lead-byte ranges that Windows publishes for code page 932 (its
// CPINFO, checked against the system below), as data.
struct ByteRange {
    unsigned char first, last;
};
constexpr ByteRange kPublishedLeadBytes[] = {{0x81, 0x9F}, {0xE0, 0xFC}};

TEST(CodePage932LeadBytes, AreThoseOfThePublishedRanges)
{
    for (int byte = 0; byte < 256; ++byte) {
        const bool lead = std::any_of(std::begin(kPublishedLeadBytes), std::end(kPublishedLeadBytes),
                                      [byte](ByteRange range) { return byte >= range.first && byte <= range.last; });
        EXPECT_EQ(platform::IsLeadByte(static_cast<unsigned char>(byte)), lead) << byte;
    }
}

#if defined(_WIN32)
TEST(CodePage932LeadBytes, PublishedRangesAreTheSystemsOwn)
{
    CPINFO information{};
    ASSERT_TRUE(GetCPInfo(932, &information));
    std::size_t i = 0;
    for (const ByteRange& range : kPublishedLeadBytes) {
        EXPECT_EQ(information.LeadByte[i++], range.first);
        EXPECT_EQ(information.LeadByte[i++], range.last);
    }
    EXPECT_EQ(information.LeadByte[i], 0);
}
#endif

} // namespace
