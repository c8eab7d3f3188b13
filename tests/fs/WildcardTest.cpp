// Wildcard searches on a real folder, the same table on every target.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fs/FileFind.h"
#include "fs/TestFolder.h"
#include "platform/Path.h"

namespace {

const std::string hyo = fstest::kHyo;

struct PatternCase {
    std::string pattern;
    std::set<std::string> names; // without "." and ".."
};

TEST(Wildcards, MatchAsOnWindows)
{
    fstest::TestFolder folder;
    for (const std::string& name : {std::string("a.txt"), std::string("b.TXT"), std::string("noext"),
                                    std::string("x.tar.gz"), std::string("ab.txt"), hyo + ".txt"})
        folder.MakeFile(name);
    const std::set<std::string> all{"a.txt", "b.TXT", "noext", "x.tar.gz", "ab.txt", hyo + ".txt"};
    const PatternCase cases[] = {
        {"*.*", all},
        {"*", all},
        {"*.txt", {"a.txt", "b.TXT", "ab.txt", hyo + ".txt"}},
        {"?.txt", {"a.txt", "b.TXT", hyo + ".txt"}}, // a double-byte character is one
        {"A.TXT", {"a.txt"}},
        {"x.*", {"x.tar.gz"}},
        {"*.gz", {"x.tar.gz"}},
        {"*ext", {"noext"}},
        {hyo + "*", {hyo + ".txt"}},
        {"*.tar", {}},
        {"??", {}},
    };
    for (const PatternCase& c : cases) {
        IFileFind finder;
        std::set<std::string> found;
        if (finder.FindFirst((folder / c.pattern).c_str())) {
            bool more = true;
            while (more) {
                more = finder.FindNext();
                if (!finder.IsDotEntry())
                    found.insert(finder.GetName());
            }
        }
        EXPECT_EQ(found, c.names) << c.pattern;
    }
}

// Names as Windows reads them before it searches: "." and ".." steps of the
// pattern resolved, trailing periods and spaces of the last name dropped,
// letters compared by the upper-case table (full-width Latin, Greek and
// Cyrillic included). Each case gives the one entry found and its path
// below the folder ("" for the folder itself).
struct NameCase {
    std::string pattern, name, path;
};

TEST(Wildcards, PatternsAreReadAsWindowsReadsThem)
{
    fstest::TestFolder folder;
    const std::string fullWidthA = "\x82\x60", fullWidthSmallA = "\x82\x81";
    const std::string omega = "\x83\xB6", smallOmega = "\x83\xD6";
    const std::string ya = "\x84\x60", smallYa = "\x84\x91";
    const std::string yo = "\x84\x46", smallYo = "\x84\x76";
    for (const std::string& name : {std::string("a.txt"), fullWidthA + ".txt", omega, ya, yo})
        folder.MakeFile(name);
    folder.MakeFolder("d");
    const std::string sep(1, platform::kPathSeparator);
    const std::string own = folder.Path().substr(folder.Path().find_last_of(sep) + 1);
    const NameCase cases[] = {
        {"d" + sep + ".", "d", "d"},
        {"d" + sep + "..", own, ""},
        {"d" + sep + ".." + sep + "a.txt", "a.txt", "a.txt"},
        {"d" + sep + "." + sep + ".", "d", "d"},
        {"a.txt..", "a.txt", "a.txt"},
        {"a.txt ", "a.txt", "a.txt"},
        {"a.txt. .", "a.txt", "a.txt"},
        {fullWidthSmallA + ".TXT", fullWidthA + ".txt", fullWidthA + ".txt"},
        {fullWidthSmallA + "*", fullWidthA + ".txt", fullWidthA + ".txt"},
        {smallOmega, omega, omega},
        {smallYa, ya, ya},
        {smallYo, yo, yo},
    };
    for (const NameCase& c : cases) {
        IFileFind finder;
        ASSERT_TRUE(finder.FindFirst((folder / c.pattern).c_str())) << c.pattern;
        EXPECT_FALSE(finder.FindNext()) << c.pattern << ": more than " << finder.GetName();
        EXPECT_EQ(finder.GetName(), c.name) << c.pattern;
        EXPECT_EQ(finder.GetPath(), c.path.empty() ? folder.Path() : folder / c.path) << c.pattern;
    }
    // A last name of periods alone names nothing once they are dropped.
    IFileFind finder;
    EXPECT_FALSE(finder.FindFirst((folder / "...").c_str()));
}

} // namespace
