// The upper-case keys the finder orders and matches by. ASCII runs are
// folded eight bytes at a time, so the cases sit on the edges of such runs
// and of the letters.
#include <gtest/gtest.h>

#include <string>

#include "platform/AsciiCase.h"
#include "platform/posix/CaseFold.h"

namespace {

std::string Key(const std::string& name)
{
    std::string key;
    platform::posix::AppendUpperCaseKey(key, name);
    return key;
}

TEST(UpperCaseKey, FoldsLettersAndKeepsCharactersWhole)
{
    const struct {
        std::string name, key;
    } cases[] = {
        {"abcdefgh", "ABCDEFGH"},
        {"`az{@AZ[", "`AZ{@AZ["}, // the bytes either side of each range
        {"abcdefg\x82\x81xyz", "ABCDEFG\x82\x60XYZ"}, // a lead byte ends the first run
        {"abcdefgh\x82\x81", "ABCDEFGH\x82\x60"},
        {"\xEE\xEF" "abcdefghij", "\x87\x54" "ABCDEFGHIJ"}, // small Roman numeral one
        {"\x82\x61\x82\x81", "\x82\x61\x82\x60"}, // a trail byte that looks like 'a' stays
        {"abc\x82", "ABC\x82"},                   // a lead byte without its trail
    };
    for (const auto& c : cases)
        EXPECT_EQ(Key(c.name), c.key) << c.name;

    // Every ASCII byte, at every place in a run.
    std::string ascii, expected;
    for (int byte = 1; byte < 0x80; ++byte) {
        ascii += static_cast<char>(byte);
        expected += platform::AsciiUpperCase(static_cast<char>(byte));
    }
    for (std::size_t shift = 0; shift < 8; ++shift)
        EXPECT_EQ(Key(ascii.substr(shift)), expected.substr(shift)) << shift;
}

} // namespace
