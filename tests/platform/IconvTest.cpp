// The POSIX half's one conversion between character sets: what becomes of
// characters the target cannot hold and of bytes the source cannot read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <sys/resource.h>

#include "platform/Text.h"
#include "platform/posix/Iconv.h"

namespace {

struct ConversionCase {
    const char* name;
    const char* from;
    const char* to;
    std::string input;
    std::size_t unitSize;
    std::string replacement;
    std::string expected;
};

void PrintTo(const ConversionCase& conversion, std::ostream* out)
{
    *out << conversion.name;
}

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, ReplacesWhatCannotBeConverted)
{
    const ConversionCase& c = GetParam();
    EXPECT_EQ(platform::posix::ConvertCharset(c.from, c.to, c.input, c.unitSize, c.replacement), c.expected);
}

// Characters that cannot be written: one replacement per UTF-16 unit, as
// Windows' conversion to code page 932 gives, whatever their length in the
// source. Bytes that cannot be read: one per input unit.
INSTANTIATE_TEST_SUITE_P(
    Charsets, Conversion,
    ::testing::Values(
        ConversionCase{"AccentedLetterHangulAndEmoji", "UTF-8", "CP932",
                       "Jos\xC3\xA9 \xED\x95\x9C \xF0\x9F\x98\x80", 1, "?", "Jos? ? ??"},
        ConversionCase{"KeptAroundWhatIsReplaced", "UTF-8", "CP932", "\xE8\xA1\xA8\xF0\x9F\x98\x80\xE8\xA1\xA8", 1,
                       "?", "\x95\x5C??\x95\x5C"},
        ConversionCase{"UnreadableBytesOneByOne", "UTF-8", "CP932", "a\xFF\xFE" "b", 1, "?", "a??b"},
        ConversionCase{"CutSequenceAtTheEnd", "UTF-8", "CP932", "a\xE8\xA1", 1, "?", "a??"},
        ConversionCase{"SurrogatePairFromUtf16", "UTF-16LE", "CP932", std::string("\x3D\xD8\x00\xDE" "a\0", 6), 2,
                       "?", "??a"},
        ConversionCase{"LoneSurrogateFromUtf16", "UTF-16LE", "CP932", std::string("\x3D\xD8" "a\0", 4), 2, "?",
                       "?a"},
        ConversionCase{"UndefinedCodePageByte", "CP932", "UTF-16LE", "\xFF" "a", 1, "\xFB\x30",
                       std::string("\xFB\x30" "a\0", 4)},
        ConversionCase{"WrittenInTheLocaleCharset", "UTF-8", "EUC-KR", "\xED\x95\x9C\xF0\x9F\x98\x80", 1, "?",
                       "\xC7\xD1??"}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

TEST(NoConversion, GivesNothingOrThrowsAsEachCallSays)
{
    using platform::posix::ConvertCharset;
    using platform::posix::TryConvertCharset;
    EXPECT_EQ(TryConvertCharset("NO-SUCH-CHARSET", "UTF-8", "abc", 1, "?"), std::nullopt);
    EXPECT_EQ(TryConvertCharset("CP932", "NO-SUCH-CHARSET", "abc", 1, "?"), std::nullopt);
    EXPECT_THROW(ConvertCharset("CP932", "NO-SUCH-CHARSET", "abc", 1, "?"), std::runtime_error);
    // ASCII between the charsets that share it needs no conversion at all.
    EXPECT_EQ(TryConvertCharset("CP932", "UTF-8", "abc", 1, "?"), "abc");
}

// A process out of descriptors cannot load iconv's tables, where Windows'
// conversion cannot fail: ASCII still converts, and each other character
// becomes the default one (a pair of code page 932 is one character, its
// trail byte no backslash). Run in a child of its own, so that no table is
// loaded yet.
[[noreturn]] void ConvertWithoutDescriptors()
{
    const rlimit none{0, 0};
    setrlimit(RLIMIT_NOFILE, &none);
    const char text[] = "a\x95\x5C" "b";
    platform::WideChar wide[8] = {};
    const platform::WideChar wideText[] = {u'a', 0x8868, u'b', 0};
    char ansi[8] = {};
    const bool converted = platform::MultiByteToWideChar(text, -1, wide, 8) == 4 &&
                           std::u16string_view(wide, 4) == std::u16string_view(u"a\u30FBb\0", 4) &&
                           platform::WideCharToMultiByte(wideText, -1, ansi, 8) == 4 &&
                           std::string_view(ansi, 4) == std::string_view("a?b\0", 4);
    std::_Exit(converted ? 0 : 1);
}

TEST(NoConversionDeathTest, CodePageCallsKeepAsciiAndReplaceTheRest)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ConvertWithoutDescriptors(), ::testing::ExitedWithCode(0), "");
}

} // namespace
