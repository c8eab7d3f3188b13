// The binding to the real library, through its C table as the launcher
// calls it: every trace line goes through the caller's sink, and what the
// binding says of a configuration is what the library did with it.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <log4cxx/logmanager.h>

#include "logging/LogBinding.h"

namespace {

void Record(void* context, KestovaLogText line)
{
    static_cast<std::vector<std::string>*>(context)->emplace_back(line.data, line.size);
}

KestovaLogText Text(const std::string& text)
{
    return KestovaLogText{text.data(), text.size()};
}

class LinkedBinding : public ::testing::Test {
protected:
    void TearDown() override { log4cxx::LogManager::resetConfiguration(); }

    const KestovaLogBinding& binding = UsableLogBinding(LoadLogBinding(), KestovaLogTrace{nullptr, nullptr});
    std::vector<std::string> lines;
    const KestovaLogTrace trace{Record, &lines};
};

TEST_F(LinkedBinding, IsThisBuildsAndNamesItsLibrary)
{
    EXPECT_NE(&binding, &StandInLogBinding());
    EXPECT_EQ(std::string(binding.LibraryVersion().data, binding.LibraryVersion().size), "Apache log4cxx 1.0.0");
}

TEST_F(LinkedBinding, ConfigurationWithoutSettingsConfiguresNothing)
{
    for (const std::string text : {"", "# all commented out\n! log4j.rootLogger=Info, x\n\n"}) {
        lines.clear();
        binding.ApplyForeign(Text(text), Text("K.ini"), Text("the override K.ini"), &trace);
        EXPECT_EQ(binding.IsConfigured(), 0);
        EXPECT_EQ(lines, (std::vector<std::string>{"logging: K.ini: holds no settings; the library gets no settings",
                                                   "logging not configured"}));
    }
}

TEST_F(LinkedBinding, OwnSettingsConfigureTheLibraryAndEachLogFileIsTraced)
{
    const std::vector<std::pair<std::string, std::string>> settings = {
        {"log4j.rootLogger", "Info, a"},
        {"log4j.appender.a", "org.apache.log4j.FileAppender"},
        {"log4j.appender.a.File", "/proc/no/such/folder/a.log"},
        {"log4j.appender.a.layout", "org.apache.log4j.SimpleLayout"},
    };
    std::vector<KestovaLogSetting> table;
    for (const auto& [key, value] : settings)
        table.push_back({Text(key), Text(value)});
    binding.ApplyOwn(table.data(), table.size(), Text("L.ini"), Text("the launcher's own settings"), &trace);
    EXPECT_EQ(binding.IsConfigured(), 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"logging configured from the launcher's own settings",
                                               "log file /proc/no/such/folder/a.log: the library could not open it "
                                               "(no folder, no permission, or not a file it can write)"}));
    binding.ApplyNothing(Text("L.ini"), 0, &trace);
    EXPECT_EQ(binding.IsConfigured(), 0);
}

} // namespace
