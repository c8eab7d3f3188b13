// Reading a file the program did not write: only a regular file, and no
// more than the limit; writing the properties file: success known, and
// nothing written in place of something that is not a plain file.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

#include "platform/TextFile.h"
#include "support/TestEnvironment.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

struct ReadCase {
    const char* what;
    std::optional<std::size_t> size; // a file of this many bytes; none: a folder
    bool read;
};

void PrintTo(const ReadCase& readCase, std::ostream* out)
{
    *out << readCase.what;
}

class SmallFile : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SmallFile, IsReadWholeOnlyWhenRegularAndWithinTheLimit)
{
    const testsupport::TemporaryFolder folder;
    const fs::path path = folder.Path() / "file.ini";
    std::string bytes;
    if (GetParam().size) {
        for (std::size_t i = 0; i < *GetParam().size; ++i)
            bytes += static_cast<char>("ab\r\n\x95\x5C"[i % 6]);
        std::ofstream(path, std::ios::binary) << bytes;
    } else {
        fs::create_directory(path);
    }
    const std::optional<std::string> content = platform::ReadSmallFile(path.string());
    ASSERT_EQ(content.has_value(), GetParam().read);
    if (content) {
        EXPECT_TRUE(*content == bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, SmallFile,
    ::testing::Values(ReadCase{"empty", 0, true}, ReadCase{"a few lines", 480, true},
                      ReadCase{"at the limit", platform::kMaxReadFileSize, true},
                      ReadCase{"one byte over", platform::kMaxReadFileSize + 1, false},
                      ReadCase{"far over", 3 * platform::kMaxReadFileSize, false},
                      ReadCase{"a folder", std::nullopt, false}));

TEST(SmallFile, MissingFileIsNothing)
{
    const testsupport::TemporaryFolder folder;
    EXPECT_FALSE(platform::ReadSmallFile((folder.Path() / "missing.ini").string()));
}

// A device reads without end or not at all: neither read nor written.
#if defined(_WIN32)
const char* const kDevices[] = {"NUL"};
#else
const char* const kDevices[] = {"/dev/null", "/dev/zero"};
#endif

TEST(SmallFile, DeviceIsNeitherReadNorWritten)
{
    for (const char* device : kDevices) {
        EXPECT_FALSE(platform::ReadSmallFile(device)) << device;
        platform::SharedTextFile file(device);
        EXPECT_FALSE(file.IsOpen()) << device;
    }
}

TEST(SharedTextFile, ClosingTellsWhetherEverythingWasWritten)
{
    const testsupport::TemporaryFolder folder;
    const fs::path path = folder.Path() / "a.ini";
    std::ofstream(path, std::ios::binary) << std::string(900, 'x');
    platform::SharedTextFile file(path.string());
    ASSERT_TRUE(file.IsOpen());
    file.Write("key = value");
    file.EndLine();
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(testsupport::ReadFile(path), "key = value\r\n");
    EXPECT_FALSE(file.Close());
}

TEST(SharedTextFile, FolderInItsPlaceIsAFailedWrite)
{
    const testsupport::TemporaryFolder folder;
    fs::create_directory(folder.Path() / "a.ini");
    platform::SharedTextFile file((folder.Path() / "a.ini").string());
    EXPECT_FALSE(file.IsOpen());
    file.Write("x");
    EXPECT_FALSE(file.Close());
    EXPECT_TRUE(fs::is_directory(folder.Path() / "a.ini"));
}

} // namespace

namespace {

// What stands at a name, for the objects any account can make: nothing
// (its folder missing too), a plain file (a second name the user made
// included), a folder, a device.
TEST(FileStanding, TellsWhatStandsAtTheName)
{
    const testsupport::TemporaryFolder folder;
    const fs::path plain = folder.Path() / "plain.txt";
    std::ofstream(plain) << "x";
    fs::create_directory(folder.Path() / "folder");
    fs::create_hard_link(plain, folder.Path() / "second.txt");

    using platform::FileStanding;
    const std::pair<fs::path, FileStanding> rows[] = {
        {folder.Path() / "none.txt", FileStanding::Absent},
        {folder.Path() / "no folder" / "none.txt", FileStanding::Absent},
        {plain, FileStanding::PlainFile},
        {folder.Path() / "second.txt", FileStanding::PlainFile},
        {folder.Path() / "folder", FileStanding::NotAPlainFile},
        {kDevices[0], FileStanding::NotAPlainFile},
    };
    for (const auto& [path, standing] : rows)
        EXPECT_EQ(platform::CheckFile(path.string()).standing, standing)
            << path << ": " << platform::DescribeStanding(platform::CheckFile(path.string()));
}

// The writer leaves a second name (a snapshot made with hard links) and a
// folder alone and says so, which the start tells from a file that could
// not be opened.
TEST(SharedTextFile, TellsARefusalFromAFailedOpen)
{
    const testsupport::TemporaryFolder folder;
    const fs::path first = folder.Path() / "first.ini";
    std::ofstream(first) << "backup";
    fs::create_hard_link(first, folder.Path() / "a.ini");
    fs::create_directory(folder.Path() / "folder.ini");

    using platform::FileStanding;
    for (const auto& [name, standing] :
         {std::pair{"a.ini", FileStanding::SecondName}, std::pair{"folder.ini", FileStanding::NotAPlainFile}}) {
        platform::SharedTextFile file((folder.Path() / name).string());
        EXPECT_FALSE(file.IsOpen()) << name;
        EXPECT_EQ(file.Standing().standing, standing) << name << ": " << platform::DescribeStanding(file.Standing());
    }
    platform::SharedTextFile missingFolder((folder.Path() / "no folder" / "a.ini").string());
    EXPECT_FALSE(missingFolder.IsOpen());
    EXPECT_EQ(missingFolder.Standing().standing, platform::FileStanding::Absent);
    EXPECT_EQ(testsupport::ReadFile(first), "backup");
}

} // namespace

#if !defined(_WIN32)
namespace {

// Root may write any file: the writer takes one for read-only, for root
// too, only when nobody may write it (as Windows' attribute binds
// administrators). A write bit for the group or for others alone leaves it
// written afresh.
TEST(SharedTextFile, IsReadOnlyForRootOnlyWhenNobodyMayWriteIt)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "what root may write needs root";
    const testsupport::TemporaryFolder folder;
    for (const auto& [mode, written] : {std::pair{0464, true}, std::pair{0446, true}, std::pair{0444, false}}) {
        const fs::path path = folder.Path() / ("mode" + std::to_string(mode) + ".ini");
        std::ofstream(path) << "earlier text";
        ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(mode)), 0);
        platform::SharedTextFile file(path.string());
        file.Write("this start's");
        EXPECT_EQ(file.Close(), written) << std::oct << mode;
        EXPECT_EQ(file.Standing().standing,
                  written ? platform::FileStanding::PlainFile : platform::FileStanding::ReadOnly)
            << std::oct << mode << ": " << platform::DescribeStanding(file.Standing());
        EXPECT_EQ(testsupport::ReadFile(path), written ? "this start's" : "earlier text") << std::oct << mode;
    }
}

} // namespace
#endif
