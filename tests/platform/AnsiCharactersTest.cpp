#include <gtest/gtest.h>

#include <string>

#include "platform/AnsiCharacters.h"

namespace {

constexpr std::size_t npos = std::string::npos;
// "表" is 0x95 0x5C in code page 932: its trail byte reads as a backslash.
const std::string hyo = "\x95\x5C";

TEST(AnsiCharacters, WalksOverTrailBytes)
{
    struct Case {
        std::string text;
        std::size_t length0, count, first, last; // of the backslash
    } const cases[] = {
        {"", 0, 0, npos, npos},
        {"a\\b\\", 1, 4, 1, 3},
        {hyo, 2, 1, npos, npos},
        {hyo + "\\" + hyo, 2, 3, 2, 2},
        {"\x95", 1, 1, npos, npos},      // a lead byte at the end stands alone
        {"\\\x95", 1, 2, 0, 0},
    };
    for (const Case& c : cases) {
        if (!c.text.empty()) {
            EXPECT_EQ(platform::CharacterLength(c.text, 0), c.length0) << c.text;
        }
        EXPECT_EQ(platform::CharacterCount(c.text), c.count) << c.text;
        EXPECT_EQ(platform::FindCharacter(c.text, '\\'), c.first) << c.text;
        EXPECT_EQ(platform::FindLastCharacter(c.text, '\\'), c.last) << c.text;
    }
    // A search from a later character start skips what lies before it.
    EXPECT_EQ(platform::FindCharacter("\\a\\", '\\', 1), 2u);
    // Lead bytes are compared where a character starts, never trail bytes.
    EXPECT_EQ(platform::FindLastCharacter("a" + hyo, '\x95'), 1u);
    EXPECT_EQ(platform::FindCharacter("\x95" "A", 'A'), npos);
}

TEST(AnsiCharacters, TheTwoCutsDifferOnlyOnASplitPair)
{
    struct Case {
        std::string text;
        std::size_t limit, keeping, dropping;
    } const cases[] = {
        {"abc", 0, 0, 0},
        {"abc", 2, 2, 2},
        {"abc", 9, 3, 3},
        {"a" + hyo + "b", 1, 1, 1},
        {"a" + hyo + "b", 2, 3, 1}, // the limit falls inside the pair
        {"a" + hyo + "b", 3, 3, 3},
        {hyo + hyo, 1, 2, 0},
        {hyo + hyo, 3, 4, 2},
        {"ab\x95", 2, 2, 2},
        {"ab\x95", 3, 3, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::CutKeepingPair(c.text, c.limit), c.keeping) << c.text << " / " << c.limit;
        EXPECT_EQ(platform::CutDroppingLead(c.text, c.limit), c.dropping) << c.text << " / " << c.limit;
    }
}

} // namespace
