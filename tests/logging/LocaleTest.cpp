// Only the generated branch sets the C runtime's locale (to the user's); the
// override leaves the process's locale as the runtime started it.
#include <clocale>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "logging/ConfigureLogging.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

class LocaleOfBranch : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(home.Path() / "Documents");
        testsupport::SetVariable("HOME", home.Path().string());
        testsupport::SetVariable("LC_ALL", "C.UTF-8");
        std::setlocale(LC_ALL, "C");
    }
    void TearDown() override
    {
        testsupport::SetVariable("HOME", savedHome);
        std::setlocale(LC_ALL, "C");
    }
    std::string savedHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    testsupport::TemporaryFolder home;
};

TEST_F(LocaleOfBranch, GeneratedConfigurationSetsTheUsersLocale)
{
    ConfigureLogging("Probe", 1, 0, 0, 0);
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C.UTF-8");
    EXPECT_TRUE(fs::exists(home.Path() / "Documents" / "Kestova" / "SystemLog" / "Probe.ini"));
}

TEST_F(LocaleOfBranch, OverrideLeavesTheLocaleAlone)
{
    const fs::path logFolder = home.Path() / "Documents" / "Kestova" / "SystemLog";
    fs::create_directories(logFolder);
    std::ofstream(logFolder / "KDefault.ini") << "log4j.rootLogger=Info\n";
    ConfigureLogging("Probe", 1, 0, 0, 0);
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
    EXPECT_FALSE(fs::exists(logFolder / "Probe.ini"));
}

} // namespace

#include "logging/StartFixture.h"

namespace {

// The character set is the environment's for the whole run, a plain C
// locale counting as UTF-8: Japanese text in the component's line and in
// the launcher's own Error line stays whole, and a log in a Japanese
// folder rolls over in that folder, with the override as with the
// generated file.
struct CharsetCase {
    const char* name;
    bool withOverride;
    bool withComponent; // without it, the launcher logs its Error line
    bool rollingOver;
};

void PrintTo(const CharsetCase& charsetCase, std::ostream* out)
{
    *out << charsetCase.name;
}

class CharsetOfTheRun : public loggingtest::Bootstrap, public ::testing::WithParamInterface<CharsetCase> {
protected:
    void SetUp() override
    {
        Bootstrap::SetUp();
        for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
            testsupport::UnsetVariable(variable);
    }
    void TearDown() override
    {
        testsupport::UnsetVariable("KESTOVA_TEST_LOGS");
        testsupport::SetVariable("LC_ALL", "C.UTF-8");
        Bootstrap::TearDown();
    }
};

TEST_P(CharsetOfTheRun, KeepsJapaneseTextAndRollsOverInPlace)
{
    const CharsetCase& row = GetParam();
    UseDocuments("書類");
    const fs::path installed = home.Path() / loggingtest::U8("プログラム");
    fs::create_directories(installed);
    fs::copy_file(testsupport::ProgramFolder() / "KestovaLink", installed / "KestovaLink");
    if (row.withComponent)
        fs::copy_file(testsupport::ProgramFolder() / "AppRun.so", installed / "AppRun.so");

    fs::path log;
    if (row.withOverride) {
        // The override names its folder through the environment, which the
        // library decodes with the C locale of the moment.
        const fs::path shared = home.Path() / loggingtest::U8("共有");
        fs::create_directories(shared);
        testsupport::SetVariable("KESTOVA_TEST_LOGS", shared.string());
        fs::create_directories(logFolder);
        std::ofstream(logFolder / "KDefault.ini") << "log4j.rootLogger=Info, shared\n"
                                                     "log4j.appender.shared=org.apache.log4j.RollingFileAppender\n"
                                                     "log4j.appender.shared.File=${KESTOVA_TEST_LOGS}/shared.log\n"
                                                     "log4j.appender.shared.MaxFileSize=1KB\n"
                                                     "log4j.appender.shared.MaxBackupIndex=1\n"
                                                     "log4j.appender.shared.layout=org.apache.log4j.PatternLayout\n"
                                                     "log4j.appender.shared.layout.ConversionPattern=%m%n\n";
        log = shared / "shared.log";
        if (row.rollingOver)
            std::ofstream(log, std::ios::binary) << std::string(2048, '.') << "\n";
    } else {
        log = logFolder / "KestovaLink" / ("KestovaLink.1.0.0Log_" + testsupport::DatesAroundToday()[1] + ".txt");
        if (row.rollingOver) {
            fs::create_directories(log.parent_path());
            std::ofstream(log, std::ios::binary) << std::string(5 * 1024 * 1024, '.') << "\n";
        }
    }

    const e2e::LaunchResult result = Start(installed / "KestovaLink");
    EXPECT_EQ(result.exitCode, row.withComponent ? 4u : 255u) << result.standardError;

    const std::string text = testsupport::ReadFile(log);
    EXPECT_NE(text.find(row.withComponent ? "Run: " : "AppRun could not be created"), std::string::npos) << text;
    EXPECT_NE(text.find("/プログラム/"), std::string::npos) << text;
    EXPECT_EQ(text.find('?'), std::string::npos) << text;
    if (row.rollingOver) {
        EXPECT_TRUE(fs::exists(log.string() + ".1")) << log;
    }
    for (const std::string& entry : loggingtest::Tree(home.Path()))
        EXPECT_EQ(entry.find('?'), std::string::npos) << "a name the C locale garbled: " << entry;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CharsetOfTheRun,
    ::testing::Values(CharsetCase{"GeneratedRunLine", false, true, false},
                      CharsetCase{"GeneratedErrorLine", false, false, false},
                      CharsetCase{"GeneratedRollover", false, true, true},
                      CharsetCase{"OverrideRunLine", true, true, false},
                      CharsetCase{"OverrideErrorLine", true, false, false},
                      CharsetCase{"OverrideRollover", true, true, true}),
    [](const ::testing::TestParamInfo<CharsetCase>& info) { return info.param.name; });

} // namespace
