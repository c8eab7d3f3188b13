// The one file-identity check: Windows' reparse tags as a table (a pure
// function, run on every target), and on POSIX what stands at a name,
// judged by who could have put it there.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/FileIdentity.h"
#include "support/TestEnvironment.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using platform::FileStanding;
using platform::ReparseKind;

// Tags as Windows documents them (winnt.h's IO_REPARSE_TAG_* values).
struct TagCase {
    const char* what;
    std::uint32_t tag;
    ReparseKind kind;
};

const TagCase kTags[] = {
    {"symbolic link", 0xA000000C, ReparseKind::NameSurrogate},
    {"junction or mount point", 0xA0000003, ReparseKind::NameSurrogate},
    {"WSL symbolic link", 0xA000001D, ReparseKind::NameSurrogate},
    {"cloud files placeholder", 0x9000001A, ReparseKind::FileItself},
    {"cloud files placeholder, provider 1", 0x9000101A, ReparseKind::FileItself},
    {"cloud files placeholder, provider F", 0x9000F01A, ReparseKind::FileItself},
    {"OneDrive", 0x80000021, ReparseKind::FileItself},
    {"data deduplication", 0x80000013, ReparseKind::FileItself},
    {"single-instance storage", 0x80000007, ReparseKind::FileItself},
    {"hierarchical storage management", 0xC0000004, ReparseKind::FileItself},
    {"projected file system", 0x9000001C, ReparseKind::FileItself},
    {"app execution alias", 0x8000001B, ReparseKind::FileItself},
};

TEST(ReparseTag, OnlyANameSurrogateStandsForAnotherName)
{
    for (const TagCase& row : kTags)
        EXPECT_EQ(platform::ClassifyReparseTag(row.tag), row.kind) << row.what;
}

#if !defined(_WIN32)

constexpr uid_t kAnotherAccount = 65534;

struct StandingCase {
    const char* what;
    // Makes what stands at folder/"x" (and what it needs); false when the
    // case needs root and this is not.
    bool (*arrange)(const fs::path& folder);
    FileStanding standing;
};

void PrintTo(const StandingCase& row, std::ostream* out)
{
    *out << row.what;
}

bool Give(const fs::path& path)
{
    return geteuid() == 0 && lchown(path.c_str(), kAnotherAccount, kAnotherAccount) == 0;
}

void Write(const fs::path& path)
{
    std::ofstream(path) << "x";
}

const StandingCase kStandings[] = {
    {"nothing", [](const fs::path&) { return true; }, FileStanding::Absent},
    {"no folder for it", [](const fs::path& f) { fs::remove(f / "x"); return true; }, FileStanding::Absent},
    {"the user's file",
     [](const fs::path& f) {
         Write(f / "x");
         return true;
     },
     FileStanding::PlainFile},
    {"the user's second name of the user's file",
     [](const fs::path& f) {
         Write(f / "a");
         fs::create_hard_link(f / "a", f / "x");
         return true;
     },
     FileStanding::PlainFile},
    {"the user's link to the user's file in another folder",
     [](const fs::path& f) {
         fs::create_directory(f / "disk2");
         Write(f / "disk2" / "a");
         fs::create_symlink(f / "disk2" / "a", f / "x");
         return true;
     },
     FileStanding::PlainFile},
    {"the user's relative link through a link to a folder",
     [](const fs::path& f) {
         fs::create_directory(f / "disk2");
         Write(f / "disk2" / "a");
         fs::create_directory_symlink("disk2", f / "d");
         fs::create_symlink("d/a", f / "x");
         return true;
     },
     FileStanding::PlainFile},
    {"the user's link to nothing",
     [](const fs::path& f) {
         fs::create_symlink(f / "gone", f / "x");
         return true;
     },
     FileStanding::DanglingLink},
    {"another account's link to the user's file",
     [](const fs::path& f) {
         Write(f / "a");
         fs::create_symlink(f / "a", f / "x");
         return Give(f / "x");
     },
     FileStanding::AnotherAccount},
    {"another account's file",
     [](const fs::path& f) {
         Write(f / "x");
         return Give(f / "x");
     },
     FileStanding::AnotherAccount},
    {"a link to a file in a folder everyone may write",
     [](const fs::path& f) {
         fs::create_directory(f / "open");
         fs::permissions(f / "open", fs::perms::all);
         Write(f / "open" / "a");
         fs::create_symlink(f / "open" / "a", f / "x");
         return true;
     },
     FileStanding::AnotherAccount},
    {"a file in a sticky folder everyone may write, through a link",
     [](const fs::path& f) {
         fs::create_directory(f / "tmp");
         fs::permissions(f / "tmp", fs::perms::all | fs::perms::sticky_bit);
         Write(f / "tmp" / "a");
         fs::create_symlink(f / "tmp" / "a", f / "x");
         return true;
     },
     FileStanding::PlainFile},
    {"a folder another account owns on the way",
     [](const fs::path& f) {
         fs::create_directory(f / "theirs");
         Write(f / "theirs" / "a");
         fs::create_symlink(f / "theirs" / "a", f / "x");
         return Give(f / "theirs");
     },
     FileStanding::AnotherAccount},
    {"a FIFO",
     [](const fs::path& f) { return mkfifo((f / "x").c_str(), 0666) == 0; },
     FileStanding::NotAPlainFile},
    {"a folder",
     [](const fs::path& f) {
         fs::create_directory(f / "x");
         return true;
     },
     FileStanding::NotAPlainFile},
    {"the user's link to a device",
     [](const fs::path& f) {
         fs::create_symlink("/dev/null", f / "x");
         return true;
     },
     FileStanding::NotAPlainFile},
};

class Standing : public ::testing::TestWithParam<StandingCase> {};

TEST_P(Standing, IsJudgedByWhoCouldHavePutItThere)
{
    const testsupport::TemporaryFolder folder;
    if (!GetParam().arrange(folder.Path()))
        GTEST_SKIP() << "another account's objects need root to make";
    const platform::FileCheck check = platform::CheckFile((folder.Path() / "x").string());
    EXPECT_EQ(check.standing, GetParam().standing) << platform::DescribeStanding(check);
}

INSTANTIATE_TEST_SUITE_P(Rows, Standing, ::testing::ValuesIn(kStandings));

TEST(Standing, NameTooLongIsToldAsSuch)
{
    const testsupport::TemporaryFolder folder;
    const platform::FileCheck check = platform::CheckFile((folder.Path() / std::string(300, 'n')).string());
    EXPECT_EQ(check.standing, FileStanding::NameTooLong) << platform::DescribeStanding(check);
    EXPECT_NE(check.reason.find("File name too long"), std::string::npos) << check.reason;
}

// Claiming creates an absent file as the user's own, through the user's
// link too, and nothing through another account's.
TEST(ClaimFile, CreatesOnlyWhereNothingElseCouldStand)
{
    const testsupport::TemporaryFolder folder;
    const fs::path own = folder.Path() / "own.txt";
    EXPECT_EQ(platform::ClaimFile(own.string()).standing, FileStanding::PlainFile);
    EXPECT_TRUE(fs::is_regular_file(own));

    fs::create_symlink(folder.Path() / "target.txt", folder.Path() / "link.txt");
    EXPECT_EQ(platform::ClaimFile((folder.Path() / "link.txt").string()).standing, FileStanding::PlainFile);
    EXPECT_TRUE(fs::is_regular_file(folder.Path() / "target.txt"));

    fs::create_symlink(folder.Path() / "theirs-target.txt", folder.Path() / "theirs.txt");
    if (!Give(folder.Path() / "theirs.txt"))
        GTEST_SKIP() << "another account's link needs root to make";
    EXPECT_EQ(platform::ClaimFile((folder.Path() / "theirs.txt").string()).standing, FileStanding::AnotherAccount);
    EXPECT_FALSE(fs::exists(folder.Path() / "theirs-target.txt"));
}

#endif

} // namespace
