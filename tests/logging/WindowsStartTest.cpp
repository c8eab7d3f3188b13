// The bootstrap of the Windows executable: in the user's Documents folder it
// creates the log folder and the program's folder and writes the properties
// file, with backslashes doubled in the log file's name and CR LF line ends;
// whatever stands in its way, the start goes on to Run and what was there
// is left as it was.
// (The fifty starts, the obstacles, the hostile files and the path limits
// are cases both targets share: StartCasesTest.cpp.)
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <windows.h>

#include "e2e/Launch.h"
#include "logging/WindowsStartFixture.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

using loggingtest::Below;
using loggingtest::MovedDocuments;
using loggingtest::WindowsBootstrap;

TEST_F(WindowsBootstrap, WritesThePropertiesFileInTheUsersDocuments)
{
    ExpectRunReached(Start());

    EXPECT_TRUE(fs::is_directory(logFolder / "KestovaLink"));
    const std::string text = testsupport::ReadFile(logFolder / "KestovaLink.ini");
    std::string escapedFolder;
    for (char c : logFolder.string() + "\\KestovaLink\\")
        escapedFolder += c == '\\' ? std::string("\\\\") : std::string(1, c);
    const std::regex expected(
        "log4j\\.rootLogger = Info, kAppender\r\n"
        "log4j\\.appender\\.kAppender = org\\.apache\\.log4j\\.RollingFileAppender\r\n"
        "log4j\\.appender\\.kAppender\\.MaxFileSize = 5MB\r\n"
        "log4j\\.appender\\.kAppender\\.MaxBackupIndex = 1\r\n"
        "log4j\\.appender\\.kAppender\\.File = " +
        std::regex_replace(escapedFolder, std::regex(R"([\\.^$|()\[\]{}*+?])"), R"(\$&)") +
        "KestovaLink\\.1\\.0\\.0Log_[0-9]{8}\\.txt\r\n"
        "log4j\\.appender\\.kAppender\\.layout = org\\.apache\\.log4j\\.PatternLayout\r\n"
        "log4j\\.appender\\.kAppender\\.layout\\.ConversionPattern = "
        "%d\\{yyyy-MM-dd HH:mm:ss\\} \\[%5p\\] %f\\(%L\\) %M - %m%n\r\n");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST_F(WindowsBootstrap, JapaneseDocumentsFolderKeepsTheTrailBytesSingle)
{
    // 表 and ソ end in byte 0x5C, which is no backslash there.
    const fs::path moved = scratch.Path() / L"文書表ソ";
    fs::create_directories(moved);
    const MovedDocuments setting(moved);
    ExpectRunReached(Start());

    const fs::path properties = moved / "Kestova" / "SystemLog" / "KestovaLink.ini";
    const std::vector<std::string> lines = testsupport::LinesOf(testsupport::ReadFile(properties));
    ASSERT_EQ(lines.size(), 7u);
    const std::string hyoSo = "\x95\x5C\x83\x5C";
    const std::string folderInLine =
        "\x95\xB6\x8F\x91" + hyoSo + "\\\\Kestova\\\\SystemLog\\\\KestovaLink\\\\KestovaLink.1.0.0Log_";
    EXPECT_NE(lines[4].find("\\\\" + folderInLine), std::string::npos) << lines[4];
    EXPECT_TRUE(fs::is_directory(moved / "Kestova" / "SystemLog" / "KestovaLink"));
    EXPECT_FALSE(fs::exists(logFolder / "KestovaLink.ini"));
}

TEST_F(WindowsBootstrap, MissingDocumentsFolderGivesWayToTheDefaultOne)
{
    // The setting names a folder that is gone (a removed drive, say): it is
    // not created there, and the default Documents folder serves.
    const fs::path gone = scratch.Path() / "gone" / "Documents";
    const MovedDocuments setting(gone);
    ExpectRunReached(Start());
    EXPECT_FALSE(fs::exists(scratch.Path() / "gone"));
    EXPECT_EQ(testsupport::LinesOf(testsupport::ReadFile(logFolder / "KestovaLink.ini")).size(), 7u);
}

TEST_F(WindowsBootstrap, LockedPropertiesFileIsKeptAndTheStartReachesRun)
{
    fs::create_directories(logFolder);
    const fs::path properties = logFolder / "KestovaLink.ini";
    const std::string earlier = "an earlier start's file\r\n";
    std::ofstream(properties, std::ios::binary) << earlier;
    {
        // Open elsewhere without sharing, as an editor or a backup may hold it.
        const HANDLE held = CreateFileW(properties.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        ExpectRunReached(Start());
        CloseHandle(held);
    }
    EXPECT_EQ(testsupport::ReadFile(properties), earlier);
}

// The start-up trace of the bootstrap's decisions, to a file whose name
// the ANSI code page cannot hold.
enum class TracedSetup { Nothing, Override, OverrideFolder, OwnLogFolder, Locked, SecondName };

struct TraceCase {
    const char* name;
    TracedSetup setup;
    std::vector<std::string> lines; // LOG stands for the log folder (UTF-8)
};

class TracedBootstrap : public WindowsBootstrap, public ::testing::WithParamInterface<TraceCase> {};

TEST_P(TracedBootstrap, SaysWhatItChose)
{
    fs::create_directories(logFolder);
    const fs::path properties = logFolder / "KestovaLink.ini";
    HANDLE held = INVALID_HANDLE_VALUE;
    if (GetParam().setup == TracedSetup::Override)
        std::ofstream(logFolder / "KDefault.ini") << "log4j.rootLogger=Info\n";
    if (GetParam().setup == TracedSetup::OverrideFolder)
        fs::create_directories(logFolder / "KDefault.ini");
    if (GetParam().setup == TracedSetup::OwnLogFolder)
        for (const std::string& date : testsupport::DatesAroundToday())
            fs::create_directories(logFolder / "KestovaLink" / ("KestovaLink.1.0.0Log_" + date + ".txt"));
    if (GetParam().setup == TracedSetup::SecondName) {
        std::ofstream(scratch.Path() / "backup.ini") << "a backup";
        ASSERT_TRUE(CreateHardLinkW(properties.c_str(), (scratch.Path() / "backup.ini").c_str(), nullptr));
    }
    if (GetParam().setup == TracedSetup::Locked) {
        std::ofstream(properties) << "held";
        held = CreateFileW(properties.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
    }
    const fs::path trace = scratch.Path() / u8"追跡 한.log";
    const std::u8string tracePath = trace.u8string();
    testsupport::SetVariable("KESTOVA_TRACE", std::string(tracePath.begin(), tracePath.end()));
    const auto result = Start();
    testsupport::UnsetVariable("KESTOVA_TRACE");
    if (held != INVALID_HANDLE_VALUE)
        CloseHandle(held);
    ExpectRunReached(result);

    const std::string text = testsupport::ReadFile(trace);
    const std::u8string log = logFolder.u8string();
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.rfind("KestovaLink: ", 0), 0u) << line;
        lines.push_back(line.substr(std::min(line.size(), std::string("KestovaLink: ").size())));
    }
    // Each expected line begins a line of the trace (the system's own error
    // text, in the system's language, may follow).
    for (std::string expected : GetParam().lines) {
        for (std::size_t at; (at = expected.find("LOG")) != std::string::npos;)
            expected.replace(at, 3, std::string(log.begin(), log.end()));
        const auto begins = [&expected](const std::string& line) { return line.rfind(expected, 0) == 0; };
        EXPECT_NE(std::find_if(lines.begin(), lines.end(), begins), lines.end()) << expected << "\nin:\n" << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, TracedBootstrap,
    ::testing::Values(
        // One start per outcome of the decision, and what the library was
        // given.
        TraceCase{"Generated", TracedSetup::Nothing,
                  {"log folder: LOG", "override: none", "properties file written: LOG\\KestovaLink.ini",
                   "configuration chosen: the launcher's own settings, as written to LOG\\KestovaLink.ini; its log "
                   "file LOG\\KestovaLink\\KestovaLink.1.0.0Log_",
                   "KestovaLog.dll: ", "liblog4cxx.dll: ", "logging library: Apache log4cxx 1.0.0",
                   "logging configured from the launcher's own settings, as written to LOG\\KestovaLink.ini",
                   "exit code: 2"}},
        TraceCase{"Override", TracedSetup::Override,
                  {"override found: LOG\\KDefault.ini",
                   "configuration chosen: the override LOG\\KDefault.ini, as the library reads it (",
                   "logging configured from the override LOG\\KDefault.ini"}},
        TraceCase{"OverrideAFolder", TracedSetup::OverrideFolder,
                  {"override found: LOG\\KDefault.ini",
                   "logging: LOG\\KDefault.ini: not a plain file (LOG\\KDefault.ini: a folder); the library gets no "
                   "settings",
                   "logging not configured"}},
        TraceCase{"OwnLogFileAFolder", TracedSetup::OwnLogFolder,
                  {"properties file written: LOG\\KestovaLink.ini",
                   "logging: LOG\\KestovaLink.ini: not used: its log file is not a plain file (",
                   "logging not configured"}},
        TraceCase{"Locked", TracedSetup::Locked,
                  {"properties file not written: LOG\\KestovaLink.ini: cannot be used (LOG\\KestovaLink.ini: "}},
        TraceCase{"SecondName", TracedSetup::SecondName,
                  {"properties file not written: LOG\\KestovaLink.ini: a file with a second name (a snapshot or "
                   "backup), left alone (LOG\\KestovaLink.ini)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A refusal that ends the start's logging is said where support staff can
// read it without the trace and without a window: the debug output, as one
// line naming the file and why. A start that uses what it chose says
// nothing there.
TEST_F(WindowsBootstrap, RefusalIsSaidInTheDebugOutput)
{
    const fs::path program = testsupport::ProgramFolder() / "KestovaLink.exe";
    fs::create_directories(logFolder / "KDefault.ini");
    const loggingtest::DebugOutput refused = loggingtest::RunUnderDebugger(program, L"--exit=2", scratch.Path());
    ASSERT_TRUE(refused.ended);
    EXPECT_EQ(refused.exitCode, 2u);
    const std::u8string path = (logFolder / "KDefault.ini").u8string();
    const std::string shown(path.begin(), path.end());
    EXPECT_EQ(refused.lines, std::vector<std::string>{"KestovaLink: logging: " + shown + ": not a plain file (" + shown +
                                                      ": a folder); the library gets no settings\r\n"});

    fs::remove_all(logFolder / "KDefault.ini");
    const loggingtest::DebugOutput used = loggingtest::RunUnderDebugger(program, L"--exit=2", scratch.Path());
    ASSERT_TRUE(used.ended);
    EXPECT_EQ(used.exitCode, 2u);
    EXPECT_EQ(used.lines, std::vector<std::string>{});
}

// The trace file refused for who could have put it there is said in the
// debug output, as the trace it would have been said in is that file; the
// user's own trace file is written and nothing is said.
TEST_F(WindowsBootstrap, RefusedTraceFileIsSaidInTheDebugOutput)
{
    const fs::path program = testsupport::ProgramFolder() / "KestovaLink.exe";
    const fs::path open = scratch.Path() / "open";
    fs::create_directories(open);
    if (!testsupport::RunUnixOn("chmod 0777 {}", open))
        GTEST_SKIP() << "no Unix side to open a folder to everyone with";
    const std::u8string path = (open / "trace.log").u8string();
    const std::string shown(path.begin(), path.end());
    loggingtest::DebugOutput refused;
    {
        const testsupport::ScopedVariable trace("KESTOVA_TRACE", (open / "trace.log").string());
        refused = loggingtest::RunUnderDebugger(program, L"--exit=2", scratch.Path());
    }
    ASSERT_TRUE(refused.ended);
    EXPECT_EQ(refused.exitCode, 2u);
    EXPECT_FALSE(fs::exists(open / "trace.log"));
    ASSERT_EQ(refused.lines.size(), 1u);
    EXPECT_EQ(refused.lines[0].rfind("KestovaLink: trace file not written: " + shown +
                                         ": refused: another account could have put it there (",
                                     0),
              0u)
        << refused.lines[0];

    loggingtest::DebugOutput used;
    {
        const testsupport::ScopedVariable trace("KESTOVA_TRACE", (scratch.Path() / "trace.log").string());
        used = loggingtest::RunUnderDebugger(program, L"--exit=2", scratch.Path());
    }
    ASSERT_TRUE(used.ended);
    EXPECT_EQ(used.lines, std::vector<std::string>{});
    EXPECT_TRUE(fs::is_regular_file(scratch.Path() / "trace.log"));
    testsupport::RunUnixOn("chmod 0755 {}", open);
}

// A path of fewer than 260 characters can still take more than 260 bytes in
// code page 932: the module path then comes back cut (under Wine without a
// terminator), and the start goes on without a name rather than read past
// the buffer or take the name of some other program.
TEST_F(WindowsBootstrap, ExecutableWhoseCodePagePathDoesNotFitGoesWithoutAName)
{
    const fs::path folder = scratch.Path() / std::wstring(125, L'\u8868'); // 表, two bytes each
    const fs::path program = folder / "KestovaLink.exe";
    ASSERT_LT(program.wstring().size(), 260u);
    ASSERT_GT(program.wstring().size() + 125, 260u);
    InstallCopy(folder);
    // A Documents folder of its own, so that nothing else's files are met.
    const fs::path moved = scratch.Path() / "docs";
    fs::create_directories(moved);
    const MovedDocuments setting(moved);
    ExpectRunReached(Start(program));
    // The properties file and the log file it names, claimed for the
    // library, both without a name.
    std::vector<fs::path> below = Below(moved / "Kestova" / "SystemLog");
    std::sort(below.begin(), below.end());
    ASSERT_EQ(below.size(), 2u);
    EXPECT_EQ(below[1], fs::path(".ini"));
    EXPECT_EQ(below[0].wstring().rfind(L".1.0.0Log_", 0), 0u) << below[0];
}

} // namespace
