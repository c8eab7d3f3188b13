// The words the start tests of every target use for the log folder and what
// a start leaves in it: the files the start reads and writes, the small
// override the tests write, and what each check means. Written once for all
// fixtures; a fixture gives its log folder (`logFolder`), the folder of the
// test's own files (`TestFolder()`), the program's file name
// (`ProgramFileName()`), what Run returns in its starts (`kRunResult`, given
// as --exit=N) and the line end the library writes (`kLineEnd`). Every
// fixture's starts load a component that logs its Run line through the
// launcher's library.
#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/TestEnvironment.h"

namespace loggingtest {

// A path as a properties file's value names it: UTF-8 with forward
// slashes, which the library takes on every target (a backslash there
// escapes the next byte).
inline std::string ValueOf(const std::filesystem::path& path)
{
    const std::u8string text = path.generic_u8string();
    return {text.begin(), text.end()};
}

// The small override of the tests: the root logger at Info into one file
// appender, logFile, each line "shared LEVEL message"; extra lines after.
inline std::string OverrideText(const std::string& logFile, const std::string& extra = "")
{
    return "log4j.rootLogger=Info, shared\n"
           "log4j.appender.shared=org.apache.log4j.FileAppender\n"
           "log4j.appender.shared.File=" + logFile + "\n"
           "log4j.appender.shared.layout=org.apache.log4j.PatternLayout\n"
           "log4j.appender.shared.layout.ConversionPattern=shared %p %m%n\n" + extra;
}

// The name of the log file a start of KestovaLink logs into on that date.
inline std::string OwnLogName(const std::string& date)
{
    return "KestovaLink.1.0.0Log_" + date + ".txt";
}

template <class Fixture>
class LogFolderWords {
public:
    // The files the start reads and writes, and the log of the override the
    // tests write.
    std::filesystem::path Override() const { return Self().logFolder / "KDefault.ini"; }
    std::filesystem::path Properties() const { return Self().logFolder / "KestovaLink.ini"; }
    std::filesystem::path OwnLogFolder() const { return Self().logFolder / "KestovaLink"; }
    std::filesystem::path SharedLog() const { return Self().TestFolder() / "shared.log"; }

    // The small override, logging to SharedLog, at that path.
    void WriteOverride(const std::filesystem::path& path) const
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << OverrideText(ValueOf(SharedLog()));
    }
    void WriteOverride() const { WriteOverride(Override()); }

    // A file of the launcher's user that the start has no business with;
    // kept.
    std::filesystem::path PrivateFile()
    {
        const std::filesystem::path path = Self().TestFolder() / "private.txt";
        std::ofstream(path, std::ios::binary) << "private notes\r\n";
        Keep(path);
        return path;
    }

    // Files whose bytes must be the same after the start (read when the
    // start is about to begin), and names that must not appear.
    void Keep(const std::filesystem::path& path) { kept.emplace(path, std::string()); }
    void MustNotAppear(const std::filesystem::path& path) { absent.push_back(path); }
    void RememberKept()
    {
        for (auto& [path, bytes] : kept)
            bytes = testsupport::ReadFile(path);
    }
    void ExpectKeptAndAbsent() const
    {
        for (const auto& [path, bytes] : kept)
            EXPECT_TRUE(testsupport::ReadFile(path) == bytes) << path << " was changed";
        for (const std::filesystem::path& path : absent)
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path))) << path;
    }

    // The start wrote no properties file and made no folder of its own log.
    void ExpectNothingGenerated() const
    {
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Properties())));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(OwnLogFolder())));
    }

    // The override configured the library: its log holds the component's
    // one line, as the override's layout lays it out.
    void ExpectSharedLog() const
    {
        ASSERT_TRUE(std::filesystem::exists(SharedLog()));
        const std::string log = testsupport::ReadFile(SharedLog());
        EXPECT_TRUE(std::regex_match(log, std::regex("shared INFO " + RunLine()))) << log;
    }

    // The start's own configuration configured the library: the log file
    // holds the component's one line, as the own layout lays it out, and
    // nothing of what it logs at Debug. (The library's %f gives the source
    // file's name natively, the path the build gave the compiler on
    // Windows.)
    void ExpectComponentLogIn(const std::filesystem::path& logFile) const
    {
        const std::string log = Fixture::ReadAnyLength(logFile);
        static const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \[ INFO\] (samples/apprun/)?SampleLogLog4cxx\.cpp)"
                                     R"(\(\d+\) LogRunCalled - )" + RunLine());
        EXPECT_TRUE(std::regex_match(log, line)) << logFile << ": " << log;
    }

    // The start's own configuration configured the library, from the text
    // it writes (whether or not the file could be written): its own log
    // folder holds one file, of the start's date, holding what the
    // component logged.
    void ExpectOwnLog() const
    {
        const std::vector<std::filesystem::path> logs = Fixture::Below(OwnLogFolder());
        ASSERT_EQ(logs.size(), 1u);
        const std::vector<std::string> dates = testsupport::DatesAroundToday();
        EXPECT_TRUE(std::any_of(dates.begin(), dates.end(), [&](const std::string& date) {
            return logs[0] == std::filesystem::path(OwnLogName(date));
        })) << logs[0];
        ExpectComponentLogIn(OwnLogFolder() / logs[0]);
    }

    // The properties file the start wrote: its seven lines, whole.
    void ExpectGeneratedIn(const std::filesystem::path& folder) const
    {
        EXPECT_EQ(testsupport::LinesOf(Fixture::ReadAnyLength(folder / "KestovaLink.ini")).size(), 7u) << folder;
    }

    std::map<std::filesystem::path, std::string> kept;
    std::vector<std::filesystem::path> absent;

private:
    // The component's message for a start of the fixture's, as a pattern,
    // with its line end: the whole command line, which ends in the
    // program's name (quoted on Windows) and the start's argument, and the
    // show state the start gives.
    static std::string RunLine()
    {
        const std::string program = std::regex_replace(Fixture::ProgramFileName(), std::regex(R"(\.)"), R"(\.)");
        return "Run: .*" + program + "\"? --exit=" + std::to_string(Fixture::kRunResult) +
               R"( \(show state 10\))" + Fixture::kLineEnd;
    }

    const Fixture& Self() const { return static_cast<const Fixture&>(*this); }
};

} // namespace loggingtest
