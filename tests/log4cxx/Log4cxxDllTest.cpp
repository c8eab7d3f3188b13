// liblog4cxx.dll as the Windows builds carry it (KestovaDependencies.cmake),
// used from another module: configured from a properties file, logging,
// rolling over, and its exceptions caught here, which takes one GCC runtime
// in the process for both modules (KestovaGccRuntime.cmake).
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <log4cxx/file.h>
#include <log4cxx/helpers/exception.h>
#include <log4cxx/helpers/fileinputstream.h>
#include <log4cxx/logger.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/propertyconfigurator.h>

#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

class Log4cxxDll : public ::testing::Test {
protected:
    // The appenders close their files before the folder is removed.
    void TearDown() override { log4cxx::LogManager::resetConfiguration(); }

    // Configures the library from properties whose ${FOLDER} is this test's folder.
    void Configure(std::string properties)
    {
        const std::string marker = "${FOLDER}";
        for (auto at = properties.find(marker); at != std::string::npos; at = properties.find(marker))
            properties.replace(at, marker.size(), folder_.Path().generic_string());
        const fs::path file = folder_.Path() / "test.properties";
        std::ofstream(file, std::ios::binary) << properties;
        log4cxx::PropertyConfigurator::configure(log4cxx::File(file.wstring()));
    }

    testsupport::TemporaryFolder folder_;
};

TEST_F(Log4cxxDll, ConfiguresFromPropertiesLogsAndRollsOver)
{
    Configure("log4j.rootLogger=INFO, R\n"
              "log4j.appender.R=org.apache.log4j.RollingFileAppender\n"
              "log4j.appender.R.File=${FOLDER}/test.log\n"
              "log4j.appender.R.MaxFileSize=1KB\n"
              "log4j.appender.R.MaxBackupIndex=1\n"
              "log4j.appender.R.layout=org.apache.log4j.PatternLayout\n"
              "log4j.appender.R.layout.ConversionPattern=%m%n\n");
    const auto logger = log4cxx::Logger::getLogger("kestova.test");

    LOG4CXX_INFO(logger, "first line");
    EXPECT_EQ(testsupport::ReadFile(folder_.Path() / "test.log"), "first line\r\n");

    // 40 lines of 38 bytes: one rollover past 1 KB, nothing dropped.
    for (int line = 10; line < 50; ++line)
        LOG4CXX_INFO(logger, "line " << line << " of the rollover test, padded");
    const std::string backup = testsupport::ReadFile(folder_.Path() / "test.log.1");
    const std::string current = testsupport::ReadFile(folder_.Path() / "test.log");
    EXPECT_EQ(backup.rfind("first line\r\nline 10 ", 0), 0u) << backup;
    EXPECT_GE(backup.size(), 1024u);
    EXPECT_FALSE(current.empty());
    EXPECT_EQ(backup.size() + current.size(), 12 + 40 * 38u);
    EXPECT_NE(current.find("line 49 of the rollover test, padded\r\n"), std::string::npos) << current;
    EXPECT_FALSE(fs::exists(folder_.Path() / "test.log.2"));
}

TEST_F(Log4cxxDll, ItsExceptionsAreCaughtInTheCallingModule)
{
    const fs::path missing = folder_.Path() / "missing.txt";
    try {
        log4cxx::helpers::FileInputStream stream{log4cxx::File(missing.wstring())};
        FAIL() << "opening a missing file threw nothing";
    } catch (const log4cxx::helpers::IOException& error) {
        EXPECT_STRNE(error.what(), "");
    }
}

} // namespace
