// Files that an unlucky user or a hostile neighbour puts where the bootstrap
// reads and writes: a link to a device, a FIFO, a huge override, a link to
// someone's private file, a file it may write but not read. Whatever stands
// there, the start reaches Run before its deadline, writes through no link,
// reads only regular files of bounded size, and leaves the files of others
// as they were. (The size limit, substitution and the launcher's own log
// file, each beside its legitimate neighbour: HandOverTest.cpp.)
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sys/stat.h>

#include "logging/HostileRows.h"
#include "logging/StartFixture.h"
#include "platform/TextFile.h"
#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

bool IsFifo(const fs::path& path)
{
    return fs::symlink_status(path).type() == fs::file_type::fifo;
}

bool IsLinkTo(const fs::path& path, const fs::path& target)
{
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(path)) && fs::read_symlink(path, error) == target;
}

class HostileFiles;
using HostileCase = loggingtest::HostileCase<HostileFiles>;

class HostileFiles : public loggingtest::NoWriteAccess, public ::testing::WithParamInterface<HostileCase> {
public:
    using NoWriteAccess::home;
    using NoWriteAccess::logFolder;
    using NoWriteAccess::UseDocuments;
    using NoWriteAccess::GiveToAnotherAccount;
    using NoWriteAccess::Override;
    using NoWriteAccess::Properties;
    using NoWriteAccess::SharedLog;

    fs::path UserDirs() const { return home.Path() / ".config" / "user-dirs.dirs"; }
    fs::path DefaultLogFolder() const { return home.Path() / "Documents" / "Kestova" / "SystemLog"; }
    // A home whose name carries a line break and what would follow it in
    // a properties file.
    fs::path OddHome() const
    {
        return home.Path() / ("h\nlog4j.appender.kAppender.File=" + (home.Path() / "victim.txt").string() + "\n#");
    }

    // A file of the launcher's user that the start has no business with.
    fs::path PrivateFile()
    {
        const fs::path path = home.Path() / "private.txt";
        std::ofstream(path, std::ios::binary) << "private notes\r\n";
        Keep(path);
        return path;
    }

    static void LinkToDevZero(const fs::path& path)
    {
        fs::create_directories(path.parent_path());
        fs::create_symlink("/dev/zero", path);
    }

    static void MakeFifo(const fs::path& path)
    {
        fs::create_directories(path.parent_path());
        ASSERT_EQ(mkfifo(path.c_str(), 0666), 0) << path;
    }

    static void ExpectDeviceLinkKept(const fs::path& path) { EXPECT_TRUE(IsLinkTo(path, "/dev/zero")); }
    static void ExpectFifoKept(const fs::path& path) { EXPECT_TRUE(IsFifo(path)); }

    // The file's bytes must be the same after the start.
    void Keep(const fs::path& path) { kept.emplace(path, std::string()); }
    void MustNotAppear(const fs::path& path) { absent.push_back(path); }

    // A working override that logs to SharedLog, padded with a comment to
    // the given size.
    void WriteOverride(const fs::path& path, std::size_t size = 0) const
    {
        fs::create_directories(path.parent_path());
        std::string text = "log4j.rootLogger=Info, shared\n"
                           "log4j.appender.shared=org.apache.log4j.FileAppender\n"
                           "log4j.appender.shared.File=" + SharedLog().string() + "\n"
                           "log4j.appender.shared.layout=org.apache.log4j.PatternLayout\n"
                           "log4j.appender.shared.layout.ConversionPattern=shared %p %m%n\n";
        if (size > text.size() + 2)
            text += "#" + std::string(size - text.size() - 2, 'x') + "\n";
        std::ofstream(path, std::ios::binary) << text;
    }

    void ExpectSharedLog() const
    {
        const std::string log = testsupport::ReadFile(SharedLog());
        EXPECT_EQ(log.rfind("shared INFO Run: ", 0), 0u) << log;
    }

    void ExpectNothingGenerated() const
    {
        EXPECT_FALSE(fs::exists(fs::symlink_status(Properties())));
        EXPECT_FALSE(fs::exists(logFolder / "KestovaLink"));
    }

    void ExpectGeneratedIn(const fs::path& folder) const
    {
        EXPECT_EQ(testsupport::LinesOf(testsupport::ReadFile(folder / "KestovaLink.ini")).size(), 7u) << folder;
    }

    // The log the start's own configuration sends Run's line to.
    void ExpectLoggedIn(const fs::path& logFile) const { ExpectOneInfoLine(logFile); }

    // Something stood in the properties file's place and was left alone:
    // the start logs all the same, from the text it would have written.
    void ExpectOwnLog() const
    {
        const std::vector<fs::path> logs = FilesIn(logFolder / "KestovaLink");
        ASSERT_EQ(logs.size(), 1u);
        ExpectLoggedIn(logs[0]);
    }

    std::vector<fs::path> FilesIn(const fs::path& folder) const
    {
        std::vector<fs::path> files;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(folder, ignored))
            files.push_back(entry.path());
        return files;
    }

    std::map<fs::path, std::string> kept;
    std::vector<fs::path> absent;
};

// The desktop's settings name another Documents folder; with them unread,
// the default one serves.
void MoveDocumentsAway(HostileFiles& t)
{
    t.UseDocuments("Elsewhere");
    fs::remove(t.UserDirs());
}

void ExpectDefaultDocumentsServed(const HostileFiles& t)
{
    t.ExpectGeneratedIn(t.DefaultLogFolder());
    EXPECT_FALSE(fs::exists(t.home.Path() / "Elsewhere" / "Kestova"));
}

// After the rows both targets hold (HostileRows.h), this target's own.
const std::vector<HostileCase> kHostileCases = loggingtest::HostileRows<HostileFiles>({
    {"DevZeroAsTheOverride", [](HostileFiles& t) { t.LinkToDevZero(t.Override()); },
     [](const HostileFiles& t) { t.ExpectNothingGenerated(); }},
    {"DevZeroAsTheDesktopSettings",
     [](HostileFiles& t) {
         MoveDocumentsAway(t);
         t.LinkToDevZero(t.UserDirs());
     },
     ExpectDefaultDocumentsServed},
    {"FifoAsTheDesktopSettings",
     [](HostileFiles& t) {
         MoveDocumentsAway(t);
         t.MakeFifo(t.UserDirs());
     },
     ExpectDefaultDocumentsServed},
    {"LinkToAPrivateFileAsThePropertiesFile",
     [](HostileFiles& t) {
         fs::create_directories(t.logFolder);
         fs::create_symlink(t.PrivateFile(), t.Properties());
         t.GiveToAnotherAccount(t.Properties());
     },
     [](const HostileFiles& t) {
         EXPECT_TRUE(IsLinkTo(t.Properties(), t.home.Path() / "private.txt"));
         t.ExpectOwnLog();
     }},
    {"LinkToNothingAsThePropertiesFile",
     [](HostileFiles& t) {
         fs::create_directories(t.logFolder);
         fs::create_symlink(t.home.Path() / "created.txt", t.Properties());
         t.GiveToAnotherAccount(t.Properties());
         t.MustNotAppear(t.home.Path() / "created.txt");
     },
     [](const HostileFiles& t) { t.ExpectOwnLog(); }},
    {"PropertiesFileTheUserMayWriteButNotRead",
     [](HostileFiles& t) {
         fs::create_directories(t.logFolder);
         std::ofstream(t.Properties()) << "an earlier start's file\r\n";
         fs::permissions(t.Properties(), fs::perms::owner_write);
     },
     [](const HostileFiles& t) {
         const std::vector<fs::path> logs = t.FilesIn(t.logFolder / "KestovaLink");
         ASSERT_EQ(logs.size(), 1u);
         t.ExpectLoggedIn(logs[0]);
     }},
    {"ReadOnlyEarlierFileWithAContinuedLine",
     [](HostileFiles& t) {
         fs::create_directories(t.logFolder);
         std::ofstream(t.Properties(), std::ios::binary)
             << "log4j.rootLogger = Info, \\\r\n"
                "    kAppender\r\n"
                "log4j.appender.kAppender = org.apache.log4j.FileAppender\r\n"
                "log4j.appender.kAppender.File : " << (t.home.Path() / "earlier.log").string() << "\r\n"
                "log4j.appender.kAppender.layout   org.apache.log4j.PatternLayout\r\n"
                "! the pattern the launcher writes\r\n"
                "log4j.appender.kAppender.layout.ConversionPattern = "
                "%d{yyyy-MM-dd HH:mm:ss} [%5p] \\\r\n"
                "\t%f(%L) %M - %m%n\r\n";
         fs::permissions(t.Properties(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         t.Keep(t.Properties());
     },
     [](const HostileFiles& t) { t.ExpectLoggedIn(t.home.Path() / "earlier.log"); }},
    // A value that names itself would have the library recurse until the
    // stack runs out: such an override counts, and configures nothing (the
    // neighbouring cases are in HandOverTest.cpp).
    {"OverrideWhoseValueRefersToItself",
     [](HostileFiles& t) {
         fs::create_directories(t.logFolder);
         std::ofstream(t.Override()) << "x=${y}\ny=${x}\nlog4j.rootLogger=${x}\n";
     },
     [](const HostileFiles& t) { t.ExpectNothingGenerated(); }},
    // The writer leaves a link in the file's place alone; the read-back
    // that follows a failed write must not trust it either: the neighbour's
    // file would name the log.
    {"LinkToANeighboursConfigurationAsThePropertiesFile",
     [](HostileFiles& t) {
         fs::create_directories(t.logFolder);
         const fs::path neighbours = t.home.Path() / "neighbour.ini";
         std::ofstream(neighbours) << "log4j.rootLogger=Info, n\nlog4j.appender.n=org.apache.log4j.FileAppender\n"
                                      "log4j.appender.n.File=" << (t.home.Path() / "victim.txt").string()
                                   << "\nlog4j.appender.n.layout=org.apache.log4j.SimpleLayout\n";
         fs::create_symlink(neighbours, t.Properties());
         t.MustNotAppear(t.home.Path() / "victim.txt");
     },
     [](const HostileFiles& t) { t.ExpectOwnLog(); }},
    // A line break in a folder's name is part of the name, not the start
    // of a property of its choosing.
    {"LineBreakInTheHomeFolderName",
     [](HostileFiles& t) {
         const fs::path odd = t.OddHome();
         fs::create_directories(odd / "Documents");
         testsupport::SetVariable("HOME", odd.string());
         t.MustNotAppear(t.home.Path() / "victim.txt");
     },
     [](const HostileFiles& t) {
         const std::vector<fs::path> logs =
             t.FilesIn(t.OddHome() / "Documents" / "Kestova" / "SystemLog" / "KestovaLink");
         ASSERT_EQ(logs.size(), 1u);
         t.ExpectLoggedIn(logs[0]);
     }},
    // The library appends to the log file the configuration names: a link
    // there would send the log into the link's target.
    {"LinkToAPrivateFileAsTheLogFile",
     [](HostileFiles& t) {
         const fs::path folder = t.logFolder / "KestovaLink";
         fs::create_directories(folder);
         const fs::path target = t.PrivateFile();
         for (const std::string& date : testsupport::DatesAroundToday()) {
             fs::create_symlink(target, folder / ("KestovaLink.1.0.0Log_" + date + ".txt"));
             t.GiveToAnotherAccount(folder / ("KestovaLink.1.0.0Log_" + date + ".txt"));
         }
     },
     [](const HostileFiles&) {}},
    // Where an override's log lies is its own choice, through a link too.
    {"OverrideLoggingThroughALink",
     [](HostileFiles& t) {
         t.WriteOverride(t.Override());
         fs::create_symlink(t.SharedLog(), t.home.Path() / "shared-link.log");
         std::string text = testsupport::ReadFile(t.Override());
         text.replace(text.find(t.SharedLog().string()), t.SharedLog().string().size(),
                      (t.home.Path() / "shared-link.log").string());
         std::ofstream(t.Override(), std::ios::binary | std::ios::trunc) << text;
     },
     [](const HostileFiles& t) { t.ExpectSharedLog(); }},
    {"WritingBeyondTheFileSizeLimit", [](HostileFiles&) {},
     [](const HostileFiles& t) {
         // Only part of the file could be written: the log could not be
         // written either, and nothing is configured.
         EXPECT_LE(fs::file_size(t.Properties()), 80u);
         EXPECT_EQ(t.FilesIn(t.logFolder / "KestovaLink"), std::vector<fs::path>{});
     },
     80},
});

TEST_P(HostileFiles, StartReachesRunAndLeavesOtherFilesAlone)
{
    GetParam().arrange(*this);
    HandOver();
    if (IsSkipped() || HasFatalFailure())
        return;
    for (auto& [path, bytes] : kept)
        bytes = testsupport::ReadFile(path);
    deadline = std::chrono::seconds(5);
    fileSizeLimit = GetParam().fileSizeLimit;
    const auto previous = std::signal(SIGXFSZ, fileSizeLimit ? SIG_IGN : SIG_DFL);
    const e2e::LaunchResult result = Start();
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 4u);
    EXPECT_TRUE(fs::exists(home.Path() / "run.txt"));
    for (const auto& [path, bytes] : kept)
        EXPECT_TRUE(testsupport::ReadFile(path) == bytes) << path << " was changed";
    for (const fs::path& path : absent)
        EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << path;
    GetParam().check(*this);
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileFiles, ::testing::ValuesIn(kHostileCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

} // namespace
