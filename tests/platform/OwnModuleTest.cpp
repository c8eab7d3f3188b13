// A module of ours loaded from a subfolder of the executable's folder, as
// the program loads its logging module: each row starts a probe copied into
// a folder of its own, with what the row puts into its module folder, with a deadline, and reads
// what the load came to. A refusal must name its cause, show no dialog
// (the probe would hang) and let the caller go on; beside each, the
// legitimate neighbour loads and its entry answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "e2e/Launch.h"
#include "support/TestEnvironment.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
constexpr bool kWindows = true;
constexpr char kProbe[] = "own_module_probe.exe";
constexpr char kPathSeparator = ';';
#else
constexpr bool kWindows = false;
constexpr char kProbe[] = "own_module_probe";
constexpr char kPathSeparator = ':';
#endif

// What stands beside the probe under the module's name.
enum class Module { None, Ours, CutShort, OtherWordSize, OldBuild };

// What stands beside the module under its runtime's name.
enum class Runtime { Ours, Missing, OtherWordSize };

// Where something stands besides the module's folder: the executable's
// folder, the one above it.
enum class Elsewhere { None, CurrentFolder, OnPath, ProgramFolder, ParentFolder };

struct ModuleCase {
    const char* name;
    Module module = Module::Ours;
    bool library = true;  // our TestModuleLibrary.dll beside the module
    Runtime runtime = Runtime::Ours;
    Elsewhere foreignRuntime = Elsewhere::None; // another build's TestModuleRuntime.dll
    Elsewhere oursToo = Elsewhere::None;        // a whole set of ours
    const char* folder = "mods";
    const char* asked = "TestModule.dll";
    const char* entry = "TestModuleEntry";
    bool trace = true;                          // the trace on, which shows the version
    // What must show.
    const char* fault = "None";
    std::uint32_t error = 0;
    std::string causeHolds = ""; // beside the path, which every cause with one names
    const char* version = "";
};

void PrintTo(const ModuleCase& row, std::ostream* out)
{
    *out << row.name;
}

// "key: value" lines.
std::map<std::string, std::string> Said(const std::string& output)
{
    std::map<std::string, std::string> said;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t colon = line.find(": ");
        if (colon != std::string::npos)
            said.emplace(line.substr(0, colon), line.substr(colon + 2));
    }
    return said;
}

fs::path Built(const char* name)
{
    return testsupport::ProgramFolder() / "own-module" / name;
}

class LoadOwnModule : public ::testing::TestWithParam<ModuleCase> {
protected:
    void SetUp() override
    {
        for (const fs::path& folder : {Modules(), CurrentFolder(), PathFolder()})
            fs::create_directories(folder);
        fs::copy_file(testsupport::ProgramFolder() / kProbe, App() / kProbe);
    }

    fs::path App() const { return root_.Path() / "app"; }
    fs::path Modules() const { return App() / "mods"; }
    fs::path CurrentFolder() const { return root_.Path() / "current"; }
    fs::path PathFolder() const { return root_.Path() / "path"; }

    fs::path FolderOf(Elsewhere where) const
    {
        switch (where) {
        case Elsewhere::CurrentFolder:
            return CurrentFolder();
        case Elsewhere::OnPath:
            return PathFolder();
        case Elsewhere::ParentFolder:
            return root_.Path();
        case Elsewhere::ProgramFolder:
            return App();
        case Elsewhere::None:
            break;
        }
        return {};
    }

    static void PutOurs(const fs::path& folder)
    {
        for (const char* name : {"TestModule.dll", "TestModuleLibrary.dll", "TestModuleRuntime.dll"})
            fs::copy_file(Built(name), folder / name);
    }

    void Arrange(const ModuleCase& row) const
    {
        const fs::path module = Modules() / "TestModule.dll";
        switch (row.module) {
        case Module::None:
            break;
        case Module::Ours:
            fs::copy_file(Built("TestModule.dll"), module);
            break;
        case Module::CutShort:
            // Headers whole, the sections they promise cut off.
            fs::copy_file(Built("TestModule.dll"), module);
            fs::resize_file(module, fs::file_size(module) / 2);
            break;
        case Module::OtherWordSize:
            fs::copy_file(Built("other/TestModule.dll"), module);
            break;
        case Module::OldBuild:
            fs::copy_file(Built("old/TestModule.dll"), module);
            break;
        }
        if (row.library)
            fs::copy_file(Built("TestModuleLibrary.dll"), Modules() / "TestModuleLibrary.dll");
        if (row.runtime != Runtime::Missing)
            fs::copy_file(Built(row.runtime == Runtime::Ours ? "TestModuleRuntime.dll" : "other/TestModule.dll"),
                          Modules() / "TestModuleRuntime.dll");
        if (row.foreignRuntime != Elsewhere::None)
            fs::copy_file(Built("foreign/TestModuleRuntime.dll"), FolderOf(row.foreignRuntime) / "TestModuleRuntime.dll");
        if (row.oursToo != Elsewhere::None)
            PutOurs(FolderOf(row.oursToo));
    }

    // Where the probe reports the module to be: in its module folder on
    // Windows; natively the program itself, which the module is linked into.
    std::string ExpectedPath(const ModuleCase& row) const
    {
        if (std::string(row.fault) == "NotAPlainName")
            return "";
        const fs::path path = kWindows ? Modules() / row.asked : fs::canonical(App() / kProbe);
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    }

    testsupport::TemporaryFolder root_;
};

TEST_P(LoadOwnModule, NamesItsOutcomeAndGoesOn)
{
    const ModuleCase& row = GetParam();
    Arrange(row);
    const char* const path = std::getenv("PATH");
    std::string searchPath = path != nullptr ? path : "";
    if (row.foreignRuntime == Elsewhere::OnPath || row.oursToo == Elsewhere::OnPath)
        searchPath = PathFolder().string() + kPathSeparator + searchPath;
    const testsupport::ScopedVariable pathVariable("PATH", searchPath);
    const testsupport::ScopedVariable trace("KESTOVA_TRACE", row.trace ? "1" : "");
    e2e::LaunchRequest request;
    request.program = App() / kProbe;
    request.arguments = {row.folder, row.asked, row.entry};
    request.workingFolder = CurrentFolder();
    request.captureError = true;
    const e2e::LaunchResult result = e2e::Launch(request);
    ASSERT_TRUE(result.started);
    ASSERT_FALSE(result.timedOut) << result.standardError;
    EXPECT_EQ(result.exitCode, 0u) << result.standardError;
    std::map<std::string, std::string> said = Said(result.standardError);
    EXPECT_EQ(said["went on"], "yes") << result.standardError;

    const bool loaded = std::string(row.fault) == "None";
    EXPECT_EQ(said["fault"], row.fault) << result.standardError;
    EXPECT_EQ(said["error"], std::to_string(row.error)) << result.standardError;
    EXPECT_EQ(said["version"], row.version);
    const std::string expectedPath = ExpectedPath(row);
    EXPECT_EQ(said["path"], expectedPath);
    // The trace line the caller writes, after the program's name: the path
    // and version, or the cause.
    const std::string traced = said[fs::path(kProbe).stem().string()];
    if (!row.trace) {
        EXPECT_EQ(traced, "");
        EXPECT_EQ(said["entry"], loaded ? "42" : "");
    } else if (loaded) {
        EXPECT_EQ(said["cause"], "");
        EXPECT_EQ(said["entry"], "42");
        EXPECT_EQ(traced, std::string(row.asked) + ": " + expectedPath + ", " +
                              (*row.version != '\0' ? "version " + std::string(row.version) : "no version block"));
    } else {
        EXPECT_EQ(said.count("entry"), 0u);
        EXPECT_NE(said["cause"].find(row.causeHolds), std::string::npos) << said["cause"];
        EXPECT_NE(said["cause"].find(expectedPath), std::string::npos) << said["cause"];
        EXPECT_EQ(traced, std::string(row.asked) + ": not loaded: " + said["cause"]);
    }
#if defined(_WIN32)
    // The system's own words and code; the thread's error mode as the
    // caller had it (0) after the load, and without dialogs during it.
    if (!loaded)
        EXPECT_NE(said["cause"].find("(error " + std::to_string(row.error) + ": "), std::string::npos) << said["cause"];
    EXPECT_EQ(said["error mode after"], "0");
    if (loaded)
        EXPECT_EQ(said["error mode at load"], std::to_string(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX));
#endif
}

#if defined(_WIN32)
#if defined(_WIN64)
const char kOtherWordSize[] = ": built for x86 (32-bit), this program is x86-64 (64-bit)";
const char kOtherMachine[] = " built for x86 (32-bit)";
#else
const char kOtherWordSize[] = ": built for x86-64 (64-bit), this program is x86 (32-bit)";
const char kOtherMachine[] = " built for x86-64 (64-bit)";
#endif
const char kRuntimeMissing[] = ": TestModuleRuntime.dll, which TestModuleLibrary.dll needs, is in neither";

const ModuleCase kCases[] = {
    // Under Wine no refusal waited on a dialog even with the error mode
    // left at 0 (measured with and without a display, under Xvfb), so no
    // dialog can show here; what every row holds instead is the mode
    // itself: dialogs off while the module loads (its DllMain reads the
    // mode), the caller's back after.
    {.name = "Loads", .version = "1.2.3.4"},
    // The version block is read for the trace alone.
    {.name = "LoadsWithoutReadingItsVersionWhenTheTraceIsOff", .trace = false},
    {.name = "Missing", .module = Module::None, .fault = "Missing", .error = 126, .causeHolds = ": no such file"},
    // Loaded by full path: a whole set of ours in the current folder is
    // never looked at.
    {.name = "OnlyInCurrentFolder", .module = Module::None, .library = false, .runtime = Runtime::Missing,
     .oursToo = Elsewhere::CurrentFolder, .fault = "Missing", .error = 126, .causeHolds = ": no such file"},
    // Nor a set in the executable's own folder, which is the host's: neither
    // the module nor a library the module needs is taken from there.
    {.name = "OnlyBesideTheExecutable", .module = Module::None, .library = false, .runtime = Runtime::Missing,
     .oursToo = Elsewhere::ProgramFolder, .fault = "Missing", .error = 126, .causeHolds = ": no such file"},
    {.name = "RuntimeOnlyBesideTheExecutable", .runtime = Runtime::Missing, .oursToo = Elsewhere::ProgramFolder,
     .fault = "DependencyMissing", .error = 126, .causeHolds = kRuntimeMissing},
    {.name = "CutShort", .module = Module::CutShort, .fault = "NotLoadable", .error = 193,
     .causeHolds = ": it or a library it needs is not a whole module (cut short or damaged)"},
    {.name = "OtherWordSize", .module = Module::OtherWordSize, .fault = "NotLoadable", .error = 193,
     .causeHolds = kOtherWordSize},
    {.name = "OlderBuildWithoutEntry", .module = Module::OldBuild, .fault = "EntryMissing", .error = 127,
     .causeHolds = ", version 1.0.0.0: lacks the entry TestModuleEntry", .version = "1.0.0.0"},
    {.name = "LibraryMissing", .library = false, .fault = "DependencyMissing", .error = 126,
     .causeHolds = ": TestModuleLibrary.dll, which TestModule.dll needs, is in neither"},
    {.name = "RuntimeMissing", .runtime = Runtime::Missing, .fault = "DependencyMissing", .error = 126,
     .causeHolds = kRuntimeMissing},
    // Wine 8 passes over a library of the other word size as if it were not
    // there (126); Windows may refuse it as a bad image instead (193),
    // which the call names the same way.
    {.name = "RuntimeOfOtherWordSize", .runtime = Runtime::OtherWordSize, .fault = "DependencyMissing", .error = 126,
     .causeHolds = std::string(": TestModuleRuntime.dll, which TestModuleLibrary.dll needs, is") + kOtherMachine},
    // Another build's runtime in the current folder or on PATH: never
    // taken, whether ours is beside the module or missing (taken, it fails
    // the load with 127 on Windows; under Wine the module loads and its
    // entry crashes, see module/ForeignRuntime.cpp).
    {.name = "ForeignRuntimeInCurrentFolder", .foreignRuntime = Elsewhere::CurrentFolder, .version = "1.2.3.4"},
    {.name = "ForeignRuntimeInCurrentFolderOursMissing", .runtime = Runtime::Missing,
     .foreignRuntime = Elsewhere::CurrentFolder, .fault = "DependencyMissing", .error = 126,
     .causeHolds = kRuntimeMissing},
    {.name = "ForeignRuntimeOnPath", .foreignRuntime = Elsewhere::OnPath, .version = "1.2.3.4"},
    {.name = "ForeignRuntimeOnPathOursMissing", .runtime = Runtime::Missing, .foreignRuntime = Elsewhere::OnPath,
     .fault = "DependencyMissing", .error = 126, .causeHolds = kRuntimeMissing},
    // A name that reaches out of the folder is refused before any load,
    // with a whole set of ours where it points.
    {.name = "NameWithFolder", .module = Module::None, .library = false, .runtime = Runtime::Missing,
     .oursToo = Elsewhere::ProgramFolder, .asked = "..\\TestModule.dll", .fault = "NotAPlainName", .error = 123,
     .causeHolds = "\"..\\TestModule.dll\" is not a plain file name"},
    {.name = "FolderReachingOut", .module = Module::None, .library = false, .runtime = Runtime::Missing,
     .oursToo = Elsewhere::ParentFolder, .folder = "..", .fault = "NotAPlainName", .error = 123,
     .causeHolds = "\"..\" is not a plain file name"},
};
#else
// The native build links the module in: nothing is put beside the probe.
const ModuleCase kCases[] = {
    {.name = "Linked", .module = Module::None, .library = false, .runtime = Runtime::Missing},
    {.name = "EntryNotLinked", .module = Module::None, .library = false, .runtime = Runtime::Missing,
     .entry = "TestModuleEntryBeforeTables", .fault = "EntryMissing", .error = 127,
     .causeHolds = ": exports no entry TestModuleEntryBeforeTables linked into it"},
    {.name = "NameWithFolder", .module = Module::None, .library = false, .runtime = Runtime::Missing,
     .asked = "../TestModule.dll", .fault = "NotAPlainName", .error = 123,
     .causeHolds = "\"../TestModule.dll\" is not a plain file name"},
    {.name = "FolderReachingOut", .module = Module::None, .library = false, .runtime = Runtime::Missing,
     .folder = "..", .fault = "NotAPlainName", .error = 123, .causeHolds = "\"..\" is not a plain file name"},
};
#endif

INSTANTIATE_TEST_SUITE_P(FromOwnFolder, LoadOwnModule, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ModuleCase>& info) { return std::string(info.param.name); });


} // namespace
