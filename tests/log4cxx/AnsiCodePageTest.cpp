// liblog4cxx.dll with the text of a Japanese Windows: narrow paths and
// messages in the ANSI code page (932), wide messages, and Japanese text that
// APR hands over in UTF-8 (an environment variable substituted into the
// configuration). Runs where the ANSI code page is 932, as under the Wine
// wrapper (LANG=ja_JP.UTF-8).
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <log4cxx/file.h>
#include <log4cxx/logger.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/propertyconfigurator.h>

#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// 表ソ (trail byte 0x5C, a backslash), 日本語, half-width ｶﾅ (one byte each).
constexpr char kNarrow[] = "\x95\x5C\x83\x5C\x93\xFA\x96\x7B\x8C\xEA\xB6\xC5";
constexpr wchar_t kWide[] = L"\u8868\u30BD\u65E5\u672C\u8A9E\uFF76\uFF85";

// ASCII properties text with ${FOLDER} standing for the test's folder.
std::string Properties(const std::string& appender, const fs::path& folder)
{
    std::string text = "log4j.rootLogger=INFO, A\n"
                       "log4j.appender.A.layout=org.apache.log4j.PatternLayout\n"
                       "log4j.appender.A.layout.ConversionPattern=%m%n\n" + appender;
    const std::string marker = "${FOLDER}";
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker))
        text.replace(at, marker.size(), folder.generic_string());
    return text;
}

void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class AnsiCodePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (GetACP() != 932)
            GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 932";
    }
    void TearDown() override { log4cxx::LogManager::resetConfiguration(); }

    testsupport::TemporaryFolder folder_;
};

TEST_F(AnsiCodePage, NarrowAndWideMessagesReachTheLogWhole)
{
    const fs::path properties = folder_.Path() / "test.properties";
    WriteFile(properties, Properties("log4j.appender.A=org.apache.log4j.FileAppender\n"
                                     "log4j.appender.A.File=${FOLDER}/messages.log\n",
                                     folder_.Path()));
    log4cxx::PropertyConfigurator::configure(log4cxx::File(properties.wstring()));
    const auto logger = log4cxx::Logger::getLogger("kestova.test");

    LOG4CXX_INFO(logger, kNarrow);
    LOG4CXX_INFO(logger, kWide);

    const std::string line = std::string(kNarrow) + "\r\n";
    EXPECT_EQ(testsupport::ReadFile(folder_.Path() / "messages.log"), line + line);
}

TEST_F(AnsiCodePage, ConfiguresFromANarrowPath)
{
    const fs::path folder = folder_.Path() / kWide;
    fs::create_directory(folder);
    WriteFile(folder / "test.properties", Properties("log4j.appender.A=org.apache.log4j.FileAppender\n"
                                                     "log4j.appender.A.File=${FOLDER}/configured.log\n",
                                                     folder_.Path()));
    // The ASCII folder of the test, then the Japanese one in code page 932.
    const std::string narrowPath = folder_.Path().string() + "\\" + kNarrow + "\\test.properties";

    log4cxx::PropertyConfigurator::configure(log4cxx::File(narrowPath));
    LOG4CXX_INFO(log4cxx::Logger::getLogger("kestova.test"), "configured");

    EXPECT_EQ(testsupport::ReadFile(folder_.Path() / "configured.log"), "configured\r\n");
}

TEST_F(AnsiCodePage, EnvironmentVariableNamesAJapaneseLogFolder)
{
    const fs::path folder = folder_.Path() / kWide;
    const std::u8string utf8 = folder.u8string();
    testsupport::SetVariable("KESTOVA_TEST_LOG_FOLDER", std::string(utf8.begin(), utf8.end()));
    WriteFile(folder_.Path() / "test.properties",
              Properties("log4j.appender.A=org.apache.log4j.RollingFileAppender\n"
                         "log4j.appender.A.File=${KESTOVA_TEST_LOG_FOLDER}/test.log\n"
                         "log4j.appender.A.MaxFileSize=1KB\n"
                         "log4j.appender.A.MaxBackupIndex=1\n",
                         folder_.Path()));

    log4cxx::PropertyConfigurator::configure(log4cxx::File((folder_.Path() / "test.properties").wstring()));
    const auto logger = log4cxx::Logger::getLogger("kestova.test");
    for (int line = 10; line < 50; ++line)
        LOG4CXX_INFO(logger, "line " << line << " of the rollover test, padded");
    testsupport::UnsetVariable("KESTOVA_TEST_LOG_FOLDER");

    EXPECT_EQ(testsupport::ReadFile(folder / "test.log.1").rfind("line 10 ", 0), 0u);
    EXPECT_NE(testsupport::ReadFile(folder / "test.log").find("line 49 "), std::string::npos);
}

} // namespace
