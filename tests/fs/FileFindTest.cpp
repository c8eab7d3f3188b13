#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "fs/FileFind.h"
#include "fs/TestFolder.h"
#include "platform/LastError.h"
#include "platform/Path.h"

namespace {

using fstest::kHyo;
using fstest::kSo;
constexpr char kSep = platform::kPathSeparator;

class FileFindTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder.MakeFile("a.txt");
        folder.MakeFile("b.txt");
        folder.MakeFolder("sub");
    }

    // Every name of a walk, the last entry included.
    static std::multiset<std::string> Walk(IFileFind& finder)
    {
        std::multiset<std::string> names;
        bool more = true;
        while (more) {
            more = finder.FindNext();
            names.insert(finder.GetName());
        }
        return names;
    }

    fstest::TestFolder folder;
};

TEST_F(FileFindTest, WalkMakesEachFetchedEntryCurrentOnce)
{
    IFileFind finder;
    ASSERT_TRUE(finder.FindFirst((folder / "*").c_str()));
    // Nothing is current before the first FindNext.
    EXPECT_EQ(finder.GetName(), "");
    EXPECT_FALSE(finder.HasAttributes(0xFFFFFFFF));
    std::int64_t time = 42;
    EXPECT_FALSE(finder.GetWriteTime(time));
    EXPECT_EQ(time, 42);

    EXPECT_EQ(Walk(finder), (std::multiset<std::string>{".", "..", "a.txt", "b.txt", "sub"}));
    EXPECT_EQ(finder.GetRootFolder(), folder.Path());
}

TEST_F(FileFindTest, OneEntryPatternGivesFalseFromTheFirstFindNext)
{
    IFileFind finder;
    ASSERT_TRUE(finder.FindFirst((folder / "a.txt").c_str()));
    EXPECT_FALSE(finder.FindNext());
    EXPECT_EQ(finder.GetName(), "a.txt");
    EXPECT_EQ(finder.GetTitle(), "a");
    EXPECT_EQ(finder.GetRootFolder(), folder.Path());
    EXPECT_EQ(finder.GetPath(), folder / "a.txt");
    EXPECT_EQ(finder.GetUrl(), "file://" + (folder / "a.txt"));
    EXPECT_FALSE(finder.HasAttributes(platform::kFILE_ATTRIBUTE_DIRECTORY));

    // The next FindNext stands on the record whose fetch failed: no entry.
    EXPECT_FALSE(finder.FindNext());
    EXPECT_EQ(finder.GetName(), "");
    EXPECT_FALSE(finder.HasAttributes(0xFFFFFFFF));
}

TEST_F(FileFindTest, NamesMatchWithoutRegardToCase)
{
    IFileFind finder;
    ASSERT_TRUE(finder.FindFirst((folder / "A.TXT").c_str()));
    finder.FindNext();
    EXPECT_EQ(finder.GetName(), "a.txt");
}

TEST_F(FileFindTest, FailedSearchKeepsRootAndReportsWhy)
{
    IFileFind finder;
    ASSERT_TRUE(finder.FindFirst((folder / "a.txt").c_str()));
    finder.FindNext();

    EXPECT_FALSE(finder.FindFirst((folder / "missing*").c_str()));
    EXPECT_EQ(platform::GetLastError(), platform::kERROR_FILE_NOT_FOUND);
    EXPECT_EQ(finder.GetRootFolder(), folder.Path());
    EXPECT_EQ(finder.GetName(), "");
    EXPECT_FALSE(finder.FindNext());
    EXPECT_EQ(finder.GetName(), "");

    EXPECT_FALSE(finder.FindFirst((folder / "none" + kSep + "a.txt").c_str()));
    EXPECT_EQ(platform::GetLastError(), platform::kERROR_PATH_NOT_FOUND);
}

TEST_F(FileFindTest, SecondFindFirstEndsTheOpenSearch)
{
    IFileFind finder;
    ASSERT_TRUE(finder.FindFirst((folder / "*").c_str()));
    ASSERT_TRUE(finder.FindNext());
    ASSERT_TRUE(finder.FindFirst((folder / "b.txt").c_str()));
    EXPECT_EQ(finder.GetName(), "");
    EXPECT_FALSE(finder.FindNext());
    EXPECT_EQ(finder.GetName(), "b.txt");
}

TEST_F(FileFindTest, NullPatternSearchesTheCurrentFolder)
{
    const fstest::CurrentFolder here(folder.Path());
    IFileFind finder;
    ASSERT_TRUE(finder.FindFirst(nullptr));
    EXPECT_EQ(finder.GetRootFolder(), folder.Path());
    EXPECT_EQ(Walk(finder), (std::multiset<std::string>{".", "..", "a.txt", "b.txt", "sub"}));
}

TEST_F(FileFindTest, RelativePatternGetsAnAbsoluteRoot)
{
    const fstest::CurrentFolder here(folder.Path());
    IFileFind finder;
    ASSERT_TRUE(finder.FindFirst((std::string("sub") + kSep + ".." + kSep + "a.txt").c_str()));
    EXPECT_EQ(finder.GetRootFolder(), folder.Path());
}

TEST_F(FileFindTest, DotEntriesAreTheDotFolders)
{
    IFileFind finder;
    EXPECT_FALSE(finder.IsDotEntry());
    ASSERT_TRUE(finder.FindFirst((folder / "*").c_str()));
    bool more = true;
    while (more) {
        more = finder.FindNext();
        const std::string name = finder.GetName();
        EXPECT_EQ(finder.IsDotEntry(), name == "." || name == "..") << name;
        EXPECT_EQ(finder.HasAttributes(platform::kFILE_ATTRIBUTE_DIRECTORY),
                  name == "." || name == ".." || name == "sub")
            << name;
    }
}

#if !defined(_WIN32)
// Windows cannot hold names that end in a period; POSIX can.
TEST_F(FileFindTest, ThreePeriodsAreNoDotEntry)
{
    folder.MakeFolder("...");
    IFileFind finder;
    ASSERT_TRUE(finder.FindFirst((folder / "...").c_str()));
    finder.FindNext();
    ASSERT_EQ(finder.GetName(), "...");
    EXPECT_TRUE(finder.HasAttributes(platform::kFILE_ATTRIBUTE_DIRECTORY));
    EXPECT_FALSE(finder.IsDotEntry());
}

TEST(FileFindRoot, FileSystemRootKeepsItsSeparator)
{
    IFileFind finder;
    ASSERT_TRUE(finder.FindFirst("/*"));
    finder.FindNext();
    EXPECT_EQ(finder.GetRootFolder(), "/");
    EXPECT_EQ(finder.GetPath(), "/" + finder.GetName());
}

TEST_F(FileFindTest, PatternWhoseFullPathIsTooLongFails)
{
    std::string deep = folder.Path();
    while (deep.size() < 300)
        deep += "/" + std::string(40, 'd');
    std::filesystem::create_directories(fstest::Os(deep));
    std::ofstream(fstest::Os(deep + "/f")) << "x";
    IFileFind finder;
    ASSERT_TRUE(finder.FindFirst((folder / "a.txt").c_str()));
    EXPECT_FALSE(finder.FindFirst((deep + "/f").c_str()));
    EXPECT_EQ(platform::GetLastError(), platform::kERROR_INVALID_NAME);
    EXPECT_EQ(finder.GetRootFolder(), folder.Path());
}
#else
TEST(FileFindRoot, DriveRootIsTwoBytes)
{
    IFileFind finder;
    ASSERT_TRUE(finder.FindFirst("C:\\*"));
    finder.FindNext();
    EXPECT_EQ(finder.GetRootFolder(), "C:");
    EXPECT_EQ(finder.GetPath(), "C:\\" + finder.GetName());
}
#endif

TEST_F(FileFindTest, DoubleByteNamesKeepTheirTrailBackslash)
{
    const std::string hyo = kHyo, so = kSo;
    folder.MakeFolder(hyo);
    folder.MakeFile(hyo + kSep + so + ".txt");
    IFileFind finder;
    ASSERT_TRUE(finder.FindFirst((folder / hyo + kSep + so + ".txt").c_str()));
    finder.FindNext();
    EXPECT_EQ(finder.GetName(), so + ".txt");
    EXPECT_EQ(finder.GetTitle(), so);
    // The root ends in the trail byte of 表, which is no separator.
    EXPECT_EQ(finder.GetRootFolder(), folder / hyo);
    EXPECT_EQ(finder.GetPath(), folder / hyo + kSep + so + ".txt");

    ASSERT_TRUE(finder.FindFirst((folder / "*").c_str()));
    EXPECT_EQ(Walk(finder), (std::multiset<std::string>{".", "..", "a.txt", "b.txt", "sub", hyo}));
}

// Seconds since 1970 as a file time.
platform::FileTime FileTimeOf(std::int64_t seconds)
{
    const auto value = static_cast<std::uint64_t>(seconds + 11644473600) * 10000000u;
    return {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
}

TEST(TimeFromFileTime, ConvertsThroughLocalTime)
{
    const std::int64_t now = std::time(nullptr);
    EXPECT_EQ(TimeFromFileTime(FileTimeOf(now), -1), now);
    EXPECT_EQ(TimeFromFileTime(FileTimeOf(-2208988800 - 86400 * 366), -1), 0); // 1899
    EXPECT_EQ(TimeFromFileTime(platform::FileTime{0, 0}, -1), 0);              // 1601
    EXPECT_EQ(TimeFromFileTime(platform::FileTime{0, 0x80000000u}, -1), 0);    // no valid time
    // 1950 is after 1900 but before what the runtime represents.
    EXPECT_EQ(TimeFromFileTime(FileTimeOf(-631152000), -1), -1);
    // A day before the largest file time: year 30828 splits, and the runtime
    // cannot represent it (a day's margin for any time zone's shift).
    constexpr std::uint64_t kLargestLessADay = 0x7FFFFFFFFFFFFFFFull - 864000000000ull;
    EXPECT_EQ(TimeFromFileTime(platform::FileTime{static_cast<std::uint32_t>(kLargestLessADay),
                                                  static_cast<std::uint32_t>(kLargestLessADay >> 32)},
                               -1),
              -1);
}

// A finder that stands on a record of the test's choosing.
class RecordFinder : public IFileFind {
public:
    void StandOn(const platform::FindData& record) { Current = std::make_unique<platform::FindData>(record); }
};

TEST(FileFindTimes, GettersConvertOrCopyTheCurrentRecord)
{
    platform::FindData record{};
    record.ftLastWriteTime = FileTimeOf(-2208988800 - 86400 * 400); // 1898
    record.ftLastAccessTime = FileTimeOf(std::time(nullptr));
    record.ftCreationTime = FileTimeOf(1588748889);
    RecordFinder finder;
    finder.StandOn(record);

    std::int64_t time = 42;
    EXPECT_TRUE(finder.GetWriteTime(time));
    EXPECT_EQ(time, 0);
    platform::FileTime raw{};
    EXPECT_TRUE(finder.GetWriteFileTime(&raw));
    EXPECT_EQ(raw.dwLowDateTime, record.ftLastWriteTime.dwLowDateTime);
    EXPECT_EQ(raw.dwHighDateTime, record.ftLastWriteTime.dwHighDateTime);
    EXPECT_TRUE(finder.GetAccessTime(time));
    EXPECT_EQ(time, TimeFromFileTime(record.ftLastAccessTime, -1));
    EXPECT_TRUE(finder.GetCreateFileTime(&raw));
    EXPECT_EQ(raw.dwHighDateTime, record.ftCreationTime.dwHighDateTime);

    EXPECT_FALSE(finder.GetWriteFileTime(nullptr));
    EXPECT_FALSE(finder.GetAccessFileTime(nullptr));
    EXPECT_FALSE(finder.GetCreateFileTime(nullptr));
}

TEST_F(FileFindTest, TimesAreTheFileSystemsOwn)
{
    using namespace std::chrono;
    const std::int64_t written = 1588748889; // 2020-05-06 07:08:09 UTC
    std::filesystem::last_write_time(fstest::Os(folder / "a.txt"),
                                     file_clock::from_sys(sys_seconds(seconds(written))));
    IFileFind finder;
    ASSERT_TRUE(finder.FindFirst((folder / "a.txt").c_str()));
    finder.FindNext();
    platform::FileTime raw{};
    ASSERT_TRUE(finder.GetWriteFileTime(&raw));
    const platform::FileTime expected = FileTimeOf(written);
    EXPECT_EQ(raw.dwHighDateTime, expected.dwHighDateTime);
    EXPECT_EQ(raw.dwLowDateTime, expected.dwLowDateTime);
    std::int64_t time = 0;
    ASSERT_TRUE(finder.GetWriteTime(time));
    // The shift uses today's bias: a daylight-saving zone may be an hour off.
    EXPECT_LE(std::abs(time - written), 3600);

    std::int64_t created = 0;
    ASSERT_TRUE(finder.GetCreateTime(created));
#if !defined(_WIN32)
    // The birth time, or the change time where there is none: both are now.
    // (Wine has neither to give: its creation time followed the write time
    // set above, so there the check would test Wine.)
    EXPECT_GT(created, std::time(nullptr) - 3600);
#endif
}

} // namespace

namespace {

// A derived finder replaces single operations; those built from them follow.
class RenamingFinder : public IFileFind {
public:
    std::string GetName() const override { return "over.ride"; }
    bool HasAttributes(std::uint32_t mask) const override
    {
        return (mask & platform::kFILE_ATTRIBUTE_DIRECTORY) != 0;
    }
    bool CloseSearch() override
    {
        ++closes;
        return IFileFind::CloseSearch();
    }
    void StandOnDot()
    {
        Current = std::make_unique<platform::FindData>();
        std::strcpy(Current->cFileName, ".");
    }
    int closes = 0;
};

TEST(FileFindOverrides, BuiltOperationsCallTheReplacedOnes)
{
    fstest::TestFolder folder;
    folder.MakeFile("a.txt");
    RenamingFinder finder;
    ASSERT_TRUE(finder.FindFirst((folder / "a.txt").c_str()));
    finder.FindNext();
    EXPECT_EQ(finder.GetPath(), folder / "over.ride");
    EXPECT_EQ(finder.GetTitle(), "over");
    EXPECT_EQ(finder.GetUrl(), "file://" + (folder / "over.ride"));
    finder.EndSearch();
    EXPECT_EQ(finder.closes, 1);
    finder.EndSearch(); // nothing open any more
    EXPECT_EQ(finder.closes, 1);

    // IsDotEntry asks the replaced HasAttributes (the record has no
    // attributes) about the record's own name.
    finder.StandOnDot();
    EXPECT_TRUE(finder.IsDotEntry());
}

} // namespace
