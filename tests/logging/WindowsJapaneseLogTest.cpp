// Japanese names and text through the real library on Windows: a Documents
// folder of Japanese name holds the launcher's own log file, with the
// component's Japanese line whole in it; an administrator's override names
// a Japanese folder through a variable, as the library reads it, and the
// library rolls its log over in that folder. The log files are in the ANSI
// code page (932), as the library writes them.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

#include "e2e/Launch.h"
#include "logging/WindowsStartFixture.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// 表, ソ and 能 end in byte 0x5C, which is no backslash there.
const std::wstring kFolderName = L"文書表ソ";
const std::string kArgumentUtf8 = "\xE9\x80\xA3\xE5\x8B\x95\xE8\xA1\xA8\xE3\x82\xBD\xE8\x83\xBD"; // 連動表ソ能
const std::string kArgumentCp932 = "\x98\x41\x93\xAE\x95\x5C\x83\x5C\x94\x5C";

std::string Escaped(const std::string& text)
{
    return std::regex_replace(text, std::regex(R"([\\.^$|()\[\]{}*+?])"), R"(\$&)");
}

// The lines a file holds that the logging sample wrote for a start given
// the argument, as the library lays them out with the pattern given.
std::size_t RunLines(const std::string& log, const std::string& linePattern)
{
    const std::regex line(linePattern);
    return static_cast<std::size_t>(
        std::distance(std::sregex_iterator(log.begin(), log.end(), line), std::sregex_iterator()));
}

class JapaneseLog : public loggingtest::WindowsBootstrap {
protected:
    // The fixture's program (with its logging modules and the sample
    // component that logs through the launcher's library), with Documents
    // moved to a folder of Japanese name.
    void SetUp() override
    {
        WindowsBootstrap::SetUp();
        documentsHere = scratch.Path() / kFolderName;
        fs::create_directories(documentsHere);
        MoveDocuments(documentsHere);
    }

    void StartWith(const std::string& argument) const
    {
        e2e::LaunchRequest request;
        request.program = startedProgram;
        request.arguments = {argument, "--exit=2"};
        request.workingFolder = scratch.Path();
        ExpectRunReached(e2e::Launch(request));
    }

    fs::path LogFolderHere() const { return documentsHere / "Kestova" / "SystemLog"; }

    fs::path documentsHere;
};

TEST_F(JapaneseLog, DocumentsOfJapaneseNameHoldTheOwnLogWithTheComponentsLineWhole)
{
    StartWith(kArgumentUtf8);

    const fs::path ownFolder = LogFolderHere() / "KestovaLink";
    const std::vector<fs::path> logs = loggingtest::Below(ownFolder);
    ASSERT_EQ(logs.size(), 1u) << ownFolder;
    EXPECT_TRUE(std::regex_match(logs[0].string(), std::regex(R"(KestovaLink\.1\.0\.0Log_[0-9]{8}\.txt)")))
        << logs[0];
    const std::string log = testsupport::ReadFile(ownFolder / logs[0]);
    EXPECT_EQ(RunLines(log, R"([0-9: -]{19} \[ INFO\] [^\r\n]* - Run: [^\r\n]* )" + Escaped(kArgumentCp932) +
                                R"( --exit=2 \(show state 10\)\r\n)"),
              1u)
        << log;
    EXPECT_EQ(log.find(kArgumentUtf8), std::string::npos) << "UTF-8 in a code page 932 log:\n" << log;
    EXPECT_FALSE(fs::exists(logFolder / "KestovaLink.ini")) << "the default Documents folder was used";
}

// The library reads the override's own bytes as ISO-8859-1, so an
// administrator names a Japanese folder through a variable: its value
// reaches the library whole, the library makes the folder, and rolls over
// in it (1 KB and two backups here; each start logs one line of about
// 900 bytes, and the library rolls over before a line once the file has
// reached the size, so five starts make the log and both backups).
// Wine keeps sharing modes among its own processes only, so it cannot show
// what Windows does when another program holds the log open at a rollover
// (the rename fails there and the appender goes on in the same file).
TEST_F(JapaneseLog, OverrideNamesAJapaneseFolderThroughAVariableAndRollsOverThere)
{
    const fs::path japaneseLogs = scratch.Path() / L"ログ表ソ";
    const std::u8string folderUtf8 = japaneseLogs.u8string();
    const testsupport::ScopedVariable variable("KESTOVA_TEST_LOGS", std::string(folderUtf8.begin(), folderUtf8.end()));
    fs::create_directories(LogFolderHere());
    std::ofstream(LogFolderHere() / "KDefault.ini", std::ios::binary)
        << "log4j.rootLogger=Info, japanese\r\n"
           "log4j.appender.japanese=org.apache.log4j.RollingFileAppender\r\n"
           "log4j.appender.japanese.File=${KESTOVA_TEST_LOGS}/component.log\r\n"
           "log4j.appender.japanese.MaxFileSize=1KB\r\n"
           "log4j.appender.japanese.MaxBackupIndex=2\r\n"
           "log4j.appender.japanese.layout=org.apache.log4j.PatternLayout\r\n"
           "log4j.appender.japanese.layout.ConversionPattern=%m%n\r\n";

    std::string longArgument;
    for (int i = 0; i < 80; ++i)
        longArgument += kArgumentUtf8;
    for (int start = 0; start < 5; ++start)
        StartWith(longArgument);

    std::vector<fs::path> files = loggingtest::Below(japaneseLogs);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<fs::path>{"component.log", "component.log.1", "component.log.2"}));
    std::string longCp932;
    for (int i = 0; i < 80; ++i)
        longCp932 += kArgumentCp932;
    const std::string line = "Run: [^\r\n]* " + Escaped(longCp932) + R"( --exit=2 \(show state 10\)\r\n)";
    std::size_t lines = 0;
    for (const fs::path& file : files)
        lines += RunLines(testsupport::ReadFile(japaneseLogs / file), line);
    EXPECT_EQ(lines, 5u);
    EXPECT_TRUE(loggingtest::Below(LogFolderHere() / "KestovaLink").empty()) << "the own log was made too";
}

} // namespace
