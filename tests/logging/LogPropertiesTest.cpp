// The generated properties file: its path, its seven lines byte for byte,
// the escaping of the folder, the version and date texts.
#include <filesystem>
#include <gtest/gtest.h>

#include "fs/TestFolder.h"
#include "logging/FakeClock.h"
#include "logging/LogProperties.h"
#include "logging/OwnLogConfiguration.h"
#include "logging/PropertiesText.h"
#include "platform/Path.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

const std::string kSep(1, platform::kPathSeparator);

std::string Lines(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

std::string ExpectedFile(const std::string& escapedProgramFolder, const std::string& fileName)
{
    return Lines({"log4j.rootLogger = Info, kAppender",
                  "log4j.appender.kAppender = org.apache.log4j.RollingFileAppender",
                  "log4j.appender.kAppender.MaxFileSize = 5MB", "log4j.appender.kAppender.MaxBackupIndex = 1",
                  "log4j.appender.kAppender.File = " + escapedProgramFolder + fileName,
                  "log4j.appender.kAppender.layout = org.apache.log4j.PatternLayout",
                  "log4j.appender.kAppender.layout.ConversionPattern = %d{yyyy-MM-dd HH:mm:ss} [%5p] %f(%L) %M - "
                  "%m%n"});
}

// A test folder as the program sees it: ASCII, so the same on both targets.
std::string AnsiPath(const fs::path& path)
{
    return path.string();
}

struct VersionCase {
    LogVersion version;
    const char* text;
};

class Versions : public ::testing::TestWithParam<VersionCase> {};

TEST_P(Versions, ThreeNumbersAlwaysTheFourthWhenNotZero)
{
    EXPECT_EQ(VersionText(GetParam().version), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Texts, Versions,
                         ::testing::Values(VersionCase{{1, 0, 0, 0}, ".1.0.0"}, VersionCase{{1, 0, 0, 5}, ".1.0.0.5"},
                                           VersionCase{{0, 0, 0, 0}, ".0.0.0"},
                                           VersionCase{{1, 0, 0, -1}, ".1.0.0.-1"},
                                           VersionCase{{-2, 10, 2147483647, -2147483647 - 1},
                                                       ".-2.10.2147483647.-2147483648"}));

struct EscapeCase {
    std::string text;
    std::string escaped;
};

class Escaping : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(Escaping, DoublesEveryBackslashCharacterAndNothingElse)
{
    EXPECT_EQ(EscapeBackslashes(GetParam().text), GetParam().escaped);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Escaping,
    ::testing::Values(EscapeCase{"C:\\Users\\user\\", "C:\\\\Users\\\\user\\\\"}, EscapeCase{"/home/a/", "/home/a/"},
                      EscapeCase{"", ""}, EscapeCase{"\\\\srv", "\\\\\\\\srv"},
                      // 表 and ソ end in 0x5C: part of the character, kept single.
                      EscapeCase{"C:\\\x95\x5C\\\x83\x5C\\", "C:\\\\\x95\x5C\\\\\x83\x5C\\\\"},
                      EscapeCase{"\x95\x5C\x83\x5C", "\x95\x5C\x83\x5C"},
                      // A lead byte at the very end has no trail byte to protect.
                      EscapeCase{"a\x95", "a\x95"}, EscapeCase{"\\\x95", "\\\\\x95"}));

// A folder name whose characters read like the properties syntax: the
// file's text, read back as the library's reader reads it, still holds the
// seven settings, and the log file's value is the path named. A line break
// would otherwise end the value and start a property of the name's making
// (POSIX names may hold both line-break characters).
class NameReadBack : public ::testing::TestWithParam<const char*> {};

TEST_P(NameReadBack, GivesTheSevenSettingsAndTheLogFileNamed)
{
    OwnLogConfiguration configuration;
    configuration.logFolder = std::string("D") + kSep + GetParam() + kSep + "log4j.appender.kAppender.File=victim";
    configuration.programName = "Link";
    configuration.date = "20240315";
    const std::vector<std::string> lines = PropertiesLines(configuration);
    ASSERT_EQ(lines.size(), 7u);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    const std::vector<PropertiesEntry> entries = ParsePropertiesText(PropertiesFileText(lines));
    ASSERT_EQ(entries.size(), 7u) << PropertiesFileText(lines);
    EXPECT_EQ(entries[4].key, "log4j.appender.kAppender.File");
    EXPECT_EQ(entries[4].value, LogFile(configuration));
    EXPECT_EQ(entries[6].value, configuration.pattern);
}

INSTANTIATE_TEST_SUITE_P(Names, NameReadBack,
                         ::testing::Values("plain", "line\nfeed", "a\\b", "a\\\\b", "a\\", "${HOME}", "100%d", "# no comment",
                                           "line\nlog4j.rootLogger=Off", "carriage\rreturn",
                                           "carriage\rlog4j.rootLogger=Off", "both\r\nlog4j.rootLogger=Off"));

// A write with all that it tells about itself.
WrittenLogProperties Written(const char* name, const std::string& logFolder, const LogVersion& version)
{
    WrittenLogProperties written;
    WriteLogProperties(name, logFolder, version.major, version.minor, version.build, version.revision, &written);
    return written;
}

// The log folder is given relative to the test's own folder, so that the
// file's line 5 is text the test can write out: "System\Log" is one name
// on POSIX and two folders on Windows, and its backslash is doubled in the
// file either way, like each separator on Windows.
class PropertiesFile : public ::testing::Test {
protected:
    testsupport::TemporaryFolder home;
    const fstest::CurrentFolder inHome{AnsiPath(home.Path())};
    std::string logFolder = "System\\Log";
    void SetUp() override
    {
        fs::create_directories(logFolder);
        SetFakeToday(2024, 3, 15);
    }

    // The program folder as line 5 holds it.
    static std::string ProgramFolderInLine(const std::string& program)
    {
        const std::string separator = platform::kPathSeparator == '\\' ? "\\\\" : "/";
        return "System\\\\Log" + separator + program + separator;
    }
};

TEST_F(PropertiesFile, HoldsTheSevenLinesAndCreatesTheProgramFolder)
{
    const WrittenLogProperties written = Written("Link", logFolder, {1, 0, 0, 0});
    EXPECT_EQ(PropertiesPath(written.configuration), logFolder + kSep + "Link.ini");
    EXPECT_TRUE(fs::is_directory(fs::path(logFolder) / "Link"));
    EXPECT_EQ(testsupport::ReadFile(PropertiesPath(written.configuration)),
              ExpectedFile(ProgramFolderInLine("Link"), "Link.1.0.0Log_20240315.txt"));
    // What configures the library is what was written, and all of it was.
    EXPECT_TRUE(written.complete);
    EXPECT_EQ(written.text, testsupport::ReadFile(PropertiesPath(written.configuration)));
    EXPECT_EQ(WriteLogProperties("Link", logFolder, 1, 0, 0, 0), PropertiesPath(written.configuration));
}

TEST_F(PropertiesFile, DateHasFourDigitYearAndTwoDigitMonthAndDay)
{
    SetFakeToday(2025, 1, 5);
    const WrittenLogProperties written = Written("Link", logFolder, {1, 0, 0, 5});
    EXPECT_NE(testsupport::ReadFile(PropertiesPath(written.configuration)).find("Link.1.0.0.5Log_20250105.txt\r\n"),
              std::string::npos);
}

TEST_F(PropertiesFile, NameIsWrittenAsGivenAndTheOldFileIsReplaced)
{
    const std::string path = logFolder + kSep + "MixedCase.ini";
    {
        std::FILE* old = std::fopen(path.c_str(), "wb");
        const std::string junk(5000, 'x');
        std::fwrite(junk.data(), 1, junk.size(), old);
        std::fclose(old);
    }
    SetFakeToday(1999, 12, 31);
    Written("MixedCase", logFolder, {2, 1, 0, 0});
    EXPECT_EQ(testsupport::ReadFile(path),
              ExpectedFile(ProgramFolderInLine("MixedCase"), "MixedCase.2.1.0Log_19991231.txt"));
}

TEST_F(PropertiesFile, FileThatCannotBeOpenedStillGivesItsPath)
{
    fs::create_directories(fs::path(logFolder) / "Blocked.ini"); // a folder in its place
    std::string path;
    EXPECT_NO_THROW(path = WriteLogProperties("Blocked", logFolder, 1, 0, 0, 0));
    EXPECT_EQ(path, logFolder + kSep + "Blocked.ini");
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_FALSE(Written("Blocked", logFolder, {1, 0, 0, 0}).complete);
}

} // namespace
