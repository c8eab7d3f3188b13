#include <gtest/gtest.h>

#include "platform/AsciiCase.h"

namespace {

TEST(AsciiCase, FoldsAsciiLettersAlone)
{
    struct Case {
        const char* left;
        const char* right;
        bool same;
    } const cases[] = {
        {"shfolder.dll", "SHFolder.DLL", true},
        {"", "", true},
        {"az", "AZ", true},
        {"a", "ab", false},
        {"@[`{", "`{@[", false},         // 32 apart, but no letters
        {"\xC1", "\xE1", false},         // Latin-1's letters are not ASCII
        {"\x82\x81", "\x82\x61", false}, // nor is a trail byte that reads 'a'
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::SameIgnoringAsciiCase(c.left, c.right), c.same) << c.left << " / " << c.right;
}

} // namespace
