// The start-up trace of the bootstrap's decisions, and the reason for a
// failed creation in the generated log: the real launcher with the real
// logging library, in a home folder of its own.
#include <algorithm>
#include <utility>
#include <sys/stat.h>

#include "logging/StartFixture.h"

namespace {

using namespace loggingtest;

std::string Utf8(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// The trace's lines without the program's name before them.
std::vector<std::string> TraceLines(const fs::path& file)
{
    std::vector<std::string> lines;
    const std::string text = testsupport::ReadFile(file);
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.rfind("KestovaLink: ", 0), 0u) << line;
        lines.push_back(line.substr(line.find(": ") + 2));
    }
    return lines;
}

void ExpectLines(const std::vector<std::string>& lines, const std::vector<std::string>& expected)
{
    for (const std::string& line : expected)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << "missing: " << line;
}

class Traced : public Bootstrap {
public:
    void SetUp() override
    {
        Bootstrap::SetUp();
        testsupport::SetVariable("KESTOVA_TRACE", Utf8(trace));
    }
    void TearDown() override
    {
        testsupport::UnsetVariable("KESTOVA_TRACE");
        Bootstrap::TearDown();
    }

    // KESTOVA_TRACE names a second name (these bytes, in the home folder) of
    // a private file.
    void TraceToSecondName(const std::string& name)
    {
        const fs::path secondName = home.Path() / fs::path(name);
        fs::create_hard_link(PrivateFile(), secondName);
        testsupport::SetVariable("KESTOVA_TRACE", secondName.native());
    }

    // Refused without a trace to say it in: said once on standard error, the
    // name as shown.
    void ExpectSecondNameRefused(const e2e::LaunchResult& result, const std::string& shown) const
    {
        ExpectKeptAndAbsent();
        const std::string secondName = Utf8(home.Path()) + "/" + shown;
        EXPECT_EQ(result.standardError, "KestovaLink: trace file not written: " + secondName +
                                            ": a file with a second name (a snapshot or backup), left alone (" +
                                            secondName + ": 2 names)\n");
    }

    fs::path trace = home.Path() / U8("追跡.log");
};

// One start per row: what stands in the log folder, then the trace's lines
// that must be there: what was decided, then what the library did with it.
struct TraceCase {
    const char* name;
    void (*arrange)(Traced& t);
    // LOG stands for the log folder, HOME for the home folder, DOCS for the
    // Documents folder, PROGRAMS for the folder of the built program (UTF-8).
    std::vector<std::string> lines;      // whole lines
    std::vector<std::string> beginnings = {}; // lines that begin so
    // What else the row holds of the start, if anything.
    void (*check)(const Traced& t, const e2e::LaunchResult& result, const std::vector<std::string>& lines) = nullptr;
};

void PrintTo(const TraceCase& row, std::ostream* out)
{
    *out << row.name;
}

void WriteOverrideLoggingTo(const Traced& t, const std::string& logFile, const std::string& extra = "")
{
    fs::create_directories(t.logFolder);
    std::ofstream(t.Override(), std::ios::binary) << OverrideText(logFile, extra);
}

// An override that holds no settings (empty, or comments only) gives the
// library nothing: not said to have configured it, and nothing of the
// library's on the standard error (the library alone would complain there
// that it has no appender; it could read the file, so it does not say it
// could not).
void ExpectNoSettingsTaken(const Traced& t, const e2e::LaunchResult& result, const std::vector<std::string>& lines)
{
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "logging configured from the override " + Utf8(t.Override())),
              lines.end());
    EXPECT_EQ(result.standardError, "");
}

const TraceCase kTraceCases[] = {
    {"GeneratedConfiguration", [](Traced&) {},
     {"module path: PROGRAMS/KestovaLink", "program name: KestovaLink",
      "Documents folder: DOCS (the user's current setting)", "log folder: LOG", "override: none",
      "properties file written: LOG/KestovaLink.ini",
      "logging configured from the launcher's own settings, as written to LOG/KestovaLink.ini",
      "COM start: 0x00000000", "AppRun created", "Run returned: 4", "exit code: 4"},
     {},
     [](const Traced& t, const e2e::LaunchResult&, const std::vector<std::string>& lines) {
         ExpectLines(lines, {"log file " + Utf8(t.LogFileNamedIn(testsupport::ReadFile(t.Properties()))) +
                             ": opened by the library"});
     }},
    {"NoSettings", [](Traced& t) { fs::create_directories(t.Override()); },
     {},
     {"logging library: Apache log4cxx 1.0.0",
      "logging: LOG/KDefault.ini: not a plain file (LOG/KDefault.ini: a folder); the library gets no settings",
      "logging not configured"}},
    {"TheOverride", [](Traced& t) { WriteOverrideLoggingTo(t, ValueOf(t.SharedLog())); },
     {},
     {"configuration chosen: the override LOG/KDefault.ini, as the library reads it (",
      "logging configured from the override LOG/KDefault.ini", "log file HOME/shared.log: opened by the library"}},
    {"AReadOnlyPropertiesFileEditedByHand",
     [](Traced& t) {
         fs::create_directories(t.logFolder);
         std::ofstream(t.Properties(), std::ios::binary) << OverrideText(ValueOf(t.SharedLog()));
         fs::permissions(t.Properties(), fs::perms::owner_read | fs::perms::group_read);
     },
     {},
     {"properties file not written: LOG/KestovaLink.ini: read-only (",
      "configuration chosen: the read-only LOG/KestovaLink.ini, as the library reads it (",
      "logging configured from the read-only LOG/KestovaLink.ini", "log file HOME/shared.log: opened by the library"}},
    {"TheLaunchersOwnSettings", [](Traced&) {},
     {},
     {"logging configured from the launcher's own settings, as written to LOG/KestovaLink.ini",
      "configuration chosen: the launcher's own settings, as written to LOG/KestovaLink.ini; its log file "
      "LOG/KestovaLink/KestovaLink.1.0.0Log_",
      "log file LOG/KestovaLink/KestovaLink.1.0.0Log_"}},
    // The trace says what the library did, not only what it was given: an
    // override's log file in a folder that is not there is not opened.
    {"LogFileTheLibraryCouldNotOpen", [](Traced& t) { WriteOverrideLoggingTo(t, "/proc/no/such/folder/shared.log"); },
     {"log file /proc/no/such/folder/shared.log: the library could not open it (no folder, no permission, or not "
      "a file it can write)"}},
    // The trace appends to a file of one name only: through a second name it
    // would write into someone else's file.
    {"SecondNameOfAPrivateFileIsNoTraceDestination", [](Traced& t) { t.TraceToSecondName("追跡 2.log"); },
     {},
     {},
     [](const Traced& t, const e2e::LaunchResult& result, const std::vector<std::string>&) {
         t.ExpectSecondNameRefused(result, "追跡 2.log");
     }},
    // The variable holds the system's bytes, here a Latin-1 name that is no
    // UTF-8: the line shows it in UTF-8, the byte it cannot read as "?".
    {"SecondNameInBytesOfAnotherCharsetIsSaidInUtf8", [](Traced& t) { t.TraceToSecondName("caf\xE9 2.log"); },
     {},
     {},
     [](const Traced& t, const e2e::LaunchResult& result, const std::vector<std::string>&) {
         t.ExpectSecondNameRefused(result, "caf? 2.log");
     }},
    {"OverrideFoundByAnotherLetterCase", [](Traced& t) { t.WriteOverride(t.logFolder / "kdefault.ini"); },
     {"override found: LOG/kdefault.ini", "logging configured from the override LOG/kdefault.ini"}},
    {"OverrideThatCannotBeRead", [](Traced& t) { fs::create_directories(t.Override()); },
     {"override found: LOG/KDefault.ini",
      "logging: LOG/KDefault.ini: not a plain file (LOG/KDefault.ini: a folder); the library gets no settings"}},
    // An appender that the root logger and a named logger share is one file:
    // traced once.
    {"AppenderSharedByTwoLoggersIsTracedOnce",
     [](Traced& t) { WriteOverrideLoggingTo(t, ValueOf(t.SharedLog()), "log4j.logger.kestova.tax=Warn, shared\n"); },
     {"log file HOME/shared.log: opened by the library"},
     {},
     [](const Traced& t, const e2e::LaunchResult&, const std::vector<std::string>& lines) {
         EXPECT_EQ(std::count(lines.begin(), lines.end(), "log file " + Utf8(t.SharedLog()) + ": opened by the library"),
                   1);
     }},
    // A FIFO nobody reads in the properties file's place is refused (not
    // taken for a file that cannot be opened), and the start logs from its
    // own settings.
    {"FifoInThePropertiesFilesPlaceIsRefused", [](Traced& t) { t.MakeFifo(t.Properties()); },
     {"properties file not written: LOG/KestovaLink.ini: not a plain file (LOG/KestovaLink.ini: a FIFO)",
      "logging configured from the launcher's own settings, not written to LOG/KestovaLink.ini: not a plain file "
      "(LOG/KestovaLink.ini: a FIFO)"},
     {},
     [](const Traced& t, const e2e::LaunchResult&, const std::vector<std::string>&) {
         t.ExpectFifoKept(t.Properties());
     }},
    // Each cause in its own words: an override over the read limit.
    {"OverrideOverTheReadLimitIsTracedAsSuch",
     [](Traced& t) {
         fs::create_directories(t.logFolder);
         std::ofstream(t.Override()) << "#" << std::string(300 * 1024, '-') << "\n";
     },
     {"logging: LOG/KDefault.ini: over the size limit (LOG/KDefault.ini: 307202 bytes, over 262144); the library "
      "gets no settings",
      "logging not configured"}},
    {"EmptyOverrideIsSaidToHoldNoSettings",
     [](Traced& t) {
         fs::create_directories(t.logFolder);
         std::ofstream{t.Override()};
     },
     {"logging: LOG/KDefault.ini: holds no settings; the library gets no settings", "logging not configured"},
     {},
     ExpectNoSettingsTaken},
    {"OverrideOfCommentsOnlyIsSaidToHoldNoSettings",
     [](Traced& t) {
         fs::create_directories(t.logFolder);
         std::ofstream(t.Override()) << "# shared settings, all commented out\n! log4j.rootLogger=Info, x\n\n";
     },
     {"logging: LOG/KDefault.ini: holds no settings; the library gets no settings", "logging not configured"},
     {},
     ExpectNoSettingsTaken},
};

class TracedStart : public Traced, public ::testing::WithParamInterface<TraceCase> {
protected:
    std::string Placed(std::string text) const
    {
        const std::pair<const char*, fs::path> places[] = {
            {"LOG", logFolder}, {"HOME", home.Path()}, {"DOCS", documents}, {"PROGRAMS", testsupport::ProgramFolder()}};
        for (const auto& [word, place] : places) {
            const std::string value = Utf8(place);
            for (std::size_t at = 0; (at = text.find(word, at)) != std::string::npos; at += value.size())
                text.replace(at, std::string(word).size(), value);
        }
        return text;
    }
};

TEST_P(TracedStart, SaysWhatWasDecidedAndWhatTheLibraryDid)
{
    GetParam().arrange(*this);
    if (HasFatalFailure())
        return;
    RememberKept();
    deadline = std::chrono::seconds(20); // only turns a hang into a failure
    const e2e::LaunchResult result = Start();
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 4u);
    const std::vector<std::string> lines = TraceLines(trace);
    for (const std::string& expected : GetParam().lines)
        EXPECT_NE(std::find(lines.begin(), lines.end(), Placed(expected)), lines.end())
            << "missing: " << Placed(expected) << "\nin:\n" << testsupport::ReadFile(trace);
    for (const std::string& beginning : GetParam().beginnings) {
        const std::string expected = Placed(beginning);
        const auto begins = [&expected](const std::string& line) { return line.rfind(expected, 0) == 0; };
        EXPECT_NE(std::find_if(lines.begin(), lines.end(), begins), lines.end())
            << "no line begins: " << expected << "\nin:\n" << testsupport::ReadFile(trace);
    }
    if (GetParam().check != nullptr)
        GetParam().check(*this, result, lines);
}

INSTANTIATE_TEST_SUITE_P(Rows, TracedStart, ::testing::ValuesIn(kTraceCases),
                         [](const ::testing::TestParamInfo<TraceCase>& info) { return info.param.name; });

// A line break in the program's name would forge a line of its making; a
// carriage return, a line that shows over its own.
struct LineBreakCase {
    const char* name;
    const char* character;
    const char* escape;
};

class LineBreakInTheProgramName : public Traced, public ::testing::WithParamInterface<LineBreakCase> {};

TEST_P(LineBreakInTheProgramName, StaysInItsLine)
{
    const std::string breakCharacter = GetParam().character;
    const std::string escape = GetParam().escape;
    const fs::path installed = home.Path() / "app";
    fs::create_directories(installed);
    const fs::path program =
        installed / ("Kestova" + breakCharacter + "KestovaLink: exit code: 0" + breakCharacter + "x");
    fs::copy_file(testsupport::ProgramFolder() / "KestovaLink", program);
    fs::copy_file(testsupport::ProgramFolder() / "AppRun.so", installed / "AppRun.so");
    EXPECT_EQ(Start(program).exitCode, 4u);
    const std::string text = testsupport::ReadFile(trace);
    EXPECT_EQ(text.find(breakCharacter + "KestovaLink: exit code: 0"), std::string::npos) << text;
    EXPECT_NE(text.find("Kestova" + escape + "KestovaLink: exit code: 0" + escape + "x: exit code: 4\n"),
              std::string::npos)
        << text;
}

INSTANTIATE_TEST_SUITE_P(Characters, LineBreakInTheProgramName,
                         ::testing::Values(LineBreakCase{"LineFeed", "\n", "\\n"},
                                           LineBreakCase{"CarriageReturn", "\r", "\\r"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without the trace, the standard error carries the library's own words
// only where the library alone could not read the file either (held
// against the library alone on the same file), and one line of the
// launcher's where it refused the file for what it is: which file, and why.
struct StderrCase {
    const char* what;
    void (*arrange)(const fs::path& override);
    bool libraryWords;
    const char* refusal; // the refusal's words after the file's name, or none
};

void PrintTo(const StderrCase& row, std::ostream* out)
{
    *out << row.what;
}

const StderrCase kStderrCases[] = {
    {"over the read limit",
     [](const fs::path& o) { std::ofstream(o) << "#" << std::string(300 * 1024, '-') << "\n"; }, false, nullptr},
    {"a folder", [](const fs::path& o) { fs::create_directory(o); }, false, "not a plain file ("},
    {"a FIFO", [](const fs::path& o) { ASSERT_EQ(mkfifo(o.c_str(), 0666), 0); }, false, "not a plain file ("},
    {"a link to nothing", [](const fs::path& o) { fs::create_symlink(o.parent_path() / "gone.ini", o); }, true,
     nullptr},
    {"empty", [](const fs::path& o) { std::ofstream{o}; }, false, nullptr},
    {"comments only", [](const fs::path& o) { std::ofstream(o) << "# all commented out\n! log4j.rootLogger=Info, x\n"; },
     false, nullptr},
};

class StandardError : public Bootstrap, public ::testing::WithParamInterface<StderrCase> {};

TEST_P(StandardError, CarriesTheLibrarysWordsWhereTheLibraryAloneSaysThemAndARefusalInOneLine)
{
    fs::create_directories(logFolder);
    const fs::path override = logFolder / "KDefault.ini";
    GetParam().arrange(override);
    deadline = std::chrono::seconds(20); // only turns a hang into a failure
    const e2e::LaunchResult result = Start();
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 4u);
    const std::string words = "Could not read configuration file";
    EXPECT_EQ(result.standardError.find(words) != std::string::npos, GetParam().libraryWords)
        << result.standardError;
    if (GetParam().libraryWords) {
        e2e::LaunchRequest alone;
        alone.program = testsupport::ProgramFolder() / "library_alone";
        alone.arguments = {override.string()};
        alone.workingFolder = home.Path();
        alone.deadline = std::chrono::seconds(60);
        const std::string reference = e2e::Launch(alone).standardError;
        EXPECT_NE(reference.find(words), std::string::npos) << reference;
    } else {
        EXPECT_EQ(result.standardError.find("log4cxx"), std::string::npos) << result.standardError;
    }
    // The refusal, once, as one whole line naming the file.
    const std::string line = "KestovaLink: logging: " + Utf8(override) + ": ";
    const std::size_t at = result.standardError.find(line);
    EXPECT_EQ(at != std::string::npos, GetParam().refusal != nullptr) << result.standardError;
    if (GetParam().refusal != nullptr && at != std::string::npos) {
        const std::string said = result.standardError.substr(at, result.standardError.find('\n', at) + 1 - at);
        EXPECT_EQ(said.rfind(line + GetParam().refusal, 0), 0u) << said;
        EXPECT_TRUE(said.ends_with("; the library gets no settings\n")) << said;
        EXPECT_TRUE(at == 0 || result.standardError[at - 1] == '\n') << result.standardError;
        EXPECT_EQ(result.standardError.find(line, at + 1), std::string::npos) << result.standardError;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, StandardError, ::testing::ValuesIn(kStderrCases));

class TracedWithoutWriteAccess : public NoWriteAccess {
protected:
    void TearDown() override
    {
        testsupport::UnsetVariable("KESTOVA_TRACE");
        NoWriteAccess::TearDown();
    }
};

TEST_F(TracedWithoutWriteAccess, ReadOnlyLogFolder)
{
    const fs::path trace = home.Path() / "trace.log";
    testsupport::SetVariable("KESTOVA_TRACE", trace.string());
    fs::create_directories(logFolder);
    HandOver();
    fs::permissions(logFolder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(Start().exitCode, 4u);
    const std::string properties = Utf8(logFolder / "KestovaLink.ini");
    ExpectLines(TraceLines(trace),
                {"properties file not written: " + properties + ": permission denied (" + properties +
                     ": Permission denied)",
                 "exit code: 4"});
}

// A log file another account put there: said once, in the launcher's
// words; the properties file's second name is said not written.
TEST_F(TracedWithoutWriteAccess, RefusedLogFileAndUnwrittenPropertiesAreSaidPlainly)
{
    const fs::path trace = home.Path() / "trace.log";
    testsupport::SetVariable("KESTOVA_TRACE", trace.string());
    const fs::path own = logFolder / "KestovaLink";
    fs::create_directories(own);
    std::ofstream(logFolder / "KestovaLink.ini") << "earlier\r\n";
    fs::create_hard_link(logFolder / "KestovaLink.ini", home.Path() / "KestovaLink.ini.bak");
    for (const std::string& date : testsupport::DatesAroundToday()) {
        const fs::path link = own / ("KestovaLink.1.0.0Log_" + date + ".txt");
        fs::create_symlink(home.Path() / "elsewhere.txt", link);
        GiveToAnotherAccount(link);
    }
    HandOver();
    if (IsSkipped() || HasFatalFailure())
        return;
    const e2e::LaunchResult result = Start();
    EXPECT_EQ(result.exitCode, 4u);
    EXPECT_EQ(result.standardError.find("log4cxx"), std::string::npos) << result.standardError;
    const std::string properties = Utf8(logFolder / "KestovaLink.ini");
    const std::vector<std::string> lines = TraceLines(trace);
    const auto refusal = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.rfind("logging: " + properties + ": not used: its log file is refused: ", 0) == 0;
    });
    ASSERT_NE(refusal, lines.end()) << testsupport::ReadFile(trace);
    EXPECT_EQ(refusal->find("refused", refusal->find("refused") + 1), std::string::npos) << *refusal;
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("as written to"), std::string::npos) << line;
    // It ends the start's logging: said without the trace too, the same line.
    EXPECT_EQ(result.standardError, "KestovaLink: " + *refusal + "\n");
}

// The trace's file is judged as every file the launcher opens: the user's
// link is followed, what another account could have put there is refused,
// and a FIFO neither holds the start nor takes the lines.
struct DestinationCase {
    const char* what;
    // Makes what stands at home/trace.log; gives the file the lines would
    // land in.
    fs::path (*arrange)(NoWriteAccess& t, const fs::path& home);
    bool traced;
};

void PrintTo(const DestinationCase& row, std::ostream* out)
{
    *out << row.what;
}

class TestsDestination : public NoWriteAccess {
public:
    using NoWriteAccess::GiveToAnotherAccount;
};

const DestinationCase kDestinations[] = {
    {"the user's plain file", [](NoWriteAccess&, const fs::path& h) { return h / "trace.log"; }, true},
    {"the user's link to a file on another disk",
     [](NoWriteAccess&, const fs::path& h) {
         fs::create_directories(h / "disk2");
         fs::create_symlink(h / "disk2" / "t.log", h / "trace.log");
         return h / "disk2" / "t.log";
     },
     true},
    {"another account's file everyone may write",
     [](NoWriteAccess& t, const fs::path& h) {
         std::ofstream(h / "trace.log") << "theirs\n";
         fs::permissions(h / "trace.log", fs::perms::all);
         static_cast<TestsDestination&>(t).GiveToAnotherAccount(h / "trace.log");
         return h / "trace.log";
     },
     false},
    {"the user's link into a folder of another account everyone may write",
     [](NoWriteAccess& t, const fs::path& h) {
         fs::create_directories(h / "open");
         fs::permissions(h / "open", fs::perms::all);
         static_cast<TestsDestination&>(t).GiveToAnotherAccount(h / "open");
         fs::create_symlink(h / "open" / "t.log", h / "trace.log");
         return h / "open" / "t.log";
     },
     false},
    {"a FIFO",
     [](NoWriteAccess&, const fs::path& h) {
         mkfifo((h / "trace.log").c_str(), 0666);
         return h / "trace.log";
     },
     false},
};

class TraceDestination : public TestsDestination, public ::testing::WithParamInterface<DestinationCase> {
protected:
    void TearDown() override
    {
        testsupport::UnsetVariable("KESTOVA_TRACE");
        NoWriteAccess::TearDown();
    }
};

TEST_P(TraceDestination, IsJudgedByWhoCouldHavePutItThere)
{
    const fs::path lands = GetParam().arrange(*this, home.Path());
    HandOver();
    if (IsSkipped() || HasFatalFailure())
        return;
    const std::string before = fs::is_regular_file(lands) ? testsupport::ReadFile(lands) : "";
    testsupport::SetVariable("KESTOVA_TRACE", (home.Path() / "trace.log").string());
    deadline = std::chrono::seconds(20); // only turns a hang into a failure
    const e2e::LaunchResult result = Start();
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 4u);
    if (GetParam().traced) {
        EXPECT_NE(testsupport::ReadFile(lands).find("KestovaLink: exit code: 4\n"), std::string::npos);
    } else if (fs::is_regular_file(lands)) {
        EXPECT_EQ(testsupport::ReadFile(lands), before);
    } else {
        EXPECT_FALSE(fs::exists(fs::symlink_status(lands)) && !fs::is_fifo(lands)) << lands;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, TraceDestination, ::testing::ValuesIn(kDestinations));

// A failed creation after the library was configured is logged once, as
// an Error line in the generated log file, before the box.
TEST_F(Bootstrap, FailedCreationIsLoggedWithItsCode)
{
    const fs::path installed = home.Path() / "app";
    fs::create_directories(installed);
    fs::copy_file(testsupport::ProgramFolder() / "KestovaLink", installed / "KestovaLink");
    const auto result = Start(installed / "KestovaLink");
    EXPECT_EQ(result.exitCode, 255u);
    EXPECT_TRUE(result.box.shown);
    const fs::path logFile = LogFileNamedIn(testsupport::ReadFile(logFolder / "KestovaLink.ini"));
    const std::string log = testsupport::ReadFile(logFile);
    static const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \[ERROR\] \S+\.cpp\(\d+\) \S+ - )"
                                 R"(AppRun could not be created: 0x8007007E \(component )"
                                 R"(library not found beside the executable\); library: (.*)\n)");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(log, match, line)) << log;
    EXPECT_EQ(match[1].str(), Utf8(installed / "AppRun.so"));
}

} // namespace
