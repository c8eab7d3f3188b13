// The real launcher started as its own process under conditions that a
// careless parent, a damaged installation or an odd way of starting can
// make: every start must end with Run's result or the fatal-error box and
// -1, never with a signal, a hang, or output where it does not belong.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <regex>

#include "e2e/Installed.h"
#include "e2e/Launch.h"
#if !defined(_WIN32)
#include "e2e/StalledFileSystem.h"
#endif
#include "support/Display.h"
#include "support/Sanitizer.h"
#include "support/TestEnvironment.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using testsupport::ScopedVariable;

namespace {

constexpr bool kLogFiles = KESTOVA_TEST_LOG_FILES != 0; // the build configures a logging library


enum class Start {
    Installed,       // from a folder with the launcher and the component
    FromMemory,      // from an anonymous memory file: the system names no folder
    FromDeletedFile, // from an executable deleted before it ran: its old name leads nowhere
    FromDeletedFileNamedAgain, // the same, with another file at the name the system gives it
    FromDeepFolder,  // from a folder whose path is longer than the system answers
};

// ChildProbe starts a program that reports whether SIGXFSZ is ignored there.
enum class Component { None, Sample, CutShort, Faulty, ChildProbe };

// What stands where the generated configuration puts today's log file.
enum class LogFile { Absent, Fifo, Larger };

// How the component stands beside the program (POSIX, made as root): in a
// folder every account may add to (sticky), the user's own file, another
// account's file or link, the user's link, or a file everyone may write.
enum class Placed { Plainly, UsersFile, AnotherAccountsFile, AnotherAccountsLink, UsersLink, EveryoneMayWriteIt };

struct HostileCase {
    const char* name;
    bool onWindows = false;
    Start start = Start::Installed;
    Component component = Component::Sample;
    const char* fault = "";                   // KESTOVA_FAULT for the faulty component
    std::vector<std::string> arguments = {};  // UTF-8
    std::vector<int> closedDescriptors = {};  // POSIX
    std::optional<unsigned long> fileSizeLimit = {}; // POSIX, bytes
    bool fileSizeSignalIgnored = false;       // POSIX: by the launcher's parent
    bool reportOnStandardOutput = false;      // else Run reports into a file
    LogFile logFile = LogFile::Absent;        // POSIX
    const char* documentsName = nullptr;      // POSIX: the user's settings name this folder in the home
    std::optional<int> freeDescriptors = {};  // POSIX: room for this many beside 0, 1 and 2
    bool errorReaderGone = false;             // POSIX: standard error a pipe no one reads
    bool descriptorOnAStalledFileSystem = false; // POSIX: one inherited, on a file whose server answers no poll
    const char* trace = "";                   // KESTOVA_TRACE
    // What must show.
    int exitCode = 0;                         // as the launcher returns it
    bool box = false;                         // the box (on standard error, where that is open)
    const char* runReport = nullptr;          // pattern Run's report must match
    const char* logHolds = nullptr;           // text a log file must hold ("": a log file is there)
    const char* nowhereInHome = nullptr;      // text no file in the home may hold
    const char* errorHolds = nullptr;         // text standard error must hold
    bool noLoadAttempt = false;               // the system's loader is never asked for a component
    Placed placed = Placed::Plainly;          // POSIX: the component, in a folder every account may add to
};

void PrintTo(const HostileCase& hostile, std::ostream* out)
{
    *out << hostile.name;
}

std::vector<fs::path> FilesUnder(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    return files;
}

#if !defined(_WIN32)
// Puts the thing asked for where the generated configuration names the log
// file, for the dates around now, so that a start across midnight meets it.
void PlaceLogFile(const fs::path& home, LogFile kind)
{
    if (kind == LogFile::Absent)
        return;
    const fs::path folder = home / "Documents" / "Kestova" / "SystemLog" / e2e::kProgram;
    fs::create_directories(folder);
    for (const std::string& date : testsupport::DatesAroundToday()) {
        const fs::path file = folder / (std::string(e2e::kProgram) + ".1.0.0Log_" + date + ".txt");
        if (kind == LogFile::Fifo)
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        else
            std::ofstream(file, std::ios::binary) << std::string(64 * 1024, 'x');
    }
}

// A folder path longer than the system's limit (4096 bytes), made and
// filled through descriptors one step at a time, as no whole path reaches it.
class DeepFolder {
public:
    DeepFolder(const fs::path& base, std::size_t minimumLength)
    {
        levels_.push_back(open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        for (std::size_t length = base.string().size(); length <= minimumLength; length += 1 + kName.size()) {
            if (mkdirat(levels_.back(), kName.c_str(), 0700) != 0)
                break;
            levels_.push_back(openat(levels_.back(), kName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        }
    }
    ~DeepFolder()
    {
        for (const std::string& file : files_)
            unlinkat(levels_.back(), file.c_str(), 0);
        for (std::size_t level = levels_.size() - 1; level > 0; --level) {
            close(levels_[level]);
            unlinkat(levels_[level - 1], kName.c_str(), AT_REMOVEDIR);
        }
        close(levels_.front());
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    const std::string& Name() const { return kName; }
    std::size_t Steps() const { return levels_.size() - 1; }

    bool Put(const fs::path& source)
    {
        const std::string name = source.filename().string();
        const std::string bytes = testsupport::ReadFile(source);
        const int file = openat(levels_.back(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
        if (file < 0)
            return false;
        files_.push_back(name);
        const bool written = write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        close(file);
        return written;
    }

private:
    inline static const std::string kName = std::string(200, 'd');
    std::vector<int> levels_;
    std::vector<std::string> files_;
};
#endif

fs::path ComponentSource(Component component)
{
    const fs::path built = testsupport::ProgramFolder();
    switch (component) {
    case Component::Faulty:
        return built / "faults" / "failing" / e2e::kComponent;
    case Component::ChildProbe:
        return built / "faults" / "child-probe" / e2e::kComponent;
    default:
        return built / e2e::kComponent;
    }
}

class HostileStart : public ::testing::TestWithParam<HostileCase> {
protected:
    // Where the launcher will find its component, and the component chosen.
    void InstallTo(const fs::path& folder) const
    {
        fs::copy_file(testsupport::ProgramFolder() / e2e::kProgram, folder / e2e::kProgram);
        fs::permissions(folder / e2e::kProgram, fs::perms::owner_all);
        for (const char* name : e2e::kSideBySide)
            fs::copy_file(testsupport::ProgramFolder() / name, folder / name);
        const HostileCase& hostile = GetParam();
        if (hostile.component == Component::None)
            return;
        const fs::path source = ComponentSource(hostile.component);
        fs::copy_file(source, folder / e2e::kComponent);
        if (hostile.component == Component::CutShort) {
            ASSERT_GT(fs::file_size(folder / e2e::kComponent), 4096u);
            fs::resize_file(folder / e2e::kComponent, 4096);
        }
#if !defined(_WIN32)
        if (hostile.placed != Placed::Plainly)
            PlaceComponent(folder, hostile.placed);
#endif
    }

#if !defined(_WIN32)
    static void PlaceComponent(const fs::path& folder, Placed placed)
    {
        constexpr uid_t kAnotherAccount = 65534;
        fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);
        const fs::path component = folder / e2e::kComponent;
        if (placed == Placed::AnotherAccountsLink || placed == Placed::UsersLink) {
            fs::create_directory(folder / "real");
            fs::rename(component, folder / "real" / e2e::kComponent);
            fs::create_symlink(folder / "real" / e2e::kComponent, component);
        }
        if (placed == Placed::AnotherAccountsFile || placed == Placed::AnotherAccountsLink) {
            ASSERT_EQ(lchown(component.c_str(), kAnotherAccount, kAnotherAccount), 0);
        }
        if (placed == Placed::EveryoneMayWriteIt)
            fs::permissions(component, fs::perms::all);
    }
#endif

    testsupport::TemporaryFolder scratch;
    testsupport::TemporaryFolder home;
    testsupport::TemporaryFolder installed;
    fs::path report = scratch.Path() / "run.txt";
    fs::path loaderLog = scratch.Path() / "loader";
};

TEST_P(HostileStart, EndsWithRunsResultOrTheBox)
{
    const HostileCase& hostile = GetParam();
    if (e2e::kWindows && !hostile.onWindows)
        GTEST_SKIP() << "a POSIX condition";
    // A sanitizer's runtime opens files of its own in the launcher (its checks
    // of the library's objects among them), so a start with the descriptors
    // counted out for the launcher alone tells nothing there.
    if (testsupport::kSanitized && hostile.freeDescriptors)
        GTEST_SKIP() << "the sanitizer's runtime takes descriptors of its own";
    if (const std::optional<std::string> why = testsupport::WhyNoDisplay(); why && hostile.box)
        GTEST_SKIP() << *why;
#if !defined(_WIN32)
    if (hostile.placed != Placed::Plainly && geteuid() != 0)
        GTEST_SKIP() << "another account's component and a shared folder need root to make";
#endif
    InstallTo(installed.Path());
    if (HasFatalFailure())
        return;

    e2e::LaunchRequest request;
    request.program = installed.Path() / e2e::kProgram;
    request.arguments = hostile.arguments;
    request.workingFolder = scratch.Path();
    request.closeBox = hostile.box;
    request.closedDescriptors = hostile.closedDescriptors;
    request.fileSizeLimit = hostile.fileSizeLimit;
    request.freeDescriptors = hostile.freeDescriptors;
    request.errorReaderGone = hostile.errorReaderGone;
    request.fileSizeSignalIgnored = hostile.fileSizeSignalIgnored;
#if !defined(_WIN32)
    std::optional<DeepFolder> deep;
    if (hostile.start != Start::Installed) {
        request.program = testsupport::ProgramFolder() / "odd_start";
        const bool deleted =
            hostile.start == Start::FromDeletedFile || hostile.start == Start::FromDeletedFileNamedAgain;
        std::vector<std::string> prefix{deleted ? "deleted" : "memory", (installed.Path() / e2e::kProgram).string()};
        if (hostile.start == Start::FromDeletedFileNamedAgain) {
            // Linux names a deleted executable by its old path and this mark;
            // a copy of the launcher there is still not the running file.
            fs::copy_file(installed.Path() / e2e::kProgram,
                          installed.Path() / (std::string(e2e::kProgram) + " (deleted)"));
        }
        if (hostile.start == Start::FromDeepFolder) {
            deep.emplace(installed.Path(), 4200);
            ASSERT_TRUE(deep->Put(installed.Path() / e2e::kProgram));
            if (hostile.component != Component::None) {
                ASSERT_TRUE(deep->Put(installed.Path() / e2e::kComponent));
            }
            prefix = {"deep", installed.Path().string(), deep->Name(), std::to_string(deep->Steps()),
                      e2e::kProgram};
        }
        request.arguments.insert(request.arguments.begin(), prefix.begin(), prefix.end());
    }
#endif

    ScopedVariable output("KESTOVA_APPRUN_OUTPUT", hostile.reportOnStandardOutput ? "" : report.string());
    ScopedVariable fault("KESTOVA_FAULT", hostile.fault);
    ScopedVariable trace("KESTOVA_TRACE", hostile.trace);
#if !defined(_WIN32)
    // A home of its own, so its files are this start's alone; and the
    // loader's account of every file it is asked for.
    ScopedVariable homeFolder("HOME", home.Path().string());
    ScopedVariable configFolder("XDG_CONFIG_HOME", "");
    ScopedVariable loaderDebug("LD_DEBUG", hostile.noLoadAttempt ? "files" : "");
    ScopedVariable loaderOutput("LD_DEBUG_OUTPUT", hostile.noLoadAttempt ? loaderLog.string() : "");
    PlaceLogFile(home.Path(), hostile.logFile);
    if (hostile.documentsName != nullptr) {
        fs::create_directories(home.Path() / ".config");
        fs::create_directories(home.Path() / hostile.documentsName);
        std::ofstream(home.Path() / ".config" / "user-dirs.dirs")
            << "XDG_DOCUMENTS_DIR=\"$HOME/" << hostile.documentsName << "\"\n";
    }
    if (HasFatalFailure())
        return;
    std::optional<e2e::StalledFileSystem> stalled;
    if (hostile.descriptorOnAStalledFileSystem) {
        fs::create_directories(scratch.Path() / "stalled");
        stalled.emplace(scratch.Path() / "stalled");
        if (stalled->WhyNot())
            GTEST_SKIP() << *stalled->WhyNot();
        ASSERT_GE(stalled->OpenForInheriting(), 3);
        request.deadline = e2e::kPollAnsweredAfter / 2;
    }
#endif
    const e2e::LaunchResult result = e2e::Launch(request);
#if !defined(_WIN32)
    if (stalled) {
        EXPECT_EQ(stalled->Polls(), 0) << "the start asked the file system of a descriptor it did not open";
    }
#endif

    ASSERT_FALSE(result.timedOut);
    ASSERT_EQ(result.signal, 0);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, e2e::AsSeenByParent(hostile.exitCode));
    if (hostile.box) {
        // A sanitizer may have warned before it, the trace go on after it.
        EXPECT_NE(result.box.text.find(e2e::kBoxText), std::u16string::npos);
    } else {
        EXPECT_EQ(result.box.text.find(e2e::kBoxText), std::u16string::npos);
    }
    if (hostile.runReport != nullptr) {
        const std::string text = testsupport::ReadFile(report);
        EXPECT_TRUE(std::regex_match(text, std::regex(hostile.runReport))) << text;
    }
    if (hostile.logHolds != nullptr && kLogFiles) {
        bool held = false;
        for (const fs::path& file : FilesUnder(home.Path()))
            if (file.extension() == ".txt")
                held = held || testsupport::ReadFile(file).find(hostile.logHolds) != std::string::npos;
        EXPECT_TRUE(held) << "no log file holds \"" << hostile.logHolds << '"';
    }
    if (hostile.errorHolds != nullptr) {
        EXPECT_NE(result.standardError.find(hostile.errorHolds), std::string::npos) << result.standardError;
    }
    if (hostile.nowhereInHome != nullptr) {
        for (const fs::path& file : FilesUnder(home.Path()))
            EXPECT_EQ(testsupport::ReadFile(file).find(hostile.nowhereInHome), std::string::npos) << file;
    }
    if (hostile.noLoadAttempt) {
        std::string loaded;
        for (const fs::path& file : FilesUnder(scratch.Path()))
            if (file.filename().string().starts_with("loader"))
                loaded += testsupport::ReadFile(file);
        ASSERT_NE(loaded.find("file="), std::string::npos) << "the loader reported nothing";
        EXPECT_EQ(loaded.find("AppRun"), std::string::npos) << loaded;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, HostileStart,
    ::testing::Values(
        // A component that cannot be mapped whole is a failed creation.
        HostileCase{.name = "ComponentCutShort", .onWindows = true, .component = Component::CutShort,
                    .exitCode = -1, .box = true},
        // No folder to find the component in: nothing is loaded from anywhere.
        HostileCase{.name = "StartedFromMemory", .start = Start::FromMemory, .exitCode = -1, .box = true,
                    .noLoadAttempt = true},
        // The old name's folder still holds a component, which is not the
        // running file's: it is not loaded either.
        HostileCase{.name = "StartedFromADeletedExecutable", .start = Start::FromDeletedFile, .exitCode = -1,
                    .box = true, .noLoadAttempt = true},
        HostileCase{.name = "StartedFromADeletedExecutableWithAFileAtItsReportedName",
                    .start = Start::FromDeletedFileNamedAgain, .exitCode = -1, .box = true, .noLoadAttempt = true},
        HostileCase{.name = "StartedFromBeyondThePathLimit", .start = Start::FromDeepFolder, .exitCode = -1,
                    .box = true, .noLoadAttempt = true},
        // Another account's component beside the program, in a folder
        // every account may add to, is not loaded: its code would run as the
        // user. Nor through its link, nor one everyone may write; the user's
        // own component there, and through the user's link, loads.
        HostileCase{.name = "AnotherAccountsComponentInASharedFolder", .trace = "1", .exitCode = -1, .box = true,
                    .errorHolds = "component library not loaded: refused: another account could have put it there",
                    .noLoadAttempt = true, .placed = Placed::AnotherAccountsFile},
        HostileCase{.name = "AnotherAccountsLinkToTheComponentInASharedFolder", .trace = "1", .exitCode = -1,
                    .box = true, .errorHolds = "0x800704EC (component library refused:", .noLoadAttempt = true,
                    .placed = Placed::AnotherAccountsLink},
        HostileCase{.name = "ComponentEveryoneMayWrite", .trace = "1", .exitCode = -1, .box = true,
                    .errorHolds = "a file another account may change", .noLoadAttempt = true,
                    .placed = Placed::EveryoneMayWriteIt},
        HostileCase{.name = "UsersOwnComponentInASharedFolder", .arguments = {"--exit=5"}, .exitCode = 5,
                    .runReport = "commandLine=.* --exit=5\nshowState=10\n", .placed = Placed::UsersFile},
        HostileCase{.name = "UsersLinkToTheComponentInASharedFolder", .arguments = {"--exit=5"}, .exitCode = 5,
                    .runReport = "commandLine=.* --exit=5\nshowState=10\n", .placed = Placed::UsersLink},
        // One default character per UTF-16 unit (a best-fit "e" for é).
        HostileCase{.name = "ArgumentsOutsideTheCodePage", .onWindows = true,
                    .arguments = {"Jos\xC3\xA9", "\xED\x95\x9C", "\xF0\x9F\x98\x80"},
                    .runReport = "commandLine=.* Jos[e?] \\? \\?\\?\nshowState=10\n"},
        // A closed standard descriptor is not taken by the log file.
        HostileCase{.name = "StandardErrorClosed", .component = Component::None, .closedDescriptors = {2},
                    .exitCode = -1, .logHolds = "",
                    .nowhereInHome = "\xE3\x82\xAA\xE3\x83\x96\xE3\x82\xB8\xE3\x82\xA7\xE3\x82\xAF\xE3\x83\x88"},
        HostileCase{.name = "StandardOutputClosed", .arguments = {"--exit=3"}, .closedDescriptors = {1},
                    .reportOnStandardOutput = true, .exitCode = 3, .logHolds = "Run: ",
                    .nowhereInHome = "showState="},
        // The launcher survives the file-size signal without ignoring it, so
        // what its parent chose reaches the programs its component starts.
        HostileCase{.name = "FileSizeSignalIgnoredByTheParent", .component = Component::ChildProbe,
                    .fileSizeSignalIgnored = true, .exitCode = -1, .box = true, .runReport = "survived\n"},
        HostileCase{.name = "FileSizeSignalLeftAtItsDefault", .component = Component::ChildProbe, .exitCode = -1,
                    .box = true, .runReport = ""},
        // No room for any file: the writes fail, the start goes on to Run.
        HostileCase{.name = "FileSizeLimitZero", .arguments = {"--exit=3"}, .fileSizeLimit = 0, .exitCode = 3},
        // The log file cannot take the Error line (a disk full does the
        // same): the line is lost, the box and -1 still come.
        HostileCase{.name = "LogFileBeyondTheFileSizeLimit", .component = Component::None,
                    .fileSizeLimit = 16 * 1024, .logFile = LogFile::Larger, .exitCode = -1, .box = true},
        // A folder name is a name: the log file lands below it, whatever
        // the logging library would make of its characters.
        HostileCase{.name = "DocumentsNameLikeAVariable", .arguments = {"--exit=3"},
                    .documentsName = "D${log4j.appender.kAppender.File}", .exitCode = 3, .logHolds = "Run: "},
        // A FIFO in the log file's place holds no start.
        HostileCase{.name = "FifoInPlaceOfTheLogFile", .arguments = {"--exit=3"}, .logFile = LogFile::Fifo,
                    .exitCode = 3},
        // Standard error handed over by a parent that has gone: the box and
        // the trace fail to write, as on Windows; the start still ends with -1.
        HostileCase{.name = "StandardErrorAPipeNoOneReads", .component = Component::None, .errorReaderGone = true,
                    .trace = "1", .exitCode = -1},
        // A parent that leaves few descriptors free: the start still reaches
        // Run with its text converted, or says what failed and shows the box.
        // (With two free the component is judged first and holds one; the
        // log's folders cannot be walked with the other, and that start keeps
        // no log. With one, nothing can be judged.)
        HostileCase{.name = "TwoDescriptorsFree", .arguments = {"--exit=3", "\xE6\x97\xA5\xE6\x9C\xAC"},
                    .freeDescriptors = 2, .exitCode = 3,
                    .runReport = "commandLine=.* --exit=3 \xE6\x97\xA5\xE6\x9C\xAC\nshowState=10\n"},
        HostileCase{.name = "OneDescriptorFree", .freeDescriptors = 1, .trace = "1",
                    .exitCode = -1, .box = true, .errorHolds = "0x80070004 (component library could not be opened: the process "
                                                  "has too many files open)"},
        // A descriptor the parent left open on a file whose server does not
        // answer at once (a FUSE file system busy or cut off from its
        // network) is none of the start's business: nothing waits on it.
        HostileCase{.name = "DescriptorOnAFileSystemThatDoesNotAnswer", .arguments = {"--exit=3"},
                    .descriptorOnAStalledFileSystem = true, .exitCode = 3,
                    .runReport = "commandLine=.* --exit=3\nshowState=10\n"},
        // Success without an object is a failed creation, not a call through null.
        HostileCase{.name = "FactoryGivesNothing", .onWindows = true, .component = Component::Faulty,
                    .fault = "nothing", .exitCode = -1, .box = true},
        // The POSIX stand-in's own check; on Windows the system's
        // CoCreateInstance calls the factory (Wine 8 reads address 0 there).
        HostileCase{.name = "EntryGivesNoFactory", .component = Component::Faulty, .fault = "no-factory",
                    .exitCode = -1, .box = true}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

} // namespace
