// The POSIX half's one conversion between character sets: what becomes of
// characters the target cannot hold and of bytes the source cannot read.
#include <gtest/gtest.h>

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

} // namespace
