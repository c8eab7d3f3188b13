// The real launcher executable with the sample component, started as its
// own process: what reaches Run, the exit code, and the error box.
#include <algorithm>
#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif
#include <cctype>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

#include "e2e/Installed.h"
#include "e2e/Launch.h"
#include "support/Display.h"
#include "support/TestEnvironment.h"
#if defined(_WIN32)
#include "support/WineUnix.h"
#endif

namespace fs = std::filesystem;

namespace {

using e2e::AsSeenByParent;
using e2e::kBoxText;
using e2e::kComponent;
using e2e::kProgram;
using e2e::kSideBySide;
using e2e::kWindows;

class Launcher : public ::testing::Test {
protected:
    void SetUp() override { testsupport::SetVariable("KESTOVA_APPRUN_OUTPUT", report.string()); }
    void TearDown() override { testsupport::SetVariable("KESTOVA_APPRUN_OUTPUT", ""); }

    e2e::LaunchRequest Request(std::vector<std::string> arguments = {}) const
    {
        e2e::LaunchRequest request;
        request.program = testsupport::ProgramFolder() / kProgram;
        request.arguments = std::move(arguments);
        request.workingFolder = scratch.Path();
        return request;
    }

    std::string Report() const { return testsupport::ReadFile(report); }

    static std::string Expected(const e2e::LaunchResult& result, int showState)
    {
        return "commandLine=" + result.commandLineWritten + "\nshowState=" + std::to_string(showState) + "\n";
    }

    // A folder with a copy of the executable and only the named companions.
    fs::path Install(const fs::path& folder, std::initializer_list<const char*> companions = kSideBySide) const
    {
        fs::copy_file(testsupport::ProgramFolder() / kProgram, folder / kProgram);
        fs::permissions(folder / kProgram, fs::perms::owner_all);
        for (const char* name : companions)
            fs::copy_file(testsupport::ProgramFolder() / name, folder / name);
        return folder / kProgram;
    }

    void ExpectFatalBox(const e2e::LaunchResult& result) const
    {
        ASSERT_TRUE(result.started);
        EXPECT_EQ(result.exitCode, AsSeenByParent(-1));
        EXPECT_TRUE(result.box.shown);
        EXPECT_EQ(result.box.text, kBoxText);
        if (kWindows) {
            EXPECT_EQ(result.box.title, u"エラー"); // the system's default title
            EXPECT_TRUE(result.box.errorIcon);
            EXPECT_EQ(result.box.visibleButtons, 1);
            EXPECT_TRUE(result.box.okButton);
            EXPECT_TRUE(result.box.processWaited);
        }
        EXPECT_FALSE(fs::exists(report)) << "Run was called";
    }

    testsupport::TemporaryFolder scratch;
    testsupport::TemporaryFolder installed;
    testsupport::TemporaryFolder planted;
    fs::path report = scratch.Path() / "run.txt";
};

TEST_F(Launcher, WithoutArgumentsRunGetsTheProgramPathAsWritten)
{
    const auto result = e2e::Launch(Request());
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_EQ(Report(), Expected(result, 10));
    EXPECT_NE(result.commandLineWritten, "");
}

TEST_F(Launcher, RelativeProgramPathIsKeptAsWritten)
{
    auto request = Request();
    request.workingFolder = testsupport::ProgramFolder();
    request.programAsWritten = kWindows ? std::string(kProgram) : "./" + std::string(kProgram);
    const auto result = e2e::Launch(request);
    EXPECT_EQ(Report(), "commandLine=" + request.programAsWritten + "\nshowState=10\n");
}

TEST_F(Launcher, JapaneseArgumentsArriveAsTheMatchingText)
{
    // 表 and ソ have 0x5C, the backslash byte, as their second byte.
    const auto result = e2e::Launch(Request({"表ソ", "C:\\データ\\表.txt", "ﾃｽﾄ", "a b", "--flag"}));
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_EQ(Report(), Expected(result, 10));
    EXPECT_NE(Report().find(" 表ソ C:\\データ\\表.txt ﾃｽﾄ \"a b\" --flag\n"), std::string::npos);
}

TEST_F(Launcher, RunResultIsTheExitCode)
{
    for (int code : {0, 1, 7, 255, 300, -5, -1, 2147483647}) {
        const auto result = e2e::Launch(Request({"--exit=" + std::to_string(code)}));
        EXPECT_EQ(result.exitCode, AsSeenByParent(code)) << code;
        EXPECT_EQ(Report(), Expected(result, 10)) << code;
    }
}

#if defined(_WIN32)
// Only Windows start-up information carries a show state.
TEST_F(Launcher, ShowStateFromStartupInformationReachesRun)
{
    for (int show : {0 /*SW_HIDE*/, 1 /*SW_SHOWNORMAL*/, 2 /*SW_SHOWMINIMIZED*/, 3 /*SW_SHOWMAXIMIZED*/,
                     7 /*SW_SHOWMINNOACTIVE*/, 10 /*SW_SHOWDEFAULT*/}) {
        auto request = Request();
        request.showWindow = show;
        const auto result = e2e::Launch(request);
        EXPECT_EQ(Report(), Expected(result, show)) << show;
    }
}
#endif

TEST_F(Launcher, MissingComponentShowsTheBoxAndEndsWithMinusOne)
{
    if (const std::optional<std::string> why = testsupport::WhyNoDisplay())
        GTEST_SKIP() << *why;
    auto request = Request();
    request.program = Install(installed.Path());
    request.closeBox = true;
    ExpectFatalBox(e2e::Launch(request));
}

TEST_F(Launcher, ComponentInTheCurrentFolderIsNeverLoaded)
{
    if (const std::optional<std::string> why = testsupport::WhyNoDisplay())
        GTEST_SKIP() << *why;
    auto request = Request();
    request.program = Install(installed.Path());
    fs::copy_file(testsupport::ProgramFolder() / kComponent, planted.Path() / kComponent);
    request.workingFolder = planted.Path();
    request.closeBox = true;
    ExpectFatalBox(e2e::Launch(request));
}

struct FaultCase {
    const char* folder; // under bin/faults
    const char* fault;  // KESTOVA_FAULT
};

class FaultyComponent : public Launcher, public ::testing::WithParamInterface<FaultCase> {};

// A component that loads but cannot give an AppRun: the box and -1, no crash.
TEST_P(FaultyComponent, ShowsTheBoxAndEndsWithMinusOne)
{
    if (const std::optional<std::string> why = testsupport::WhyNoDisplay())
        GTEST_SKIP() << *why;
    auto request = Request();
    request.program = Install(installed.Path());
    fs::copy_file(testsupport::ProgramFolder() / "faults" / GetParam().folder / kComponent,
                  installed.Path() / kComponent);
    testsupport::SetVariable("KESTOVA_FAULT", GetParam().fault);
    request.closeBox = true;
    const auto result = e2e::Launch(request);
    testsupport::SetVariable("KESTOVA_FAULT", "");
    ExpectFatalBox(result);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultyComponent,
                         ::testing::Values(FaultCase{"no-entry", ""}, FaultCase{"failing", "factory"},
                                           FaultCase{"failing", "interface"}));

// The start-up trace, KESTOVA_TRACE: what each start says, wherever it goes.
enum class Component { Sample, Missing, WithoutEntry, CutShort };
enum class TraceTo { StandardError, AsciiFile, JapaneseFile };

struct TraceCase {
    const char* what;
    Component component;
    TraceTo destination;
    std::vector<std::string> lines; // each must stand as a whole line; LIBRARY stands for the component's path
};

class TracedStart : public Launcher, public ::testing::WithParamInterface<TraceCase> {};

// The lines of a trace, each checked for the program's name before it and
// the platform's line end after it.
std::vector<std::string> TraceLines(const std::string& text)
{
    const std::string prefix = "KestovaLink: ";
    const std::string end = kWindows ? "\r\n" : "\n";
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t stop = text.find(end, start);
        EXPECT_NE(stop, std::string::npos) << "unfinished line: " << text.substr(start);
        const std::string line = text.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
        EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
        EXPECT_EQ(line.find('\r'), std::string::npos) << line;
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line.substr(prefix.size()));
        if (stop == std::string::npos)
            break;
        start = stop + end.size();
    }
    return lines;
}

TEST_P(TracedStart, SaysWhatHappened)
{
    const TraceCase& traced = GetParam();
    auto request = Request({"--exit=4"});
    request.captureError = true;
    fs::path library = testsupport::ProgramFolder() / kComponent;
    if (traced.component != Component::Sample) {
        request.program = Install(installed.Path());
        request.closeBox = true;
        library = installed.Path() / kComponent;
        if (traced.component == Component::WithoutEntry)
            fs::copy_file(testsupport::ProgramFolder() / "faults" / "no-entry" / kComponent, library);
        if (traced.component == Component::CutShort) {
            fs::copy_file(testsupport::ProgramFolder() / kComponent, library);
            ASSERT_GT(fs::file_size(library), 4096u);
            fs::resize_file(library, 4096);
        }
    }
    const fs::path file = scratch.Path() / (traced.destination == TraceTo::JapaneseFile ? u8"追跡 表ソ" : u8"trace")
                          / "start.log";
    fs::create_directories(file.parent_path());
    const std::u8string filePath = file.u8string();
    testsupport::SetVariable("KESTOVA_TRACE", traced.destination == TraceTo::StandardError
                                                  ? "1"
                                                  : std::string(filePath.begin(), filePath.end()));
    const auto result = e2e::Launch(request);
    testsupport::UnsetVariable("KESTOVA_TRACE");
    ASSERT_TRUE(result.started);
    ASSERT_FALSE(result.timedOut);

    std::string text = traced.destination == TraceTo::StandardError ? result.standardError
                                                                     : testsupport::ReadFile(file);
    if (!kWindows && traced.component != Component::Sample && traced.destination == TraceTo::StandardError) {
        // The POSIX box is a line on standard error among the trace's.
        const std::string boxText = "AppRun\xE3\x82\xAA";
        const std::size_t box = text.find(boxText);
        ASSERT_NE(box, std::string::npos);
        const std::size_t secondLine = text.find('\n', box);
        text.erase(box, text.find('\n', secondLine + 1) + 1 - box);
    }
    const std::vector<std::string> lines = TraceLines(text);
    const std::u8string libraryPath = library.u8string();
    for (std::string expected : traced.lines) {
        if (const std::size_t at = expected.find("LIBRARY"); at != std::string::npos)
            expected.replace(at, 7, std::string(libraryPath.begin(), libraryPath.end()));
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected << "\nin:\n" << text;
    }
}

#if defined(_WIN32)
// Wine's results: it reports a missing library as access denied, a cut one
// the same way, and one without the entry as not found.
const std::string kNotFound = "AppRun could not be created: 0x80070005 (component library could not be opened: "
                              "access denied); library: LIBRARY";
const std::string kCutShort = kNotFound;
const std::string kNoEntry = "AppRun could not be created: 0x800401F8 (component library not found, or it has no "
                             "DllGetClassObject entry); library: LIBRARY";
#else
const std::string kNotFound = "AppRun could not be created: 0x8007007E (component library not found beside the "
                              "executable); library: LIBRARY";
// A library that is there but cannot be loaded is not a missing one.
const std::string kCutShort = "AppRun could not be created: 0x800700C1 (component library is damaged or not built "
                              "for this program); library: LIBRARY";
const std::string kNoEntry = "AppRun could not be created: 0x800401F9 (component library has no "
                             "DllGetClassObject entry); library: LIBRARY";
#endif

INSTANTIATE_TEST_SUITE_P(
    Trace, TracedStart,
    ::testing::Values(
        TraceCase{"success, standard error", Component::Sample, TraceTo::StandardError,
                  {"COM start: 0x00000000", "AppRun created", "Run returned: 4", "exit code: 4"}},
        TraceCase{"success, file", Component::Sample, TraceTo::AsciiFile,
                  {"COM start: 0x00000000", "AppRun created", "Run returned: 4", "exit code: 4"}},
        TraceCase{"missing component, standard error", Component::Missing, TraceTo::StandardError,
                  {kNotFound, "exit code: -1"}},
        TraceCase{"missing component, Japanese file", Component::Missing, TraceTo::JapaneseFile,
                  {kNotFound, "exit code: -1"}},
        TraceCase{"component without entry, file", Component::WithoutEntry, TraceTo::AsciiFile,
                  {kNoEntry, "exit code: -1"}},
        TraceCase{"component cut short, file", Component::CutShort, TraceTo::AsciiFile,
                  {kCutShort, "exit code: -1"}}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// Without the variable nothing is traced: standard error stays empty.
TEST_F(Launcher, NoTraceWithoutTheVariable)
{
    testsupport::UnsetVariable("KESTOVA_TRACE");
    auto request = Request({"--exit=4"});
    request.captureError = true;
    const auto result = e2e::Launch(request);
    EXPECT_EQ(result.exitCode, 4u);
    EXPECT_EQ(result.standardError, "");
}

// Starts that share a trace file add to it; a link the user made in the
// file's place is followed, as any program follows it, another account's
// never.
TEST_F(Launcher, TraceFileIsAppendedToAndOnlyTheUsersLinkFollowed)
{
    const fs::path file = scratch.Path() / "shared.log";
    testsupport::SetVariable("KESTOVA_TRACE", file.string());
    e2e::Launch(Request({"--exit=4"}));
    e2e::Launch(Request({"--exit=5"}));
    const std::vector<std::string> lines = TraceLines(testsupport::ReadFile(file));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "exit code: 4"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "exit code: 5"), lines.end());
#if !defined(_WIN32)
    const fs::path target = scratch.Path() / "private.txt";
    { std::ofstream(target) << "mine"; }
    const fs::path link = scratch.Path() / "linked.log";
    fs::create_symlink(target, link);
    testsupport::SetVariable("KESTOVA_TRACE", link.string());
    auto request = Request({"--exit=4"});
    request.captureError = true;
    const auto followed = e2e::Launch(request);
    EXPECT_EQ(followed.exitCode, 4u);
    EXPECT_EQ(followed.standardError, "");
    const std::string traced = testsupport::ReadFile(target);
    EXPECT_EQ(traced.rfind("mine", 0), 0u);
    EXPECT_NE(traced.find("exit code: 4"), std::string::npos) << traced;
    if (geteuid() == 0) {
        // Refused, and said on the standard error, as the trace it would
        // have been said in is the refused file.
        ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
        const auto refused = e2e::Launch(request);
        EXPECT_EQ(refused.exitCode, 4u);
        EXPECT_EQ(testsupport::ReadFile(target), traced);
        EXPECT_EQ(refused.standardError.rfind("KestovaLink: trace file not written: " + link.string() +
                                                  ": refused: another account could have put it there (",
                                              0),
                  0u)
            << refused.standardError;
        EXPECT_EQ(std::count(refused.standardError.begin(), refused.standardError.end(), '\n'), 1)
            << refused.standardError;
    }
#else
    // The Windows half judges the trace file as every file: in a folder
    // another account may change (Wine shows everyone's write bits as such)
    // nothing is traced.
    const fs::path open = scratch.Path() / "open";
    fs::create_directory(open);
    if (testsupport::RunUnixOn("chmod 0777 {}", open)) {
        testsupport::SetVariable("KESTOVA_TRACE", (open / "trace.log").string());
        EXPECT_EQ(e2e::Launch(Request({"--exit=4"})).exitCode, 4u);
        EXPECT_FALSE(fs::exists(open / "trace.log"));
    } else {
        testsupport::UnsetVariable("KESTOVA_TRACE");
        GTEST_SKIP() << "no Unix side to open a folder to everyone with";
    }
#endif
    testsupport::UnsetVariable("KESTOVA_TRACE");
}

#if defined(_WIN32)
bool UnderWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// Windows refuses to start a process whose dependent assembly is missing.
// Wine starts it without the activation context, so creation fails: that
// is Wine's behaviour, not the product's, and is checked only there.
TEST_F(Launcher, MissingDependentAssemblyStopsTheStart)
{
    auto request = Request();
    request.program = Install(installed.Path(), {kComponent});
    request.closeBox = true;
    if (const std::optional<std::string> why = testsupport::WhyNoDisplay(); why && UnderWine())
        GTEST_SKIP() << *why;
    const auto result = e2e::Launch(request);
    if (UnderWine())
        ExpectFatalBox(result);
    else
        EXPECT_FALSE(result.started);
}

#endif

} // namespace
