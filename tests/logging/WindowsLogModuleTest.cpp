// KestovaLog.dll and the libraries it brings (liblog4cxx.dll, GCC's runtime)
// in the private subfolder of an installed copy of the program: whatever of
// them is missing or unfit there, the start reaches Run with the stand-in,
// the trace says why, and nothing is logged; the whole set there configures
// the library, and a set beside the executable (where the host's programs
// would find it) is never taken.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>

#include "e2e/Launch.h"
#include "logging/LogModuleFiles.h"
#include "logging/WindowsStartFixture.h"
#include "logging/win32/LoggingModules.h"
#include "support/Display.h"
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
    SetBesideTheExecutableOnly,
    RuntimeBesideTheExecutableOnly,
};

struct ModuleRow {
    const char* name;
    Obstacle obstacle;
    std::vector<std::string> traced; // each a part of some trace line
};

constexpr bool k64Bit = sizeof(void*) == 8;

fs::path Built(const std::string& name) { return testsupport::ProgramFolder() / name; }

// The program installed with its logging in its subfolder, as the build
// leaves it there.
class LogModuleInstall : public loggingtest::WindowsBootstrap {
protected:
    fs::path Install() const
    {
        const fs::path folder = scratch.Path() / "app";
        const fs::path program = InstallCopy(folder);
        loggingtest::AddLoggingModules(folder);
        return program;
    }

    // A start that must end in the fatal-error box, closed by the test.
    void ExpectTheBox(const fs::path& program) const
    {
        e2e::LaunchRequest request;
        request.program = program;
        request.arguments = {"--exit=2"};
        request.workingFolder = scratch.Path();
        request.closeBox = true;
        const e2e::LaunchResult result = e2e::Launch(request);
        EXPECT_EQ(result.exitCode, static_cast<std::uint32_t>(-1));
        EXPECT_TRUE(result.box.shown);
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
    if (const std::optional<std::string> why = testsupport::WhyNoDisplay())
        GTEST_SKIP() << *why;
    const fs::path program = Install();
    fs::remove(program.parent_path() / "AppRun.dll");
    ExpectTheBox(program);
    const std::string log = OwnLog();
    EXPECT_NE(log.find("[ERROR] "), std::string::npos) << log;
    EXPECT_NE(log.find(" - AppRun could not be created: 0x"), std::string::npos) << log;
    EXPECT_NE(log.find("\r\n"), std::string::npos) << log;
}

// The fixture's component, which logs through the launcher's library and
// holds its logger in a static to the end of the process: its line is in
// the start's own log, and the exit code is Run's.
TEST_F(LogModuleInstall, ComponentLogsThroughTheLaunchersLibraryAndEndsWithRunsResult)
{
    ExpectRunReached(Start());
    ExpectOwnLog();
}

// The same component when the launcher's logging did not load: nothing of
// the library's name is in the process, and the program's folder holds no
// copy of it, so the component cannot load; the start ends in the box, and
// the trace names the component library the manifest names. (Windows gives
// 0x8007007E, a library the component needs not found; Wine 8 gives
// 0x80070005 for it.)
TEST_F(LogModuleInstall, ComponentThatLogsWithoutTheLaunchersLoggingEndsInTheBox)
{
    if (const std::optional<std::string> why = testsupport::WhyNoDisplay())
        GTEST_SKIP() << *why;
    const fs::path program = startedProgram;
    fs::remove(program.parent_path() / kLogModuleFolder / "KestovaLog.dll");
    const fs::path trace = scratch.Path() / "trace.log";
    const testsupport::ScopedVariable traceOn("KESTOVA_TRACE", trace.string());
    ExpectTheBox(program);
    const std::string text = testsupport::ReadFile(trace);
    EXPECT_NE(text.find("KestovaLog.dll: not loaded: "), std::string::npos) << text;
    EXPECT_TRUE(text.find("AppRun could not be created: 0x8007007E") != std::string::npos ||
                text.find("AppRun could not be created: 0x80070005") != std::string::npos)
        << text;
    EXPECT_NE(text.find("; library: " + (program.parent_path() / "AppRun.dll").string()), std::string::npos) << text;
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

    // appFolder: the executable's; the logging module's is below it.
    void Arrange(const fs::path& appFolder)
    {
        const fs::path folder = appFolder / kLogModuleFolder;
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
        case Obstacle::SetBesideTheExecutableOnly:
            fs::rename(folder / "KestovaLog.dll", appFolder / "KestovaLog.dll");
            for (const char* name : kLogModuleLibraries)
                fs::rename(folder / name, appFolder / name);
            break;
        case Obstacle::RuntimeBesideTheExecutableOnly:
            fs::rename(folder / "libstdc++-6.dll", appFolder / "libstdc++-6.dll");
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
        EXPECT_NE(text.find("logging: no logging library loaded; nothing configured"), std::string::npos)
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
                  {"KestovaLog.dll: ", "\\app\\" + std::string(kLogModuleFolder) + "\\KestovaLog.dll, version ",
                   "liblog4cxx.dll: ", "\\app\\" + std::string(kLogModuleFolder) + "\\liblog4cxx.dll, version 1.0.0.",
                   "libstdc++-6.dll: ", "\\app\\" + std::string(kLogModuleFolder) + "\\libstdc++-6.dll, ",
                   "logging library: Apache log4cxx 1.0.0",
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
                  {kNotLoaded, kWithout, "libstdc++-6.dll"}},
        // The executable's folder is the host's: a set there is not ours to
        // take, nor is a library of the set that stands there alone.
        ModuleRow{"SetBesideTheExecutableOnly", Obstacle::SetBesideTheExecutableOnly,
                  {kNotLoaded, kWithout, "KestovaLog.dll: no such file"}},
        ModuleRow{"RuntimeBesideTheExecutableOnly", Obstacle::RuntimeBesideTheExecutableOnly,
                  {kNotLoaded, kWithout, "libstdc++-6.dll, which KestovaLog.dll needs, is in neither"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
