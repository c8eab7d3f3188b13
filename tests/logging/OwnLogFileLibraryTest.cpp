// The launcher's own settings, handed to the real library: the file the
// library opens, and the backup it rolls over to, are the very paths named,
// whatever in them reads like the library's syntax.
#include <filesystem>
#include <gtest/gtest.h>

#include <log4cxx/fileappender.h>
#include <log4cxx/helpers/properties.h>
#include <log4cxx/helpers/transcoder.h>
#include <log4cxx/logger.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/propertyconfigurator.h>

#include "logging/OwnLogConfiguration.h"
#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// The launcher's own configuration, with a pattern of the message alone;
// the log file is given on its own.
OwnLogConfiguration Configuration(std::uint64_t rollSize = kOwnLogRollSize)
{
    OwnLogConfiguration configuration;
    configuration.pattern = "%m%n";
    configuration.rollSize = rollSize;
    return configuration;
}

std::string Same(const std::string& text)
{
    return text;
}

// Configures the library with the settings rendered for the log file and
// gives the file its appender ended up with.
std::string ConfigureAndName(const std::string& logFile, std::uint64_t rollSize = kOwnLogRollSize)
{
    log4cxx::LogManager::resetConfiguration();
    log4cxx::helpers::Properties properties;
    for (const auto& [key, value] : RenderLibrarySettings(Configuration(rollSize), logFile, Same)) {
        log4cxx::LogString k, v;
        log4cxx::helpers::Transcoder::decodeUTF8(key, k);
        log4cxx::helpers::Transcoder::decodeUTF8(value, v);
        properties.setProperty(k, v);
    }
    log4cxx::PropertyConfigurator::configure(properties);
    const auto appender =
        log4cxx::cast<log4cxx::FileAppender>(log4cxx::Logger::getRootLogger()->getAppender(LOG4CXX_STR("kAppender")));
    if (!appender)
        return "(no file appender)";
    std::string name;
    log4cxx::helpers::Transcoder::encodeUTF8(appender->getFile(), name);
    return name;
}

class OwnLogFile : public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override { log4cxx::LogManager::resetConfiguration(); }
    testsupport::TemporaryFolder folder;
};

TEST_P(OwnLogFile, LibraryOpensTheNamedPath)
{
    const fs::path logs = folder.Path() / GetParam();
    fs::create_directories(logs);
    const std::string file = (logs / "Link.1.0.0Log_20260101.txt").string();
    EXPECT_EQ(ConfigureAndName(file), file);
    LOG4CXX_INFO(log4cxx::Logger::getRootLogger(), "line");
    EXPECT_EQ(testsupport::ReadFile(file), "line\n");
}

INSTANTIATE_TEST_SUITE_P(Names, OwnLogFile,
                         ::testing::Values("plain", "a\\b", "a\\\\b", "\\\\server", "${HOME}", "${}", "$${x}}{",
                                           "100%d%i%%", "line\nbreak", "\\${x}\\\\%n"));

// The rolling appender names its backup from the file's name as a pattern:
// a '%' of the name's own stays in the backup's name.
TEST_F(OwnLogFile, RollsOverBesideTheNamedPath)
{
    for (const char* name : {"plain", "100%d%i%%", "${HOME}%", "a\nb%"}) {
        const fs::path logs = folder.Path() / name;
        fs::create_directories(logs);
        const std::string file = (logs / "Link.txt").string();
        ASSERT_EQ(ConfigureAndName(file, 1024), file);
        for (int i = 0; i < 60; ++i)
            LOG4CXX_INFO(log4cxx::Logger::getRootLogger(), "line " << i << " of a log that rolls over");
        log4cxx::LogManager::resetConfiguration();
        std::set<std::string> written;
        for (const auto& entry : fs::directory_iterator(logs))
            written.insert(entry.path().filename().string());
        EXPECT_EQ(written, (std::set<std::string>{"Link.txt", "Link.txt.1"})) << name;
    }
}

} // namespace
