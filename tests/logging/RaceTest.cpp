// Another account racing the start: it may create entries in the log
// folders everyone may write (their sticky bit keeps it from the user's
// own entries), and it keeps putting a link to the user's private file, or
// a FIFO, wherever the start names a file. Over a few hundred starts none
// may write through its link or wait on its FIFO, whether the properties
// file is written whole or cut short by the file-size limit. A sticky
// folder further up is fine and the start logs; the log's own folder open
// to everyone is refused (the library creates the log's name again there
// at every rollover, unguarded) and the start goes on without the log.
// At a folder's name on the way (the Documents folder in a folder every
// account may add to, the program's own folder in a shared SystemLog) it
// keeps swapping a link to a folder of its own and a FIFO: no start
// creates or logs anything through the link or waits on the FIFO.
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "logging/StartFixture.h"

namespace {

namespace fs = std::filesystem;

struct RaceCase {
    const char* name;
    int starts;
    std::optional<unsigned long> fileSizeLimit;
    bool ownFolderOpen; // the log's own folder writable by everyone (sticky) too
};

void PrintTo(const RaceCase& raceCase, std::ostream* out)
{
    *out << raceCase.name;
}

class Racer : public loggingtest::NoWriteAccess, public ::testing::WithParamInterface<RaceCase> {
protected:
    static constexpr unsigned kRacer = 65534;

    // The racer's loop: at every name, a link to the victim or a FIFO, in
    // turn; its own entries it may remove, the user's it may not.
    [[noreturn]] static void Race(const std::vector<std::string>& names, const std::string& victim)
    {
        if (setgroups(0, nullptr) != 0 || setgid(kRacer) != 0 || setuid(kRacer) != 0)
            _exit(3);
        for (unsigned round = 0;; ++round)
            for (const std::string& name : names) {
                unlink(name.c_str());
                if (round % 2 == 0)
                    symlink(victim.c_str(), name.c_str());
                else
                    mkfifo(name.c_str(), 0666);
            }
    }

    void Stop(pid_t racer)
    {
        kill(racer, SIGKILL);
        int status = 0;
        waitpid(racer, &status, 0);
    }
};

TEST_P(Racer, NeverGetsAStartToWriteThroughItsLinkOrWaitOnItsFifo)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a racer under another account needs root to start";
    const fs::path systemLog = logFolder;
    const fs::path own = logFolder / "KestovaLink";
    fs::create_directories(own);
    const fs::path victim = home.Path() / "private.txt";
    std::ofstream(victim) << "private notes\n";
    HandOver();
    ASSERT_FALSE(HasFatalFailure());
    fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
    // The racer reaches the folders, may create entries in the two of the
    // log, and nothing else.
    for (fs::path folder = systemLog; folder != home.Path().parent_path(); folder = folder.parent_path())
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                                    fs::perms::group_read | fs::perms::others_read);
    fs::permissions(systemLog, fs::perms::all | fs::perms::sticky_bit);
    if (GetParam().ownFolderOpen)
        fs::permissions(own, fs::perms::all | fs::perms::sticky_bit);

    std::vector<std::string> names = {(systemLog / "KestovaLink.ini").string()};
    for (const std::string& date : testsupport::DatesAroundToday())
        names.push_back((own / ("KestovaLink.1.0.0Log_" + date + ".txt")).string());

    fileSizeLimit = GetParam().fileSizeLimit;
    deadline = std::chrono::seconds(20); // only turns a hang into a failure
    const auto previous = std::signal(SIGXFSZ, fileSizeLimit ? SIG_IGN : SIG_DFL);
    int timedOut = 0, wrongExit = 0, logged = 0;
    for (int start = 0; start < GetParam().starts; ++start) {
        // The day's log is gone before each start, so that each has the
        // moment where the name is free.
        for (const std::string& name : names)
            unlink(name.c_str());
        const pid_t racer = fork();
        ASSERT_GE(racer, 0);
        if (racer == 0)
            Race(names, victim.string());
        const e2e::LaunchResult result = Start();
        Stop(racer);
        timedOut += result.timedOut ? 1 : 0;
        wrongExit += result.exitCode != 4u ? 1 : 0;
        struct stat info {};
        const std::string today = names[2];
        logged += lstat(today.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == *user ? 1 : 0;
    }
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(timedOut, 0);
    EXPECT_EQ(wrongExit, 0);
    EXPECT_EQ(testsupport::ReadFile(victim), "private notes\n");
    // Not every start lost the race: the ordinary case still logs; an own
    // folder open to everyone never does.
    if (GetParam().ownFolderOpen) {
        EXPECT_EQ(logged, 0);
    } else if (!fileSizeLimit) {
        EXPECT_GT(logged, 0);
    }
    std::cout << "starts: " << GetParam().starts << ", of which logged in the user's own file: " << logged << "\n";
}

INSTANTIATE_TEST_SUITE_P(Races, Racer,
                         ::testing::Values(RaceCase{"WholeWrites", 300, std::nullopt, false},
                                           RaceCase{"WritesCutShortByTheFileSizeLimit", 150, 80, false},
                                           RaceCase{"OwnFolderOpenToEveryoneIsRefused", 100, std::nullopt, true}),
                         [](const ::testing::TestParamInfo<RaceCase>& info) { return info.param.name; });

// The racer's loop at a folder's name on the way: a link to its own folder
// and a FIFO, in turn. The user's folder, once the start made it there, it
// may not remove.
struct FolderRaceCase {
    const char* name;
    int starts;
    // The folder whose name is raced for, given the home and the log
    // folder; the folder above it is shared.
    fs::path (*raced)(const fs::path& home, const fs::path& logFolder);
    bool documents; // the user's settings name it as the Documents folder
};

void PrintTo(const FolderRaceCase& raceCase, std::ostream* out)
{
    *out << raceCase.name;
}

class FolderRacer : public loggingtest::NoWriteAccess, public ::testing::WithParamInterface<FolderRaceCase> {
protected:
    static constexpr unsigned kRacer = 65534;

    [[noreturn]] static void Race(const std::string& name, const std::string& theirs)
    {
        if (setgroups(0, nullptr) != 0 || setgid(kRacer) != 0 || setuid(kRacer) != 0)
            _exit(3);
        for (unsigned round = 0;; ++round) {
            unlink(name.c_str());
            if (round % 2 == 0)
                symlink(theirs.c_str(), name.c_str());
            else
                mkfifo(name.c_str(), 0666);
        }
    }
};

TEST_P(FolderRacer, NeverGetsAStartToCreateOrLogThroughItsLinkOrWaitOnItsFifo)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a racer under another account needs root to start";
    const fs::path raced = GetParam().raced(home.Path(), logFolder);
    const fs::path shared = raced.parent_path();
    fs::create_directories(shared);
    if (GetParam().documents)
        std::ofstream(home.Path() / ".config" / "user-dirs.dirs", std::ios::trunc)
            << "XDG_DOCUMENTS_DIR=\"" << raced.string() << "\"\n";
    const fs::path theirs = home.Path() / "theirs";
    fs::create_directories(theirs);
    HandOver();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(lchown(theirs.c_str(), kRacer, kRacer), 0);
    fs::permissions(theirs, fs::perms::all);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);

    deadline = std::chrono::seconds(20); // only turns a hang into a failure
    int timedOut = 0, wrongExit = 0, logged = 0;
    for (int start = 0; start < GetParam().starts; ++start) {
        // The name is free before each start: the user's folder a start
        // made there is gone again.
        std::error_code ignored;
        fs::remove_all(raced, ignored);
        const pid_t racer = fork();
        ASSERT_GE(racer, 0);
        if (racer == 0)
            Race(raced.string(), theirs.string());
        const e2e::LaunchResult result = Start();
        kill(racer, SIGKILL);
        int status = 0;
        waitpid(racer, &status, 0);
        timedOut += result.timedOut ? 1 : 0;
        wrongExit += result.exitCode != 4u ? 1 : 0;
        struct stat info {};
        logged += lstat(raced.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == *user ? 1 : 0;
    }

    EXPECT_EQ(timedOut, 0);
    EXPECT_EQ(wrongExit, 0);
    EXPECT_TRUE(fs::is_empty(theirs)) << "the start made or wrote something in the racer's folder";
    std::cout << "starts: " << GetParam().starts << ", of which made the user's own folder there: " << logged << "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Races, FolderRacer,
    ::testing::Values(FolderRaceCase{"DocumentsNameInASharedFolder", 100,
                                     [](const fs::path& home, const fs::path&) { return home / "shared" / "docs"; },
                                     true},
                      FolderRaceCase{"ProgramsFolderNameInASharedSystemLog", 100,
                                     [](const fs::path&, const fs::path& logs) { return logs / "KestovaLink"; }, false}),
    [](const ::testing::TestParamInfo<FolderRaceCase>& info) { return info.param.name; });

} // namespace
