// The library's own warnings and errors on Windows, where a GUI program has
// no standard error: they are in the debug output (what a debugger or a
// debug-output viewer shows), as the launcher's own refusal lines are, and
// a start whose configuration the library takes says nothing there.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

#include "logging/WindowsStartFixture.h"
#include "support/TestEnvironment.h"
#include "support/WineUnix.h"

namespace fs = std::filesystem;

namespace {

enum class Override { LinkToNothing, NamingAnUnknownAppender, Good };

struct WarningRow {
    const char* name;
    Override override;
    std::vector<std::string> lines; // the debug output's, whole; {} for none
};

class LibraryWarning : public loggingtest::WindowsBootstrap, public ::testing::WithParamInterface<WarningRow> {
protected:
    void TearDown() override
    {
        testsupport::RunUnixOn("rm -f {}", OverridePath());
        WindowsBootstrap::TearDown();
    }

    fs::path OverridePath() const { return logFolder / "KDefault.ini"; }

    void WriteOverride(const std::string& appenderClass) const
    {
        std::ofstream(OverridePath(), std::ios::binary)
            << "log4j.rootLogger=Info, shared\r\n"
               "log4j.appender.shared=" << appenderClass << "\r\n"
               "log4j.appender.shared.File=" << (scratch.Path() / "shared.log").generic_string() << "\r\n"
               "log4j.appender.shared.layout=org.apache.log4j.SimpleLayout\r\n";
    }
};

// Whether the folder's listing holds the name.
bool Listed(const fs::path& path)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

// The override's name as the library's line gives it.
std::string Shown(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

TEST_P(LibraryWarning, IsInTheDebugOutput)
{
    fs::create_directories(logFolder);
    switch (GetParam().override) {
    case Override::LinkToNothing:
        // A link the user made, to a name where nothing is: the launcher
        // hands the library nothing, and says what the library alone says.
        if (!testsupport::RunUnixOn("ln -s /nonexistent/kestova-override.ini {}", OverridePath()))
            GTEST_SKIP() << "no Unix shell to make a link with";
        // Windows lists a link to nothing in its folder; Wine 8 does not, so
        // there the launcher finds no override and this cannot be seen.
        if (!Listed(OverridePath()))
            GTEST_SKIP() << "this Wine does not list a link to nothing";
        break;
    case Override::NamingAnUnknownAppender:
        WriteOverride("org.apache.log4j.NoSuchAppender");
        break;
    case Override::Good:
        WriteOverride("org.apache.log4j.FileAppender");
        break;
    }
    const loggingtest::DebugOutput output = loggingtest::RunUnderDebugger(
        testsupport::ProgramFolder() / "KestovaLink.exe", L"--exit=2", scratch.Path());
    ASSERT_TRUE(output.ended);
    EXPECT_EQ(output.exitCode, 2u);
    std::vector<std::string> expected = GetParam().lines;
    for (std::string& line : expected)
        if (const auto at = line.find("OVERRIDE"); at != std::string::npos)
            line.replace(at, 8, Shown(OverridePath()));
    EXPECT_EQ(output.lines, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Overrides, LibraryWarning,
    ::testing::Values(
        WarningRow{"LinkToNothing", Override::LinkToNothing,
                   {"log4cxx: Could not read configuration file [OVERRIDE].\n"}},
        WarningRow{"NamingAnUnknownAppender", Override::NamingAnUnknownAppender,
                   {"log4cxx: Could not instantiate class [org.apache.log4j.NoSuchAppender].\n",
                    "log4cxx: Class not found: org.apache.log4j.NoSuchAppender\n",
                    "log4cxx: Could not instantiate appender named \"shared\".\n"}},
        WarningRow{"Good", Override::Good, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
