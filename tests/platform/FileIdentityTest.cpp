// The one file-identity check: Windows' reparse tags as a table (a pure
// function, run on every target), and on POSIX what stands at a name,
// judged by who could have put it there.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/FileIdentity.h"
#include "platform/FileSearch.h"
#include "support/TestEnvironment.h"

#if defined(_WIN32)
#include "support/WineUnix.h"
#endif

#if !defined(_WIN32)
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/posix/JudgedPath.h"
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

// The folder the log is created and renamed in at every rollover is the
// user's alone, sticky or not; a sticky folder further up stays fine.
TEST(ClaimFile, RefusesAnOwnFolderOthersMayWriteEvenWhenSticky)
{
    const testsupport::TemporaryFolder folder;
    const fs::path open = folder.Path() / "open";
    fs::create_directories(open / "own");
    fs::permissions(open, fs::perms::all | fs::perms::sticky_bit);
    EXPECT_EQ(platform::ClaimFile((open / "own" / "log.txt").string()).standing, FileStanding::PlainFile);

    const platform::FileCheck check = platform::ClaimFile((open / "log.txt").string());
    EXPECT_EQ(check.standing, FileStanding::AnotherAccount) << check.reason;
    EXPECT_FALSE(fs::exists(open / "log.txt"));
    Write(open / "kept.txt");
    EXPECT_EQ(platform::ClaimFile((open / "kept.txt").string()).standing, FileStanding::AnotherAccount);
    // The user's own link into such a folder is refused alike, the
    // folder named as the cause.
    fs::create_symlink(open / "linked.txt", folder.Path() / "link.txt");
    const platform::FileCheck linked = platform::ClaimFile((folder.Path() / "link.txt").string());
    EXPECT_EQ(linked.standing, FileStanding::AnotherAccount);
    EXPECT_EQ(linked.reason.rfind(open.string() + ": ", 0), 0u) << linked.reason;
    EXPECT_FALSE(fs::exists(open / "linked.txt"));
    // So is the user's link in such a folder to a file in the user's own
    // folder: the library renames and creates the link's name there.
    fs::create_symlink(open / "own" / "log.txt", open / "to-own.txt");
    const platform::FileCheck inOpen = platform::ClaimFile((open / "to-own.txt").string());
    EXPECT_EQ(inOpen.standing, FileStanding::AnotherAccount);
    EXPECT_EQ(inOpen.reason.rfind(open.string() + ": ", 0), 0u) << inOpen.reason;
    // The user's link from the user's folder into the user's own folder
    // is followed.
    fs::create_symlink(open / "own" / "log.txt", folder.Path() / "to-own.txt");
    EXPECT_EQ(platform::ClaimFile((folder.Path() / "to-own.txt").string()).standing, FileStanding::PlainFile);
}

// POSIX access lists as the kernel stores them (version 2, then tag,
// permissions, id per entry), set on a folder on the way to the file.
struct AclEntry {
    std::uint16_t tag;
    std::uint16_t permissions;
    std::uint32_t id;
};
constexpr std::uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08, kMask = 0x10,
                        kOther = 0x20;
constexpr std::uint32_t kNoId = 0xFFFFFFFF;

struct AclCase {
    const char* what;
    std::vector<AclEntry> named; // besides the owner's, the group's, the mask and others'
    std::uint16_t mask;
    bool sticky;
    FileStanding standing;
};

const AclCase kAcls[] = {
    {"another account's entry may write", {{kUser, 7, kAnotherAccount}}, 7, false, FileStanding::AnotherAccount},
    {"another account's entry may read", {{kUser, 5, kAnotherAccount}}, 5, false, FileStanding::PlainFile},
    {"another account's write masked off", {{kUser, 7, kAnotherAccount}}, 5, false, FileStanding::PlainFile},
    {"a shared group's entry may write", {{kGroup, 7, 100}}, 7, false, FileStanding::AnotherAccount},
    {"another account's entry may write a sticky folder on the way",
     {{kUser, 7, kAnotherAccount}},
     7,
     true,
     FileStanding::PlainFile},
};

void PrintTo(const AclCase& row, std::ostream* out)
{
    *out << row.what;
}

// An access list in the kernel's form.
std::vector<unsigned char> RawAcl(const std::vector<AclEntry>& entries)
{
    std::vector<unsigned char> raw = {2, 0, 0, 0};
    for (const AclEntry& entry : entries)
        for (const auto& [value, bytes] : {std::pair<std::uint32_t, int>{entry.tag, 2}, {entry.permissions, 2}, {entry.id, 4}})
            for (int byte = 0; byte < bytes; ++byte)
                raw.push_back(static_cast<unsigned char>(value >> (8 * byte)));
    return raw;
}

class AccessList : public ::testing::TestWithParam<AclCase> {};

TEST_P(AccessList, CountsAsTheModeBitsDo)
{
    const testsupport::TemporaryFolder folder;
    const fs::path shared = folder.Path() / "shared";
    fs::create_directory(shared);
    Write(shared / "a");
    fs::create_symlink(shared / "a", folder.Path() / "x");
    std::vector<AclEntry> entries = {{kUserObj, 7, kNoId}};
    for (const AclEntry& entry : GetParam().named)
        if (entry.tag == kUser)
            entries.push_back(entry);
    entries.push_back({kGroupObj, 5, kNoId});
    for (const AclEntry& entry : GetParam().named)
        if (entry.tag == kGroup)
            entries.push_back(entry);
    entries.push_back({kMask, GetParam().mask, kNoId});
    entries.push_back({kOther, 5, kNoId});
    const std::vector<unsigned char> raw = RawAcl(entries);
    if (setxattr(shared.c_str(), "system.posix_acl_access", raw.data(), raw.size(), 0) != 0)
        GTEST_SKIP() << "this filesystem takes no access list: " << std::strerror(errno);
    if (GetParam().sticky)
        fs::permissions(shared, fs::perms::sticky_bit, fs::perm_options::add);
    const platform::FileCheck check = platform::CheckFile((folder.Path() / "x").string());
    EXPECT_EQ(check.standing, GetParam().standing) << platform::DescribeStanding(check);
    // The folder the file itself is created in is judged sticky or not.
    if (GetParam().sticky) {
        EXPECT_EQ(platform::ClaimFile((shared / "log.txt").string()).standing, FileStanding::AnotherAccount);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, AccessList, ::testing::ValuesIn(kAcls));

// A folder the walk creates under one whose default access list hands
// another account write gets that entry, but masked by the folder's own
// mode (0755 at most): the account may not add, remove or rename names in
// it, and the folder is judged the user's own. (What it hands on to files
// a library creates there later lets that account write their bytes, not
// swap their names.)
TEST(AccessList, HandedDownByADefaultListGivesNoOtherAccountWriteInAFolderCreated)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "trying the folder as another account needs root";
    const testsupport::TemporaryFolder folder;
    fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    const fs::path parent = folder.Path() / "inheriting";
    fs::create_directory(parent);
    const std::vector<unsigned char> raw = RawAcl(
        {{kUserObj, 7, kNoId}, {kUser, 7, kAnotherAccount}, {kGroupObj, 5, kNoId}, {kMask, 7, kNoId}, {kOther, 5, kNoId}});
    if (setxattr(parent.c_str(), "system.posix_acl_default", raw.data(), raw.size(), 0) != 0)
        GTEST_SKIP() << "this filesystem takes no access list: " << std::strerror(errno);
    ASSERT_TRUE(platform::CreateDirectoryA((parent / "made").string().c_str()));
    EXPECT_GT(getxattr((parent / "made").c_str(), "system.posix_acl_access", nullptr, 0), 0)
        << "the default list was not handed down";
    EXPECT_EQ(platform::ClaimFile((parent / "made" / "log.txt").string()).standing, FileStanding::PlainFile);
    const pid_t child = fork();
    if (child == 0) {
        const bool refused = setgid(kAnotherAccount) == 0 && setuid(kAnotherAccount) == 0 &&
                             mkdir((parent / "made" / "theirs").c_str(), 0755) != 0 && errno == EACCES;
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another account could add a name";
    EXPECT_FALSE(fs::exists(parent / "made" / "theirs"));
}

// A group-writable folder is the user's alone only for the user's
// personal group; a shared group (`users`, another account's) lets its
// members write. Judged by an account with a personal group (base-passwd's
// daemon, 1:1) in a child process.
struct GroupCase {
    const char* what;
    gid_t primary;     // the group the account runs with
    gid_t folderGroup; // the group-writable folder's
    FileStanding standing;
    // The members the group database lists for the folder's group, when
    // the case gives it another list than the machine's: in a mount
    // namespace of the judging process alone, over /etc/group.
    const char* members = nullptr;
};

const GroupCase kGroups[] = {
    {"the user's personal group", 1, 1, FileStanding::PlainFile},
    {"the shared group users, running with it", 100, 100, FileStanding::AnotherAccount},
    {"another account's personal group, running with it", 2, 2, FileStanding::AnotherAccount},
    {"the user's group by its name, listing another account too", 1, 1, FileStanding::AnotherAccount, "daemon,nobody"},
    {"the user's group by its name, listing another account alone", 1, 1, FileStanding::AnotherAccount, "nobody"},
    {"the user's group by its name, listing the user alone", 1, 1, FileStanding::PlainFile, "daemon"},
};

constexpr int kCouldNotBecomeTheAccount = 100, kNoGroupDatabaseOfItsOwn = 101;

// /etc/group with the group's member list replaced, seen by this process
// alone (a mount namespace of its own); false where that cannot be made.
bool ListMembers(gid_t group, const std::string& members, const fs::path& scratch)
{
    std::ifstream original("/etc/group");
    std::string text;
    for (std::string line; std::getline(original, line);) {
        const std::size_t third = line.find(':', line.find(':', line.find(':') + 1) + 1);
        if (third != std::string::npos && line.substr(line.find(':', line.find(':') + 1) + 1,
                                                      third - line.find(':', line.find(':') + 1) - 1) ==
                                              std::to_string(group))
            line = line.substr(0, third + 1) + members;
        text += line + "\n";
    }
    const fs::path replaced = scratch / "etc-group";
    std::ofstream(replaced) << text;
    chmod(replaced.c_str(), 0644);
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount(replaced.c_str(), "/etc/group", nullptr, MS_BIND, nullptr) == 0;
}

void PrintTo(const GroupCase& row, std::ostream* out)
{
    *out << row.what;
}

class GroupWritable : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupWritable, IsTheUsersOnlyForThePersonalGroup)
{
    constexpr uid_t kDaemon = 1;
    if (geteuid() != 0)
        GTEST_SKIP() << "running as another account needs root";
    const testsupport::TemporaryFolder folder;
    const fs::path group = folder.Path() / "group";
    fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    fs::create_directory(group);
    ASSERT_EQ(chown(group.c_str(), kDaemon, GetParam().folderGroup), 0);
    ASSERT_EQ(chmod(group.c_str(), 0775), 0);
    Write(group / "x");
    ASSERT_EQ(chown((group / "x").c_str(), kDaemon, GetParam().primary), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (GetParam().members != nullptr && !ListMembers(GetParam().folderGroup, GetParam().members, folder.Path()))
            _exit(kNoGroupDatabaseOfItsOwn);
        if (setgroups(0, nullptr) != 0 || setresgid(GetParam().primary, GetParam().primary, GetParam().primary) != 0 ||
            setresuid(kDaemon, kDaemon, kDaemon) != 0)
            _exit(kCouldNotBecomeTheAccount);
        _exit(static_cast<int>(platform::CheckFile((group / "x").string()).standing));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoGroupDatabaseOfItsOwn)
        GTEST_SKIP() << "no mount namespace to give the group another member list in";
    ASSERT_NE(WEXITSTATUS(status), kCouldNotBecomeTheAccount) << "could not become the account";
    EXPECT_EQ(static_cast<FileStanding>(WEXITSTATUS(status)), GetParam().standing);
}

INSTANTIATE_TEST_SUITE_P(Rows, GroupWritable, ::testing::ValuesIn(kGroups));

// A name missing in a folder reached through the user's own link is
// missing; only where the path's own last name is the link is it a link to
// nothing.
TEST(Standing, MissingBehindTheUsersLinkToAFolderIsMissing)
{
    const testsupport::TemporaryFolder folder;
    fs::create_directory(folder.Path() / "real");
    fs::create_directory_symlink(folder.Path() / "real", folder.Path() / "d");
    const platform::FileCheck missing = platform::CheckFile((folder.Path() / "d" / "x").string());
    EXPECT_EQ(missing.standing, FileStanding::Absent) << platform::DescribeStanding(missing);
    EXPECT_EQ(platform::DescribeStanding(missing).rfind("missing", 0), 0u) << platform::DescribeStanding(missing);

    fs::create_symlink(folder.Path() / "real" / "gone", folder.Path() / "real" / "y");
    const platform::FileCheck dangling = platform::CheckFile((folder.Path() / "d" / "y").string());
    EXPECT_EQ(dangling.standing, FileStanding::DanglingLink) << platform::DescribeStanding(dangling);
}

// Claiming never creates a folder on the way: a folder that is not there,
// or another account's object where one should be, leaves the file
// unclaimed, and nothing is made.
TEST(ClaimFile, MakesNothingWhereItsFolderIsNotThere)
{
    const testsupport::TemporaryFolder folder;
    const platform::ClaimedFile claimed = platform::ClaimFileForLibrary((folder.Path() / "gone" / "log.txt").string());
    EXPECT_EQ(claimed.check.standing, FileStanding::Absent) << claimed.check.reason;
    EXPECT_FALSE(fs::exists(folder.Path() / "gone"));

    const fs::path shared = folder.Path() / "shared";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    ASSERT_EQ(mkfifo((shared / "d").c_str(), 0666), 0);
    if (!Give(shared / "d"))
        GTEST_SKIP() << "another account's FIFO needs root to make";
    const platform::ClaimedFile theirs = platform::ClaimFileForLibrary((shared / "d" / "log.txt").string());
    EXPECT_EQ(theirs.check.standing, FileStanding::AnotherAccount) << theirs.check.reason;
}

// The name handed to the library: the path itself, whose every step was
// judged; for a folder whose name holds a backslash (which the library's
// rollover takes for a separator) the folder held open under /proc; none
// for a file whose own name holds one, which is then not created.
TEST(ClaimFile, HandsOverANameThatStaysThisFile)
{
    const testsupport::TemporaryFolder folder;
    const fs::path plain = folder.Path() / "logs" / "log.txt";
    fs::create_directory(plain.parent_path());
    const platform::ClaimedFile claimed = platform::ClaimFileForLibrary(plain.string());
    EXPECT_TRUE(claimed.check.IsPlainFile()) << claimed.check.reason;
    EXPECT_EQ(claimed.name, plain.string());

    const fs::path slashed = folder.Path() / "a\\b" / "log.txt";
    fs::create_directory(slashed.parent_path());
    const platform::ClaimedFile pinned = platform::ClaimFileForLibrary(slashed.string());
    ASSERT_TRUE(pinned.check.IsPlainFile()) << pinned.check.reason;
    EXPECT_EQ(pinned.name.rfind("/proc/self/fd/", 0), 0u) << pinned.name;
    EXPECT_EQ(pinned.name.find('\\'), std::string::npos) << pinned.name;
    EXPECT_TRUE(fs::equivalent(pinned.name, slashed)) << pinned.name;

    const platform::ClaimedFile refused = platform::ClaimFileForLibrary((folder.Path() / "logs" / "a\\b.txt").string());
    EXPECT_EQ(refused.check.standing, FileStanding::OtherError) << refused.check.reason;
    EXPECT_FALSE(fs::exists(folder.Path() / "logs" / "a\\b.txt"));
}

// Folders are made by the judged walk: in the folder it judged, through the
// user's own link, never through another account's, and never open to
// others whatever the umask.
struct CreationCase {
    const char* what;
    // Makes what the new folder "new" is to be made through (folder/"at"),
    // and gives where it would land; nothing when the case needs root.
    std::optional<fs::path> (*arrange)(const fs::path& folder);
    bool created;
};

void PrintTo(const CreationCase& row, std::ostream* out)
{
    *out << row.what;
}

const CreationCase kCreations[] = {
    {"in the user's folder",
     [](const fs::path& f) -> std::optional<fs::path> {
         fs::create_directory(f / "at");
         return f / "at";
     },
     true},
    {"through the user's link to a folder of theirs",
     [](const fs::path& f) -> std::optional<fs::path> {
         fs::create_directory(f / "target");
         fs::create_directory_symlink(f / "target", f / "at");
         return f / "target";
     },
     true},
    {"in a sticky folder everyone may write",
     [](const fs::path& f) -> std::optional<fs::path> {
         fs::create_directory(f / "at");
         fs::permissions(f / "at", fs::perms::all | fs::perms::sticky_bit);
         return f / "at";
     },
     true},
    {"in a folder everyone may write",
     [](const fs::path& f) -> std::optional<fs::path> {
         fs::create_directory(f / "at");
         fs::permissions(f / "at", fs::perms::all);
         return f / "at";
     },
     false},
    {"through another account's link in a sticky folder everyone may write, to a private folder of the user's",
     [](const fs::path& f) -> std::optional<fs::path> {
         fs::create_directory(f / "shared");
         fs::permissions(f / "shared", fs::perms::all | fs::perms::sticky_bit);
         fs::create_directory(f / "private");
         fs::permissions(f / "private", fs::perms::owner_all);
         fs::create_directory_symlink(f / "private", f / "shared" / "k");
         fs::create_directory_symlink(f / "shared" / "k", f / "at");
         if (!Give(f / "shared" / "k"))
             return std::nullopt;
         return f / "private";
     },
     false},
};

class Creation : public ::testing::TestWithParam<CreationCase> {};

TEST_P(Creation, HappensOnlyWhereNoOtherAccountCouldHavePutTheWay)
{
    const testsupport::TemporaryFolder folder;
    const std::optional<fs::path> lands = GetParam().arrange(folder.Path());
    if (!lands)
        GTEST_SKIP() << "another account's objects need root to make";
    const mode_t previous = umask(0);
    const bool created = platform::CreateDirectoryA((folder.Path() / "at" / "new").string().c_str());
    umask(previous);
    EXPECT_EQ(created, GetParam().created);
    EXPECT_EQ(fs::is_directory(*lands / "new"), GetParam().created);
    if (GetParam().created) {
        EXPECT_EQ(fs::status(*lands / "new").permissions() & (fs::perms::group_write | fs::perms::others_write),
                  fs::perms::none);
        // Made once: a second time the folder is there.
        EXPECT_FALSE(platform::CreateDirectoryA((folder.Path() / "at" / "new").string().c_str()));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Creation, ::testing::ValuesIn(kCreations));

// A library to load runs as the user: refused when another account owns it
// or may change its bytes, whoever owns the folder.
struct LoadCase {
    const char* what;
    bool (*arrange)(const fs::path& library);
    FileStanding standing;
};

void PrintTo(const LoadCase& row, std::ostream* out)
{
    *out << row.what;
}

const LoadCase kLoads[] = {
    {"the user's, 0755", [](const fs::path& l) { return chmod(l.c_str(), 0755) == 0; }, FileStanding::PlainFile},
    {"the user's, everyone may write", [](const fs::path& l) { return chmod(l.c_str(), 0777) == 0; },
     FileStanding::AnotherAccount},
    {"the user's, the shared group users may write",
     [](const fs::path& l) { return geteuid() == 0 && chown(l.c_str(), 0, 100) == 0 && chmod(l.c_str(), 0775) == 0; },
     FileStanding::AnotherAccount},
    {"another account's, 0755", [](const fs::path& l) { return chmod(l.c_str(), 0755) == 0 && Give(l); },
     FileStanding::AnotherAccount},
    {"the user's second name of the user's file in the user's folder",
     [](const fs::path& l) { return link(l.c_str(), (l.parent_path() / "old.so").c_str()) == 0; },
     FileStanding::PlainFile},
    {"the user's, one name, in a sticky folder everyone may write",
     [](const fs::path& l) { return chmod(l.parent_path().c_str(), 01777) == 0; }, FileStanding::PlainFile},
    // Another account may have made this name, to pick which of the
    // user's files runs.
    {"a second name of the user's file in a sticky folder everyone may write",
     [](const fs::path& l) {
         return link(l.c_str(), (l.parent_path() / "old.so").c_str()) == 0 &&
                chmod(l.parent_path().c_str(), 01777) == 0;
     },
     FileStanding::AnotherAccount},
};

class Load : public ::testing::TestWithParam<LoadCase> {};

TEST_P(Load, IsRefusedWhenAnotherAccountCouldHaveWrittenIt)
{
    const testsupport::TemporaryFolder folder;
    const fs::path library = folder.Path() / "AppRun.so";
    Write(library);
    if (!GetParam().arrange(library))
        GTEST_SKIP() << "the case needs root";
    const platform::posix::Judged judged = platform::posix::OpenJudged(library.string(), {platform::Want::Load});
    EXPECT_EQ(judged.check.standing, GetParam().standing) << platform::DescribeStanding(judged.check);
    EXPECT_EQ(judged.object.IsOpen(), GetParam().standing == FileStanding::PlainFile);
}

INSTANTIATE_TEST_SUITE_P(Rows, Load, ::testing::ValuesIn(kLoads));

#endif

#if defined(_WIN32)

// Under Wine a file's security descriptor follows its Unix owner and mode
// (another Unix account's owner is Anonymous; others' write bits let
// Everyone change it), which the Unix side sets here: the Windows half's
// judgement as far as Wine can show it. Wine shows no links (a Unix link
// is what it leads to) and no folder others may only add to.
struct WineCase {
    const char* what;
    const char* onFolder; // the Unix command for the folder on the way, if any
    const char* onFile;   // the same for the file
    FileStanding standing;
};

void PrintTo(const WineCase& row, std::ostream* out)
{
    *out << row.what;
}

const WineCase kWineCases[] = {
    {"the user's folder and file", nullptr, nullptr, FileStanding::PlainFile},
    {"a folder on the way of another Unix account", "chown 65534:65534 {}", nullptr, FileStanding::AnotherAccount},
    {"a folder on the way everyone may write", "chmod 0777 {}", nullptr, FileStanding::AnotherAccount},
    // Wine shows a sticky folder everyone may write as one everyone may change.
    {"a sticky folder on the way everyone may write", "chmod 1777 {}", nullptr, FileStanding::AnotherAccount},
    // Wine shows no group bits.
    {"a folder on the way its group may write", "chmod 0775 {}", nullptr, FileStanding::PlainFile},
    {"a file of another Unix account", nullptr, "chown 65534:65534 {}", FileStanding::AnotherAccount},
};

class UnderWine : public ::testing::TestWithParam<WineCase> {
protected:
    void TearDown() override { testsupport::RunUnixOn("chown -R 0:0 {}", folder.Path()); }
    testsupport::TemporaryFolder folder;
};

TEST_P(UnderWine, WhatStandsAtTheNameIsJudgedByItsDescriptor)
{
    if (!testsupport::UnixPath(folder.Path()))
        GTEST_SKIP() << "no Unix side to set owners and modes with";
    const fs::path way = folder.Path() / "d";
    fs::create_directory(way);
    std::ofstream(way / "x") << "x";
    if (GetParam().onFolder != nullptr)
        ASSERT_TRUE(testsupport::RunUnixOn(GetParam().onFolder, way));
    if (GetParam().onFile != nullptr)
        ASSERT_TRUE(testsupport::RunUnixOn(GetParam().onFile, way / "x"));
    const platform::FileCheck check = platform::CheckFile((way / "x").string());
    EXPECT_EQ(check.standing, GetParam().standing) << platform::DescribeStanding(check);
}

INSTANTIATE_TEST_SUITE_P(Rows, UnderWine, ::testing::ValuesIn(kWineCases));

// Wine has no oplocks, so that the walk opens nothing for data before the
// name is judged, and asks never to wait for an oplock's holder, is not
// shown here; another Unix account's FIFO at the name held the test process
// under Wine before and after that change alike, so no row stands for it.

// What the walk creates, it creates in a folder no other account may
// change; a claimed file's own folder is one nobody else may write at all.
TEST(JudgedWalkUnderWine, CreatesNothingWhereAnotherAccountMayChangeTheWay)
{
    const testsupport::TemporaryFolder folder;
    if (!testsupport::UnixPath(folder.Path()))
        GTEST_SKIP() << "no Unix side to set owners and modes with";
    const fs::path open = folder.Path() / "open";
    fs::create_directory(open);
    ASSERT_TRUE(testsupport::RunUnixOn("chmod 0777 {}", open));
    EXPECT_EQ(platform::ClaimFile((open / "log.txt").string()).standing, FileStanding::AnotherAccount);
    EXPECT_FALSE(fs::exists(open / "log.txt"));
    EXPECT_FALSE(platform::CreateDirectoryA((open / "new").string().c_str()));
    EXPECT_FALSE(fs::exists(open / "new"));

    const fs::path own = folder.Path() / "own";
    fs::create_directory(own);
    EXPECT_EQ(platform::ClaimFile((own / "log.txt").string()).standing, FileStanding::PlainFile);
    EXPECT_TRUE(fs::is_regular_file(own / "log.txt"));
    EXPECT_TRUE(platform::CreateDirectoryA((own / "new").string().c_str()));
    EXPECT_FALSE(platform::CreateDirectoryA((own / "new").string().c_str()));
}

#endif

} // namespace
