// The hostile-files rows of this target alone, after the rows both targets
// hold (logging/HostileRows.h; the one body: StartCasesTest.cpp). Whatever
// stands there, the start reaches Run before its deadline, writes through
// no link, reads only regular files of bounded size, and leaves the files
// of others as they were. (The size limit, substitution and the launcher's
// own log file, each beside its legitimate neighbour: HandOverTest.cpp.)
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "StartHere.h"
#include "logging/HostileRows.h"
#include "support/TestEnvironment.h"

namespace loggingtest {

namespace hostile {

inline bool IsLinkTo(const fs::path& path, const fs::path& target)
{
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(path)) && fs::read_symlink(path, error) == target;
}

inline fs::path UserDirs(const NoWriteAccess& t) { return t.home.Path() / ".config" / "user-dirs.dirs"; }
inline fs::path DefaultLogFolder(const NoWriteAccess& t)
{
    return t.home.Path() / "Documents" / "Kestova" / "SystemLog";
}
// A home whose name carries a line break and what would follow it in a
// properties file.
inline fs::path OddHome(const NoWriteAccess& t)
{
    return t.home.Path() / ("h\nlog4j.appender.kAppender.File=" + (t.home.Path() / "victim.txt").string() + "\n#");
}

// The desktop's settings name another Documents folder; with them unread,
// the default one serves.
inline void MoveDocumentsAway(NoWriteAccess& t)
{
    t.UseDocuments("Elsewhere");
    fs::remove(UserDirs(t));
}

inline void ExpectDefaultDocumentsServed(const NoWriteAccess& t)
{
    t.ExpectGeneratedIn(DefaultLogFolder(t));
    EXPECT_FALSE(fs::exists(t.home.Path() / "Elsewhere" / "Kestova"));
}

} // namespace hostile

inline std::vector<HostileCase<HostileHere>> OwnHostileRows()
{
    using namespace hostile;
    return {
        {"DevZeroAsTheOverride", [](NoWriteAccess& t) { t.LinkToDevZero(t.Override()); },
         [](const NoWriteAccess& t) { t.ExpectNothingGenerated(); }},
        {"DevZeroAsTheDesktopSettings",
         [](NoWriteAccess& t) {
             MoveDocumentsAway(t);
             t.LinkToDevZero(UserDirs(t));
         },
         ExpectDefaultDocumentsServed},
        {"FifoAsTheDesktopSettings",
         [](NoWriteAccess& t) {
             MoveDocumentsAway(t);
             t.MakeFifo(UserDirs(t));
         },
         ExpectDefaultDocumentsServed},
        {"LinkToAPrivateFileAsThePropertiesFile",
         [](NoWriteAccess& t) {
             fs::create_directories(t.logFolder);
             fs::create_symlink(t.PrivateFile(), t.Properties());
             t.GiveToAnotherAccount(t.Properties());
         },
         [](const NoWriteAccess& t) {
             EXPECT_TRUE(IsLinkTo(t.Properties(), t.home.Path() / "private.txt"));
             t.ExpectOwnLog();
         }},
        {"LinkToNothingAsThePropertiesFile",
         [](NoWriteAccess& t) {
             fs::create_directories(t.logFolder);
             fs::create_symlink(t.home.Path() / "created.txt", t.Properties());
             t.GiveToAnotherAccount(t.Properties());
             t.MustNotAppear(t.home.Path() / "created.txt");
         },
         [](const NoWriteAccess& t) { t.ExpectOwnLog(); }},
        {"PropertiesFileTheUserMayWriteButNotRead",
         [](NoWriteAccess& t) {
             fs::create_directories(t.logFolder);
             std::ofstream(t.Properties()) << "an earlier start's file\r\n";
             fs::permissions(t.Properties(), fs::perms::owner_write);
         },
         [](const NoWriteAccess& t) { t.ExpectOwnLog(); }},
        {"ReadOnlyEarlierFileWithAContinuedLine",
         [](NoWriteAccess& t) {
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
         [](const NoWriteAccess& t) { t.ExpectComponentLogIn(t.home.Path() / "earlier.log"); }},
        // A value that names itself would have the library recurse until the
        // stack runs out: such an override counts, and configures nothing (the
        // neighbouring cases are in HandOverTest.cpp).
        {"OverrideWhoseValueRefersToItself",
         [](NoWriteAccess& t) {
             fs::create_directories(t.logFolder);
             std::ofstream(t.Override()) << "x=${y}\ny=${x}\nlog4j.rootLogger=${x}\n";
         },
         [](const NoWriteAccess& t) { t.ExpectNothingGenerated(); }},
        // The writer leaves a link in the file's place alone; the read-back
        // that follows a failed write must not trust it either: the neighbour's
        // file would name the log.
        {"LinkToANeighboursConfigurationAsThePropertiesFile",
         [](NoWriteAccess& t) {
             fs::create_directories(t.logFolder);
             const fs::path neighbours = t.home.Path() / "neighbour.ini";
             std::ofstream(neighbours) << "log4j.rootLogger=Info, n\nlog4j.appender.n=org.apache.log4j.FileAppender\n"
                                          "log4j.appender.n.File=" << (t.home.Path() / "victim.txt").string()
                                       << "\nlog4j.appender.n.layout=org.apache.log4j.SimpleLayout\n";
             fs::create_symlink(neighbours, t.Properties());
             t.MustNotAppear(t.home.Path() / "victim.txt");
         },
         [](const NoWriteAccess& t) { t.ExpectOwnLog(); }},
        // A line break in a folder's name is part of the name, not the start
        // of a property of its choosing.
        {"LineBreakInTheHomeFolderName",
         [](NoWriteAccess& t) {
             const fs::path odd = OddHome(t);
             fs::create_directories(odd / "Documents");
             testsupport::SetVariable("HOME", odd.string());
             t.MustNotAppear(t.home.Path() / "victim.txt");
         },
         [](const NoWriteAccess& t) {
             const fs::path own = OddHome(t) / "Documents" / "Kestova" / "SystemLog" / "KestovaLink";
             const std::vector<fs::path> logs = NoWriteAccess::Below(own);
             ASSERT_EQ(logs.size(), 1u);
             t.ExpectComponentLogIn(own / logs[0]);
         }},
        // The library appends to the log file the configuration names: a link
        // there would send the log into the link's target.
        {"LinkToAPrivateFileAsTheLogFile",
         [](NoWriteAccess& t) {
             fs::create_directories(t.OwnLogFolder());
             const fs::path target = t.PrivateFile();
             for (const std::string& date : testsupport::DatesAroundToday()) {
                 fs::create_symlink(target, t.OwnLogFolder() / OwnLogName(date));
                 t.GiveToAnotherAccount(t.OwnLogFolder() / OwnLogName(date));
             }
         },
         [](const NoWriteAccess&) {}},
        // Where an override's log lies is its own choice, through a link too.
        {"OverrideLoggingThroughALink",
         [](NoWriteAccess& t) {
             fs::create_directories(t.logFolder);
             fs::create_symlink(t.SharedLog(), t.home.Path() / "shared-link.log");
             std::ofstream(t.Override(), std::ios::binary) << OverrideText(ValueOf(t.home.Path() / "shared-link.log"));
         },
         [](const NoWriteAccess& t) { t.ExpectSharedLog(); }},
        {"WritingBeyondTheFileSizeLimit", [](NoWriteAccess&) {},
         [](const NoWriteAccess& t) {
             // Only part of the file could be written: the log could not be
             // written either, and nothing is configured.
             EXPECT_LE(fs::file_size(t.Properties()), 80u);
             EXPECT_EQ(NoWriteAccess::Below(t.OwnLogFolder()), std::vector<fs::path>{});
         },
         80},
    };
}

} // namespace loggingtest
