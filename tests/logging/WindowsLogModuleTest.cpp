// KestovaLog.dll and the libraries it brings (liblog4cxx.dll, GCC's runtime)
// in an installed copy of the program: whatever of them is missing or unfit,
// the start reaches Run with the stand-in, the trace says why, and nothing
// is logged; the whole set configures the library.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>

#include "e2e/Launch.h"
#include "logging/WindowsStartFixture.h"
#include "logging/win32/LoggingModules.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

enum class Obstacle {
    None,
    ModuleMissing,
    ModuleCutShort,
    ModuleOfTheOtherWordSize,
    ModuleLackingTheEntry,
    LibraryMissing,
    RuntimeMissingForeignInTheCurrentFolder,
    RuntimeMissingForeignOnPath,
};

struct ModuleRow {
    const char* name;
    Obstacle obstacle;
    std::vector<std::string> traced; // each a part of some trace line
};

constexpr bool k64Bit = sizeof(void*) == 8;

fs::path Built(const std::string& name) { return testsupport::ProgramFolder() / name; }

// The program installed with its logging beside it.
class LogModuleInstall : public loggingtest::WindowsBootstrap {
protected:
    fs::path Install() const
    {
        const fs::path folder = scratch.Path() / "app";
        const fs::path program = InstallCopy(folder);
        loggingtest::AddLoggingModules(folder);
        return program;
    }

    // The one log file the start's own configuration names, as it stands.
    std::string OwnLog() const
    {
        const std::vector<fs::path> logs = Below(logFolder / "KestovaLink");
        EXPECT_EQ(logs.size(), 1u);
        return logs.empty() ? std::string() : testsupport::ReadFile(logFolder / "KestovaLink" / logs[0]);
    }
};

TEST_F(LogModuleInstall, FailedCreationIsAnErrorLineOfTheLog)
{
    const fs::path program = Install();
    fs::remove(program.parent_path() / "AppRun.dll");
    e2e::LaunchRequest request;
    request.program = program;
    request.arguments = {"--exit=2"};
    request.workingFolder = scratch.Path();
    request.closeBox = true;
    const e2e::LaunchResult result = e2e::Launch(request);
    EXPECT_EQ(result.exitCode, static_cast<std::uint32_t>(-1));
    EXPECT_TRUE(result.box.shown);
    const std::string log = OwnLog();
    EXPECT_NE(log.find("[ERROR] "), std::string::npos) << log;
    EXPECT_NE(log.find(" - AppRun could not be created: 0x"), std::string::npos) << log;
    EXPECT_NE(log.find("\r\n"), std::string::npos) << log;
}

// A component that logs through the launcher's library, and holds its
// logger in a static to the end of the process: its line is in the start's
// own log, and the exit code is Run's.
TEST_F(LogModuleInstall, ComponentLogsThroughTheLaunchersLibraryAndEndsWithRunsResult)
{
    const fs::path program = Install();
    fs::copy_file(Built("logging-component/AppRun.dll"), program.parent_path() / "AppRun.dll",
                  fs::copy_options::overwrite_existing);
    ExpectRunReached(Start(program));
    const std::string log = OwnLog();
    EXPECT_NE(log.find("[ INFO] "), std::string::npos) << log;
    EXPECT_NE(log.find(" - Run: "), std::string::npos) << log;
    EXPECT_NE(log.find("--exit=2 (show state "), std::string::npos) << log;
    EXPECT_EQ(log.find("DEBUG"), std::string::npos) << log;
}

class LogModuleStart : public LogModuleInstall, public ::testing::WithParamInterface<ModuleRow> {
protected:
    // A library of someone else's under the runtime's name: a module of ours
    // that exports nothing the binding needs.
    static void PutForeignRuntime(const fs::path& folder)
    {
        fs::create_directories(folder);
        fs::copy_file(Built("own-module/foreign/TestModuleRuntime.dll"), folder / "libstdc++-6.dll");
    }

    void Arrange(const fs::path& folder)
    {
        const fs::path module = folder / "KestovaLog.dll";
        switch (GetParam().obstacle) {
        case Obstacle::None:
            break;
        case Obstacle::ModuleMissing:
            fs::remove(module);
            break;
        case Obstacle::ModuleCutShort:
            fs::resize_file(module, fs::file_size(module) / 2);
            break;
        case Obstacle::ModuleOfTheOtherWordSize:
            fs::copy_file(Built("own-module/other/TestModule.dll"), module, fs::copy_options::overwrite_existing);
            break;
        case Obstacle::ModuleLackingTheEntry:
            fs::copy_file(Built("AppRun.dll"), module, fs::copy_options::overwrite_existing);
            break;
        case Obstacle::LibraryMissing:
            fs::remove(folder / "liblog4cxx.dll");
            break;
        case Obstacle::RuntimeMissingForeignInTheCurrentFolder:
            fs::remove(folder / "libstdc++-6.dll");
            PutForeignRuntime(scratch.Path());
            break;
        case Obstacle::RuntimeMissingForeignOnPath:
            fs::remove(folder / "libstdc++-6.dll");
            PutForeignRuntime(scratch.Path() / "onpath");
            path.emplace("PATH", (scratch.Path() / "onpath").string() + ";" + std::getenv("PATH"));
            break;
        }
    }

    // The bytes the start's log files hold, all of them.
    std::uintmax_t LoggedBytes() const
    {
        std::uintmax_t bytes = 0;
        for (const fs::path& log : Below(logFolder / "KestovaLink"))
            bytes += fs::file_size(logFolder / "KestovaLink" / log);
        return bytes;
    }

    std::optional<testsupport::ScopedVariable> path;
};

TEST_P(LogModuleStart, ReachesRunAndSaysWhatItLogsWith)
{
    const fs::path program = Install();
    Arrange(program.parent_path());
    const fs::path trace = scratch.Path() / "trace.log";
    const testsupport::ScopedVariable traceOn("KESTOVA_TRACE", trace.string());
    ExpectRunReached(Start(program));

    const std::string text = testsupport::ReadFile(trace);
    for (const std::string& part : GetParam().traced)
        EXPECT_NE(text.find(part), std::string::npos) << part << "\nin:\n" << text;
    if (GetParam().obstacle == Obstacle::None) {
        EXPECT_EQ(text.find("without the logging library"), std::string::npos) << text;
        EXPECT_EQ(Below(logFolder / "KestovaLink").size(), 1u);
    } else {
        EXPECT_NE(text.find("logging: this build has no logging library; nothing configured"), std::string::npos)
            << text;
        EXPECT_EQ(LoggedBytes(), 0u);
    }
}

const std::string kNotLoaded = "KestovaLog.dll: not loaded: ";
const std::string kWithout = "logging: without the logging library: ";

INSTANTIATE_TEST_SUITE_P(
    Modules, LogModuleStart,
    ::testing::Values(
        ModuleRow{"TheWholeSet", Obstacle::None,
                  {"KestovaLog.dll: ", "\\app\\KestovaLog.dll, version ", "liblog4cxx.dll: ",
                   "\\app\\liblog4cxx.dll, version 1.0.0.0", "logging library: Apache log4cxx 1.0.0",
                   "logging configured from the launcher's own settings", ": opened by the library"}},
        ModuleRow{"ModuleMissing", Obstacle::ModuleMissing, {kNotLoaded, kWithout, "KestovaLog.dll: no such file"}},
        ModuleRow{"ModuleCutShort", Obstacle::ModuleCutShort, {kNotLoaded, kWithout}},
        ModuleRow{"ModuleOfTheOtherWordSize", Obstacle::ModuleOfTheOtherWordSize,
                  {kNotLoaded, kWithout, k64Bit ? ": built for x86 (32-bit)" : ": built for x86-64 (64-bit)"}},
        ModuleRow{"ModuleOfAnOlderBuildLackingTheEntry", Obstacle::ModuleLackingTheEntry,
                  {kNotLoaded, kWithout, "lacks the entry KestovaLogGetBinding"}},
        ModuleRow{"LibraryMissing", Obstacle::LibraryMissing, {kNotLoaded, kWithout, "liblog4cxx.dll"}},
        ModuleRow{"RuntimeMissingWithAForeignOneInTheCurrentFolder", Obstacle::RuntimeMissingForeignInTheCurrentFolder,
                  {kNotLoaded, kWithout, "libstdc++-6.dll"}},
        ModuleRow{"RuntimeMissingWithAForeignOneOnPath", Obstacle::RuntimeMissingForeignOnPath,
                  {kNotLoaded, kWithout, "libstdc++-6.dll"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
