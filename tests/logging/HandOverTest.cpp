// The hand-over to the logging library, row by row: each hostile file beside
// the legitimate one just past the same boundary. A configuration someone
// else wrote must do in the launcher what it does in the library alone
// (library_alone, started on the same file in the same home), but for the
// values whose substitution could not end, which go with their references
// as text; the launcher's own configuration must log exactly where the
// launcher named, through links and second names the user made; and what
// is refused is only what another account could have put in its way.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "logging/StartFixture.h"
#include "platform/TextFile.h"
#include "support/Sanitizer.h"
#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using loggingtest::U8;

class LibraryHandOver;

struct HandOverCase {
    const char* name;
    void (*arrange)(LibraryHandOver&);
    // Nothing: the launcher must log into the files the library alone logs
    // into with the same configuration file.
    void (*check)(const LibraryHandOver&) = nullptr;
};

void PrintTo(const HandOverCase& handOverCase, std::ostream* out)
{
    *out << handOverCase.name;
}

constexpr char kLauncherLine[] = "(show state 10)"; // the sample component's Run line
constexpr char kLibraryLine[] = "Run: library alone";

class LibraryHandOver : public loggingtest::NoWriteAccess, public ::testing::WithParamInterface<HandOverCase> {
public:
    using NoWriteAccess::documents;
    using NoWriteAccess::home;
    using NoWriteAccess::logFolder;
    using NoWriteAccess::UseDocuments;
    using NoWriteAccess::GiveToAnotherAccount;
    using NoWriteAccess::ExpectComponentLogIn;
    using NoWriteAccess::user;
    using NoWriteAccess::Override;
    using NoWriteAccess::Properties;
    using NoWriteAccess::SharedLog;

    // A Documents folder of that name, written into the desktop's settings
    // with the quoting they take (a backslash escapes the next byte).
    void UseQuotedDocuments(const std::string& name)
    {
        UseDocuments(name);
        std::string quoted;
        for (const char c : name) {
            if (c == '\\' || c == '"' || c == '`')
                quoted += '\\';
            quoted += c;
        }
        std::ofstream(home.Path() / ".config" / "user-dirs.dirs", std::ios::trunc)
            << "XDG_DOCUMENTS_DIR=\"$HOME/" << quoted << "\"\n";
    }

    static std::string TodaysLogName() { return loggingtest::OwnLogName(testsupport::DatesAroundToday()[1]); }

    // An ordinary shared configuration of exactly size bytes: two
    // appenders, a level for each of many modules, comments; extra lines
    // go after the appenders.
    void WriteOrdinaryOverride(std::size_t size, const std::string& extra = "")
    {
        std::string text = "# Shared logging of the Kestova tools\n"
                           "log4j.rootLogger=Info, shared, audit\n"
                           "log4j.appender.shared=org.apache.log4j.FileAppender\n"
                           "log4j.appender.shared.File=" + SharedLog().string() + "\n"
                           "log4j.appender.shared.layout=org.apache.log4j.PatternLayout\n"
                           "log4j.appender.shared.layout.ConversionPattern=shared %p %m%n\n"
                           "log4j.appender.audit=org.apache.log4j.FileAppender\n"
                           "log4j.appender.audit.File=" + (home.Path() / "audit.log").string() + "\n"
                           "log4j.appender.audit.Threshold=WARN\n"
                           "log4j.appender.audit.layout=org.apache.log4j.SimpleLayout\n" + extra;
        const char* levels[] = {"DEBUG", "INFO", "WARN", "ERROR"};
        for (int i = 0; text.size() + 120 < size; ++i) {
            if (i % 10 == 0)
                text += "# module group " + std::to_string(i / 10) + ": levels agreed with support\n";
            text += "log4j.logger.kestova.tax.module" + std::to_string(i) + "=" + levels[i % 4] + "\n";
        }
        if (text.size() + 2 <= size)
            text += "#" + std::string(size - text.size() - 2, '-') + "\n";
        WriteFile(Override(), text);
        ASSERT_EQ(fs::file_size(Override()), size);
        configuration = Override();
    }

    // A small override logging to SharedLog, with extra lines.
    void WriteOverride(const std::string& extra, const std::string& file = "")
    {
        WriteFile(Override(), loggingtest::OverrideText(file.empty() ? SharedLog().string() : file, extra));
        configuration = Override();
    }

    // The override's root logger writes into the appender too, so that the
    // library reads its options.
    void AlsoLogInto(const std::string& appender) const
    {
        std::string text = testsupport::ReadFile(Override());
        text.replace(0, text.find('\n'), "log4j.rootLogger=Info, shared, " + appender);
        WriteFile(Override(), text);
    }

    static void WriteFile(const fs::path& path, const std::string& text)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    // The regular files below home (links and FIFOs are not followed or
    // read) whose text holds the marker, relative to home.
    std::set<std::string> FilesLogging(const std::string& marker) const
    {
        std::set<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(home.Path()))
            if (entry.is_regular_file() && !entry.is_symlink() &&
                testsupport::ReadFile(entry.path()).find(marker) != std::string::npos)
                files.insert(fs::relative(entry.path(), home.Path()).string());
        return files;
    }

    e2e::LaunchResult RunLibraryAlone() const
    {
        e2e::LaunchRequest request;
        request.program = testsupport::ProgramFolder() / "library_alone";
        request.arguments = {configuration.string()};
        request.workingFolder = home.Path();
        request.user = user;
        request.deadline = std::chrono::seconds(60 * testsupport::kDeadlineStretch);
        return e2e::Launch(request);
    }

    // Nothing generated, and no file holds the launcher's line.
    void ExpectNothingGeneratedOrLogged() const
    {
        ExpectNothingGenerated();
        EXPECT_EQ(FilesLogging(kLauncherLine), std::set<std::string>{});
    }

    // A read-only properties file holding exactly the text this start
    // writes: the launcher's own, with the log's own folder in place.
    void WriteThisStartsTextReadOnly()
    {
        std::string logFile;
        for (const char c : (OwnLogFolder() / TodaysLogName()).string())
            logFile += c == '\\' ? std::string("\\\\") : std::string(1, c);
        WriteFile(Properties(), "log4j.rootLogger = Info, kAppender\r\n"
                                "log4j.appender.kAppender = org.apache.log4j.RollingFileAppender\r\n"
                                "log4j.appender.kAppender.MaxFileSize = 5MB\r\n"
                                "log4j.appender.kAppender.MaxBackupIndex = 1\r\n"
                                "log4j.appender.kAppender.File = " + logFile + "\r\n"
                                "log4j.appender.kAppender.layout = org.apache.log4j.PatternLayout\r\n"
                                "log4j.appender.kAppender.layout.ConversionPattern = "
                                "%d{yyyy-MM-dd HH:mm:ss} [%5p] %f(%L) %M - %m%n\r\n");
        fs::create_directories(OwnLogFolder());
        fs::permissions(Properties(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        Keep(Properties());
    }

    // The start traces into a file of its home.
    void Trace() const { testsupport::SetVariable("KESTOVA_TRACE", (home.Path() / "trace.log").string()); }
    std::string Traced() const { return testsupport::ReadFile(home.Path() / "trace.log"); }

    void TearDown() override
    {
        testsupport::UnsetVariable("KESTOVA_TRACE");
        testsupport::UnsetVariable("KESTOVA_TEST_LOGS");
        NoWriteAccess::TearDown();
    }

    fs::path configuration; // the file the library alone is given
};

void MakeFifo(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    ASSERT_EQ(mkfifo(path.c_str(), 0666), 0) << path;
}

// An access list on the folder (made if need be) giving another account
// these permissions, its mask letting them through (the mode's group bits
// show the mask).
void SetAccessListEntryForAnotherAccount(const fs::path& folder, std::uint16_t permissions)
{
    fs::create_directories(folder);
    const std::uint32_t none = 0xFFFFFFFF;
    const std::uint32_t entries[][3] = {{0x01, 7, none}, {0x02, permissions, 65534}, {0x04, 5, none},
                                        {0x10, permissions, none}, {0x20, 5, none}};
    std::vector<unsigned char> raw = {2, 0, 0, 0};
    for (const auto& entry : entries)
        for (int field = 0; field < 3; ++field)
            for (int byte = 0; byte < (field == 2 ? 4 : 2); ++byte)
                raw.push_back(static_cast<unsigned char>(entry[field] >> (8 * byte)));
    if (setxattr(folder.c_str(), "system.posix_acl_access", raw.data(), raw.size(), 0) != 0)
        GTEST_SKIP() << "this filesystem takes no access list: " << std::strerror(errno);
}

// "name=${previous}" for count names, the first one a plain value, and a
// value the library reads that refers to the last.
std::string ChainOfReferences(int count)
{
    std::string text = "c0=shared %p %m%n\n";
    for (int i = 1; i < count; ++i)
        text += "c" + std::to_string(i) + "=${c" + std::to_string(i - 1) + "}\n";
    return text + "log4j.appender.shared.layout.ConversionPattern=${c" + std::to_string(count - 1) + "}\n";
}

// Each name twice the one before, for levels names: 2^levels bytes.
std::string Doubling(int levels)
{
    std::string text = "d0=x\n";
    for (int i = 1; i <= levels; ++i)
        text += "d" + std::to_string(i) + "=${d" + std::to_string(i - 1) + "}${d" + std::to_string(i - 1) + "}\n";
    return text + "log4j.appender.sink=org.apache.log4j.FileAppender\n"
                  "log4j.appender.sink.File=/dev/null\n"
                  "log4j.appender.sink.layout=org.apache.log4j.PatternLayout\n"
                  "log4j.appender.sink.layout.ConversionPattern=${d" + std::to_string(levels) + "}%n\n";
}

// An appender the library cannot create, whose class doubles twenty times
// (1 MiB), mentioned by the root logger the given number of times: the
// library substitutes its class again at every mention.
std::string UncreatableAppenderMentioned(int mentions)
{
    std::string text = "d0=x\n";
    for (int i = 1; i <= 20; ++i)
        text += "d" + std::to_string(i) + "=${d" + std::to_string(i - 1) + "}${d" + std::to_string(i - 1) + "}\n";
    text += "log4j.appender.bad=${d20}\n";
    std::string root = "log4j.rootLogger=Info, shared";
    for (int i = 0; i < mentions; ++i)
        root += ", bad";
    return text + root + "\n";
}

// An appender the library cannot create, whose class doubles seventeen
// times (128 KiB, some 4 MiB of substitution), named once by each of the
// given number of loggers: the values together are well within the bound,
// and only the mentions can take it past.
std::string UncreatableAppenderNamedByLoggers(int loggers)
{
    std::string text = "d0=x\n";
    for (int i = 1; i <= 17; ++i)
        text += "d" + std::to_string(i) + "=${d" + std::to_string(i - 1) + "}${d" + std::to_string(i - 1) + "}\n";
    text += "log4j.appender.bad=${d17}\n";
    for (int i = 0; i < loggers; ++i)
        text += "log4j.logger.kestova.module" + std::to_string(i) + "=Info, bad\n";
    return text;
}

// Eight doublings of 200 kB, and a chain of 990 names over them that the
// shared appender's pattern reads.
std::string ChainOverALargeExpansion()
{
    std::string text = "d0=" + std::string(200000, 'x') + "\n";
    for (int i = 1; i <= 8; ++i)
        text += "d" + std::to_string(i) + "=${d" + std::to_string(i - 1) + "}${d" + std::to_string(i - 1) + "}\n";
    text += "c0=${d8}\n";
    for (int i = 1; i < 990; ++i)
        text += "c" + std::to_string(i) + "=${c" + std::to_string(i - 1) + "}\n";
    return text + "log4j.appender.shared.layout.ConversionPattern=${c989}%n\n";
}

void ExpectRefused(const LibraryHandOver& t)
{
    t.ExpectNothingGeneratedOrLogged();
    EXPECT_FALSE(fs::exists(t.SharedLog()));
}

// A value whose substitution could not end went over with its references
// as text: the rest of the override logs as written.
void ExpectSharedLogOnly(const LibraryHandOver& t)
{
    t.ExpectNothingGenerated();
    EXPECT_EQ(t.FilesLogging(kLauncherLine), std::set<std::string>{"shared.log"});
}

// The shared appender's pattern itself was made literal.
template <const char* kLog>
void ExpectSharedLogOfLiteralPattern(const LibraryHandOver& t)
{
    t.ExpectNothingGenerated();
    EXPECT_EQ(testsupport::ReadFile(t.SharedLog()), kLog);
}
constexpr char kChainOverALargeExpansion[] = "${c989}\n";
constexpr char kChainPastTheDepthBound[] = "${c1000}";

// The launcher's line reached the file (through the user's own link or
// second name, as the library alone follows it).
void ExpectLauncherLineIn(const fs::path& file)
{
    EXPECT_NE(testsupport::ReadFile(file).find(kLauncherLine), std::string::npos) << file;
}

// A Documents folder whose name holds two backslashes: the file appender
// would read them as one.
const std::string kDoubledBackslashes = "a\\\\b";

void ExpectLoggedExactlyInDocuments(const LibraryHandOver& t)
{
    t.ExpectOwnLog();
    EXPECT_FALSE(fs::exists(t.home.Path() / "a")) << "a folder made of the name's backslashes";
    EXPECT_EQ(t.FilesLogging(kLauncherLine).size(), 1u);
}

// The properties file and the log, both in the Documents folder named.
void ExpectGeneratedInDocuments(const LibraryHandOver& t)
{
    EXPECT_EQ(testsupport::LinesOf(testsupport::ReadFile(t.Properties())).size(), 7u);
    t.ExpectOwnLog();
}

// The log file, filled to the rolling size, must roll over in place.
void FillTodaysLogToTheRollingSize(LibraryHandOver& t)
{
    fs::create_directories(t.OwnLogFolder());
    std::ofstream(t.OwnLogFolder() / LibraryHandOver::TodaysLogName(), std::ios::binary)
        << std::string(5 * 1024 * 1024, '.') << "\n";
}

void ExpectRolledOverInPlace(const LibraryHandOver& t)
{
    const fs::path active = t.OwnLogFolder() / LibraryHandOver::TodaysLogName();
    const fs::path backup = active.string() + ".1";
    ASSERT_TRUE(fs::exists(backup)) << backup;
    EXPECT_GE(fs::file_size(backup), 5u * 1024 * 1024);
    t.ExpectComponentLogIn(active);
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(t.documents))
        names.insert(fs::relative(entry.path(), t.documents).string());
    EXPECT_EQ(names, (std::set<std::string>{"Kestova", "Kestova/SystemLog", "Kestova/SystemLog/KestovaLink.ini",
                                            "Kestova/SystemLog/KestovaLink",
                                            fs::relative(active, t.documents).string(),
                                            fs::relative(backup, t.documents).string()}));
}

// The seven lines the launcher writes for its log below the given log
// folder, for the library alone: a row of the launcher's own configuration
// is then held against what the library alone does with them.
void HoldAgainstTheLibraryAlone(LibraryHandOver& t, const fs::path& logFolder)
{
    const fs::path reference = t.home.Path() / "reference.ini";
    LibraryHandOver::WriteFile(reference, "log4j.rootLogger = Info, kAppender\r\n"
                                          "log4j.appender.kAppender = org.apache.log4j.RollingFileAppender\r\n"
                                          "log4j.appender.kAppender.MaxFileSize = 5MB\r\n"
                                          "log4j.appender.kAppender.MaxBackupIndex = 1\r\n"
                                          "log4j.appender.kAppender.File = " +
                                              (logFolder / "KestovaLink" / LibraryHandOver::TodaysLogName()).string() +
                                              "\r\n"
                                              "log4j.appender.kAppender.layout = org.apache.log4j.PatternLayout\r\n"
                                              "log4j.appender.kAppender.layout.ConversionPattern = "
                                              "%d{yyyy-MM-dd HH:mm:ss} [%5p] %f(%L) %M - %m%n\r\n");
    t.configuration = reference;
}

// A folder of another account's, which the user may write too: what lands
// there through the account's link would be the user's log.
fs::path TheirFolder(LibraryHandOver& t)
{
    const fs::path theirs = t.home.Path() / "theirs";
    fs::create_directories(theirs);
    fs::permissions(theirs, fs::perms::all);
    t.GiveToAnotherAccount(theirs);
    return theirs;
}

// A folder on the way that every account may add to (sticky), with the
// account's link at the name the start walks through next.
void TheirLinkInASharedFolder(LibraryHandOver& t, const fs::path& shared, const std::string& name,
                              const fs::path& target)
{
    fs::create_directories(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    fs::create_directory_symlink(target, shared / name);
    t.GiveToAnotherAccount(shared / name);
}

void ExpectNothingLandedIn(const LibraryHandOver& t, const fs::path& folder)
{
    EXPECT_EQ(t.FilesLogging(kLauncherLine), std::set<std::string>{});
    EXPECT_TRUE(fs::is_empty(folder)) << folder;
}

const HandOverCase kHandOverCases[] = {
    // Size: an ordinary configuration is read up to the limit, and the
    // library takes it as it would alone; one byte more is not read.
    {"OrdinaryOverrideJustOver64KiB", [](LibraryHandOver& t) { t.WriteOrdinaryOverride(70 * 1024); }},
    {"OrdinaryOverrideAtTheReadLimit", [](LibraryHandOver& t) { t.WriteOrdinaryOverride(platform::kMaxConfigurationSize); }},
    {"OrdinaryOverrideOneByteOverTheReadLimit",
     [](LibraryHandOver& t) { t.WriteOrdinaryOverride(platform::kMaxConfigurationSize + 1); }, ExpectRefused},
    // Where an override's appenders write is the library's business.
    {"OverrideWithASecondAppenderIntoDevNull",
     [](LibraryHandOver& t) {
         t.WriteOverride("log4j.appender.sink=org.apache.log4j.FileAppender\n"
                         "log4j.appender.sink.File=/dev/null\n"
                         "log4j.appender.sink.layout=org.apache.log4j.SimpleLayout\n");
         t.AlsoLogInto("sink");
     }},
    // "${name}": the environment answers first; a name nothing answers
    // that leads back to itself would never end.
    {"OverrideWhoseReferenceTheEnvironmentResolves",
     [](LibraryHandOver& t) {
         testsupport::SetVariable("KESTOVA_TEST_LOGS", t.home.Path().string());
         t.WriteOverride("KESTOVA_TEST_LOGS=${KESTOVA_TEST_LOGS}\n", "${KESTOVA_TEST_LOGS}/shared.log");
     }},
    {"OverrideWhoseReferenceLeadsBackToItself",
     [](LibraryHandOver& t) {
         testsupport::UnsetVariable("KESTOVA_TEST_LOGS");
         t.WriteOverride("KESTOVA_TEST_LOGS=${KESTOVA_TEST_LOGS}\n", "${KESTOVA_TEST_LOGS}/shared.log");
     },
     [](const LibraryHandOver& t) {
         t.ExpectNothingGenerated();
         EXPECT_EQ(t.FilesLogging(kLauncherLine), std::set<std::string>{"${KESTOVA_TEST_LOGS}/shared.log"});
     }},
    // Growth: references that double at each of 16 levels make 64 KiB;
    // at each of 40 they would make a terabyte, from a file of 1 kB.
    {"OverrideDoublingSixteenTimes",
     [](LibraryHandOver& t) {
         t.WriteOverride(Doubling(16));
         t.AlsoLogInto("sink");
     }},
    {"OverrideDoublingFortyTimes",
     [](LibraryHandOver& t) {
         t.WriteOverride(Doubling(40));
         t.AlsoLogInto("sink");
     },
     ExpectSharedLogOnly},
    // An appender no logger names is never built: what its options would
    // grow to is left to the library, which does not read them; one named
    // through a reference is read.
    {"OverrideDoublingFortyTimesInAnAppenderNoLoggerNames", [](LibraryHandOver& t) { t.WriteOverride(Doubling(40)); }},
    {"OverrideWhoseAppenderNoLoggerNamesLeadsBackToItself",
     [](LibraryHandOver& t) {
         t.WriteOverride("loop=${loop}x\n"
                         "log4j.appender.old=org.apache.log4j.FileAppender\n"
                         "log4j.appender.old.File=${loop}/old.log\n"
                         "log4j.appender.old.layout=org.apache.log4j.SimpleLayout\n");
     }},
    {"OverrideDoublingFortyTimesInAnAppenderNamedThroughAReference",
     [](LibraryHandOver& t) {
         t.WriteOverride(Doubling(40) + "which=sink\n");
         t.AlsoLogInto("${which}");
     },
     ExpectSharedLogOnly},
    // Work as the library pays it: one mention of the appender it cannot
    // create costs some 20 MiB of substitution; a hundred would cost 2 GiB.
    {"OverrideMentioningAnUncreatableAppenderOnce",
     [](LibraryHandOver& t) { t.WriteOverride(UncreatableAppenderMentioned(1)); }},
    {"OverrideMentioningAnUncreatableAppenderAHundredTimes",
     [](LibraryHandOver& t) { t.WriteOverride(UncreatableAppenderMentioned(100)); }, ExpectSharedLogOnly},
    // Every logger that names it is a mention: three cost 13 MiB and go as
    // written; a hundred would cost 400 MiB, past the bound by their
    // mentions alone, and the class goes with its reference as text.
    {"OverrideWhoseUncreatableAppenderThreeLoggersName",
     [](LibraryHandOver& t) { t.WriteOverride(UncreatableAppenderNamedByLoggers(3)); }},
    {"OverrideWhoseUncreatableAppenderAHundredLoggersName",
     [](LibraryHandOver& t) {
         t.WriteOverride(UncreatableAppenderNamedByLoggers(100));
         t.Trace();
     },
     [](const LibraryHandOver& t) {
         ExpectSharedLogOnly(t);
         EXPECT_NE(t.Traced().find(": 1 value(s) whose ${...} substitution would not end, or would outgrow its "
                                   "bound, handed over with the references as text\n"),
                   std::string::npos)
             << t.Traced();
     }},
    // A reference never closed is kept as text: it names no appender.
    {"OverrideNamingAnAppenderThroughAnUnclosedReference",
     [](LibraryHandOver& t) {
         t.WriteOverride(Doubling(40));
         t.AlsoLogInto("${sink");
     }},
    // Copying: 200 kB doubled eight times is 51 MB, and a chain of 990
    // names over it copies that at every level (half a minute of the
    // library's time).
    {"OverrideChainOverALargeExpansion",
     [](LibraryHandOver& t) { t.WriteOverride(ChainOverALargeExpansion()); },
     ExpectSharedLogOfLiteralPattern<kChainOverALargeExpansion>},
    // Depth: the library goes one call deeper for each reference.
    {"OverrideChainAtTheDepthBound", [](LibraryHandOver& t) { t.WriteOverride(ChainOfReferences(1000)); }},
    {"OverrideChainPastTheDepthBound", [](LibraryHandOver& t) { t.WriteOverride(ChainOfReferences(1001)); },
     ExpectSharedLogOfLiteralPattern<kChainPastTheDepthBound>},
    // A properties file the launcher cannot write over, edited by hand with
    // the library's substitution: the library reads it as it would alone.
    {"ReadOnlyHandEditedPropertiesFileWithSubstitution",
     [](LibraryHandOver& t) {
         LibraryHandOver::WriteFile(t.Properties(),
                             "logs=" + t.home.Path().string() + "\r\n"
                             "log4j.rootLogger = Info, kAppender\r\n"
                             "log4j.appender.kAppender = org.apache.log4j.FileAppender\r\n"
                             "log4j.appender.kAppender.File = ${logs}/edited.log\r\n"
                             "log4j.appender.kAppender.layout = org.apache.log4j.SimpleLayout\r\n");
         fs::permissions(t.Properties(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         t.Keep(t.Properties());
         t.configuration = t.Properties();
     }},
    // A read-only file holding exactly this start's text is the launcher's
    // own: configured from the value, the log where it names.
    {"ReadOnlyPropertiesFileHoldingThisStartsText", [](LibraryHandOver& t) { t.WriteThisStartsTextReadOnly(); },
     [](const LibraryHandOver& t) { t.ExpectOwnLog(); }},
    // As the launcher's own, it is handed over from the value: its log
    // file judged (a FIFO there is refused, where the library would wait on
    // it), backslashes and '%' in the folder's name taken literally (the
    // library's reading of the file would log into "a\b%d%i" and roll over
    // by a pattern).
    {"ReadOnlyPropertiesFileHoldingThisStartsTextWithAFifoAtTheLogFile",
     [](LibraryHandOver& t) {
         t.WriteThisStartsTextReadOnly();
         for (const std::string& date : testsupport::DatesAroundToday())
             MakeFifo(t.OwnLogFolder() / ("KestovaLink.1.0.0Log_" + date + ".txt"));
     },
     [](const LibraryHandOver& t) {
         EXPECT_EQ(t.FilesLogging(kLauncherLine), std::set<std::string>{});
         for (const std::string& date : testsupport::DatesAroundToday())
             EXPECT_TRUE(fs::is_fifo(t.OwnLogFolder() / ("KestovaLink.1.0.0Log_" + date + ".txt")));
     }},
    {"ReadOnlyPropertiesFileHoldingThisStartsTextInAFolderOfBackslashesAndPercentSigns",
     [](LibraryHandOver& t) {
         t.UseQuotedDocuments("a\\\\b%d%i");
         FillTodaysLogToTheRollingSize(t);
         t.WriteThisStartsTextReadOnly();
     },
     [](const LibraryHandOver& t) {
         ExpectRolledOverInPlace(t);
         EXPECT_FALSE(fs::exists(t.home.Path() / "a\\b%d%i")) << "the library's reading of the file";
     }},
    // Root may write any file; one without write permission was made
    // read-only on purpose and is handed over as it stands.
    {"ReadOnlyHandEditedPropertiesFileRunByRoot",
     [](LibraryHandOver& t) {
         LibraryHandOver::WriteFile(t.Properties(),
                                    "log4j.rootLogger = Info, kAppender\r\n"
                                    "log4j.appender.kAppender = org.apache.log4j.FileAppender\r\n"
                                    "log4j.appender.kAppender.File = " + t.home.Path().string() + "/edited.log\r\n"
                                    "log4j.appender.kAppender.layout = org.apache.log4j.SimpleLayout\r\n");
         fs::permissions(t.Properties(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         t.Keep(t.Properties());
         t.configuration = t.Properties();
         t.user.reset();
     }},
    // A second name of the properties file (a backup made with a hard
    // link) is not written through; the start logs from the text it would
    // have written.
    {"SecondNameOfThePropertiesFile",
     [](LibraryHandOver& t) {
         LibraryHandOver::WriteFile(t.Properties(), "an earlier start's text\r\n");
         fs::create_hard_link(t.Properties(), t.home.Path() / "KestovaLink.ini.bak");
         t.Keep(t.Properties());
     },
     [](const LibraryHandOver& t) { t.ExpectOwnLog(); }},
    // Both at once: a read-only file with a second name the user made is
    // not written, and goes to the library as it stands.
    {"ReadOnlyPropertiesFileWithASecondName",
     [](LibraryHandOver& t) {
         LibraryHandOver::WriteFile(t.Properties(), "log4j.rootLogger = Info, kAppender\r\n"
                                                    "log4j.appender.kAppender = org.apache.log4j.FileAppender\r\n"
                                                    "log4j.appender.kAppender.File = " +
                                                        t.home.Path().string() + "/edited.log\r\n"
                                                    "log4j.appender.kAppender.layout = org.apache.log4j.SimpleLayout\r\n");
         fs::permissions(t.Properties(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         fs::create_hard_link(t.Properties(), t.home.Path() / "KestovaLink.ini.bak");
         t.Keep(t.Properties());
         t.configuration = t.Properties();
     }},
    // The launcher's own log file: an earlier one is appended to, through a
    // second name or a link the user made as well; what another account
    // made there is left alone.
    {"EarlierLogFileOfOneName",
     [](LibraryHandOver& t) {
         for (const std::string& date : testsupport::DatesAroundToday())
             LibraryHandOver::WriteFile(t.OwnLogFolder() / ("KestovaLink.1.0.0Log_" + date + ".txt"), "earlier line\n");
     },
     [](const LibraryHandOver& t) {
         const std::string log = testsupport::ReadFile(t.OwnLogFolder() / LibraryHandOver::TodaysLogName());
         EXPECT_EQ(log.rfind("earlier line\n", 0), 0u);
         EXPECT_NE(log.find(kLauncherLine), std::string::npos) << log;
     }},
    {"SecondNameTheUserMadeAsTheLogFile",
     [](LibraryHandOver& t) {
         const fs::path target = t.home.Path() / "notes.txt";
         LibraryHandOver::WriteFile(target, "notes\r\n");
         fs::create_directories(t.OwnLogFolder());
         for (const std::string& date : testsupport::DatesAroundToday())
             fs::create_hard_link(target, t.OwnLogFolder() / ("KestovaLink.1.0.0Log_" + date + ".txt"));
     },
     [](const LibraryHandOver& t) { ExpectLauncherLineIn(t.home.Path() / "notes.txt"); }},
    {"SecondNameOfAnotherAccountsFileAsTheLogFile",
     [](LibraryHandOver& t) {
         const fs::path target = t.home.Path() / "private.txt";
         LibraryHandOver::WriteFile(target, "private notes\r\n");
         t.Keep(target);
         t.GiveToAnotherAccount(target);
         fs::create_directories(t.OwnLogFolder());
         for (const std::string& date : testsupport::DatesAroundToday())
             fs::create_hard_link(target, t.OwnLogFolder() / ("KestovaLink.1.0.0Log_" + date + ".txt"));
     },
     [](const LibraryHandOver& t) { EXPECT_EQ(t.FilesLogging(kLauncherLine), std::set<std::string>{}); }},
    // A link at today's log file that puts the logs on another disk.
    {"LinkTheUserMadeAsTheLogFile",
     [](LibraryHandOver& t) {
         fs::create_directories(t.home.Path() / "disk2");
         fs::create_directories(t.OwnLogFolder());
         for (const std::string& date : testsupport::DatesAroundToday())
             fs::create_symlink(t.home.Path() / "disk2" / (date + ".txt"),
                                t.OwnLogFolder() / ("KestovaLink.1.0.0Log_" + date + ".txt"));
     },
     [](const LibraryHandOver& t) {
         t.ExpectComponentLogIn(t.home.Path() / "disk2" / (testsupport::DatesAroundToday()[1] + ".txt"));
     }},
    {"LinkOfAnotherAccountAsTheLogFile",
     [](LibraryHandOver& t) {
         fs::create_directories(t.home.Path() / "disk2");
         fs::create_directories(t.OwnLogFolder());
         for (const std::string& date : testsupport::DatesAroundToday()) {
             const fs::path link = t.OwnLogFolder() / ("KestovaLink.1.0.0Log_" + date + ".txt");
             fs::create_symlink(t.home.Path() / "disk2" / (date + ".txt"), link);
             t.GiveToAnotherAccount(link);
         }
     },
     [](const LibraryHandOver& t) {
         EXPECT_EQ(t.FilesLogging(kLauncherLine), std::set<std::string>{});
         EXPECT_TRUE(fs::is_empty(t.home.Path() / "disk2"));
     }},
    // A snapshot of the Documents folder made with hard links (cp -al, a
    // backup tool): the snapshot's properties file is not written through,
    // and the day's log is appended to as the library alone would.
    {"HardLinkSnapshotOfTheDocumentsFolder",
     [](LibraryHandOver& t) {
         LibraryHandOver::WriteFile(t.Properties(), "an earlier start's text\r\n");
         LibraryHandOver::WriteFile(t.OwnLogFolder() / LibraryHandOver::TodaysLogName(), "earlier line\n");
         ASSERT_EQ(std::system(("cp -al '" + t.documents.string() + "' '" + t.home.Path().string() + "/snapshot'").c_str()), 0);
         t.Keep(t.home.Path() / "snapshot" / "Kestova" / "SystemLog" / "KestovaLink.ini");
     },
     [](const LibraryHandOver& t) {
         const std::string log = testsupport::ReadFile(t.OwnLogFolder() / LibraryHandOver::TodaysLogName());
         EXPECT_EQ(log.rfind("earlier line\n", 0), 0u);
         EXPECT_NE(log.find(kLauncherLine), std::string::npos) << log;
     }},
    // A folder on the way that another account may write could have its
    // entries swapped between the launcher's check and the library's open;
    // its sticky bit keeps others from the user's entries.
    {"LogFolderAnotherAccountMayWrite",
     [](LibraryHandOver& t) {
         fs::create_directories(t.OwnLogFolder());
         fs::permissions(t.OwnLogFolder(), fs::perms::all);
         t.GiveToAnotherAccount(t.OwnLogFolder());
     },
     [](const LibraryHandOver& t) {
         EXPECT_EQ(t.FilesLogging(kLauncherLine), std::set<std::string>{});
         EXPECT_TRUE(fs::is_empty(t.OwnLogFolder()));
     }},
    // The log's own folder is where the library creates the log's name
    // again at every rollover, unguarded: there no other account may write,
    // sticky bit or not, by the mode or by an access list entry. A sticky
    // folder further up keeps others from the user's entries and is fine.
    {"StickyLogFolderEveryoneMayWrite",
     [](LibraryHandOver& t) {
         fs::create_directories(t.OwnLogFolder());
         fs::permissions(t.OwnLogFolder(), fs::perms::all | fs::perms::sticky_bit);
     },
     [](const LibraryHandOver& t) {
         EXPECT_EQ(t.FilesLogging(kLauncherLine), std::set<std::string>{});
         EXPECT_TRUE(fs::is_empty(t.OwnLogFolder()));
     }},
    {"UsersLinkFromTheLogFolderToAStickyFolderEveryoneMayWrite",
     [](LibraryHandOver& t) {
         fs::create_directories(t.home.Path() / "shared");
         fs::permissions(t.home.Path() / "shared", fs::perms::all | fs::perms::sticky_bit);
         fs::create_directories(t.logFolder);
         fs::create_directory_symlink(t.home.Path() / "shared", t.OwnLogFolder());
     },
     [](const LibraryHandOver& t) {
         EXPECT_EQ(t.FilesLogging(kLauncherLine), std::set<std::string>{});
         EXPECT_TRUE(fs::is_empty(t.home.Path() / "shared"));
     }},
    {"StickyFolderEveryoneMayWriteAboveTheLogFolder",
     [](LibraryHandOver& t) {
         fs::create_directories(t.OwnLogFolder());
         fs::permissions(t.logFolder, fs::perms::all | fs::perms::sticky_bit);
     },
     [](const LibraryHandOver& t) { t.ExpectOwnLog(); }},
    {"LogFolderAnotherAccountMayWriteThroughItsAccessList",
     [](LibraryHandOver& t) { SetAccessListEntryForAnotherAccount(t.OwnLogFolder(), 7); },
     [](const LibraryHandOver& t) {
         EXPECT_EQ(t.FilesLogging(kLauncherLine), std::set<std::string>{});
         EXPECT_TRUE(fs::is_empty(t.OwnLogFolder()));
     }},
    {"LogFolderAnotherAccountMayReadThroughItsAccessList",
     [](LibraryHandOver& t) { SetAccessListEntryForAnotherAccount(t.OwnLogFolder(), 5); },
     [](const LibraryHandOver& t) { t.ExpectOwnLog(); }},
    // A folder name on the way that another account may take: the user's
    // Documents folder in a folder every account may add to, the log
    // folder in a shared Kestova, the program's own folder in a shared
    // SystemLog. Its link there, or its FIFO, is never walked through or
    // waited on, and nothing is created or logged through it; the user's
    // own folder at the same name logs as the library alone would.
    {"AnotherAccountsLinkAtTheDocumentsNameInASharedFolder",
     [](LibraryHandOver& t) {
         t.UseDocuments("shared/docs");
         fs::remove(t.documents);
         TheirLinkInASharedFolder(t, t.home.Path() / "shared", "docs", TheirFolder(t));
     },
     [](const LibraryHandOver& t) { ExpectNothingLandedIn(t, t.home.Path() / "theirs"); }},
    {"UsersOwnDocumentsInASharedFolder",
     [](LibraryHandOver& t) {
         t.UseDocuments("shared/docs");
         fs::permissions(t.home.Path() / "shared", fs::perms::all | fs::perms::sticky_bit);
         HoldAgainstTheLibraryAlone(t, t.logFolder);
     }},
    {"AnotherAccountsFifoAtTheLogFolderNameInASharedKestova",
     [](LibraryHandOver& t) {
         fs::create_directories(t.documents / "Kestova");
         fs::permissions(t.documents / "Kestova", fs::perms::all | fs::perms::sticky_bit);
         MakeFifo(t.logFolder);
         t.GiveToAnotherAccount(t.logFolder);
     },
     [](const LibraryHandOver& t) {
         EXPECT_TRUE(fs::is_fifo(t.logFolder));
         EXPECT_EQ(t.FilesLogging(kLauncherLine), std::set<std::string>{});
     }},
    {"AnotherAccountsLinkAtTheLogFolderNameInASharedKestova",
     [](LibraryHandOver& t) {
         TheirLinkInASharedFolder(t, t.documents / "Kestova", "SystemLog", TheirFolder(t));
     },
     [](const LibraryHandOver& t) { ExpectNothingLandedIn(t, t.home.Path() / "theirs"); }},
    {"UsersOwnLogFolderInASharedKestova",
     [](LibraryHandOver& t) {
         fs::create_directories(t.documents / "Kestova");
         fs::permissions(t.documents / "Kestova", fs::perms::all | fs::perms::sticky_bit);
         HoldAgainstTheLibraryAlone(t, t.logFolder);
     }},
    {"AnotherAccountsLinkAtTheProgramsFolderNameInASharedSystemLog",
     [](LibraryHandOver& t) { TheirLinkInASharedFolder(t, t.logFolder, "KestovaLink", TheirFolder(t)); },
     [](const LibraryHandOver& t) { ExpectNothingLandedIn(t, t.home.Path() / "theirs"); }},
    {"UsersOwnProgramsFolderInASharedSystemLog",
     [](LibraryHandOver& t) {
         fs::create_directories(t.OwnLogFolder());
         fs::permissions(t.logFolder, fs::perms::all | fs::perms::sticky_bit);
         HoldAgainstTheLibraryAlone(t, t.logFolder);
     }},
    // The folders a start makes are made in the folder it judged: never
    // through another account's link in a shared Documents folder into a
    // private folder of the user's; through the user's own link, as the
    // library alone makes them.
    {"AnotherAccountsLinkAtTheKestovaNameToAPrivateFolderOfTheUsers",
     [](LibraryHandOver& t) {
         fs::create_directories(t.home.Path() / "private");
         fs::permissions(t.home.Path() / "private", fs::perms::owner_all);
         TheirLinkInASharedFolder(t, t.documents, "Kestova", t.home.Path() / "private");
     },
     [](const LibraryHandOver& t) { ExpectNothingLandedIn(t, t.home.Path() / "private"); }},
    {"UsersOwnLinkAtTheKestovaNameToAPrivateFolder",
     [](LibraryHandOver& t) {
         fs::create_directories(t.home.Path() / "private");
         fs::permissions(t.home.Path() / "private", fs::perms::owner_all);
         fs::create_directory_symlink(t.home.Path() / "private", t.documents / "Kestova");
         HoldAgainstTheLibraryAlone(t, t.documents / "Kestova" / "SystemLog");
     }},
    // Root may write any file: a properties file that only its group or
    // others may write is no read-only one, and is written afresh.
    {"PropertiesFileOnlyItsGroupOrOthersMayWriteRunByRoot",
     [](LibraryHandOver& t) {
         LibraryHandOver::WriteFile(t.Properties(), "an earlier start's text\r\n");
         ASSERT_EQ(chmod(t.Properties().c_str(), 0464), 0);
         t.user.reset();
     },
     ExpectGeneratedInDocuments},
    // Names that read like the library's syntax are handed over literally:
    // doubled backslashes, "${...}", '%'.
    {"DoubledBackslashesInTheDocumentsFolder", [](LibraryHandOver& t) { t.UseQuotedDocuments(kDoubledBackslashes); },
     ExpectLoggedExactlyInDocuments},
    {"DoubledBackslashesInTheDocumentsFolderWithAFifoWhereTheyWouldBeOne",
     [](LibraryHandOver& t) {
         t.UseQuotedDocuments(kDoubledBackslashes);
         for (const std::string& date : testsupport::DatesAroundToday())
             MakeFifo(t.home.Path() / "a\\b" / "Kestova" / "SystemLog" / "KestovaLink" /
                      ("KestovaLink.1.0.0Log_" + date + ".txt"));
     },
     ExpectLoggedExactlyInDocuments},
    // Names POSIX allows and Windows not are names like any other.
    {"DocumentsFolderEndingInAPeriod", [](LibraryHandOver& t) { t.UseDocuments("Docs."); }, ExpectGeneratedInDocuments},
    {"DocumentsFolderEndingInASpace", [](LibraryHandOver& t) { t.UseDocuments("Docs "); }, ExpectGeneratedInDocuments},
    {"DocumentsFolderNamedLikeAVariable", [](LibraryHandOver& t) { t.UseDocuments("${HOME}${}x${"); },
     [](const LibraryHandOver& t) { t.ExpectOwnLog(); }},
    {"RollingOverInAPlainDocumentsFolder",
     [](LibraryHandOver& t) {
         t.UseDocuments("Documents100");
         FillTodaysLogToTheRollingSize(t);
     },
     ExpectRolledOverInPlace},
    {"RollingOverInADocumentsFolderWithBackslashes",
     [](LibraryHandOver& t) {
         t.UseQuotedDocuments("a\\b\\");
         FillTodaysLogToTheRollingSize(t);
     },
     ExpectRolledOverInPlace},
    {"RollingOverInADocumentsFolderWithPercentSigns",
     [](LibraryHandOver& t) {
         t.UseDocuments("100%d%i%%");
         FillTodaysLogToTheRollingSize(t);
     },
     ExpectRolledOverInPlace},
};

TEST_P(LibraryHandOver, StartLogsWhereTheLibraryWouldOrRefusesOnlyWhatCannotEnd)
{
    GetParam().arrange(*this);
    if (HasFatalFailure())
        return;
    HandOver();
    if (IsSkipped() || HasFatalFailure())
        return;
    std::set<std::string> alone;
    if (GetParam().check == nullptr) {
        const e2e::LaunchResult reference = RunLibraryAlone();
        ASSERT_FALSE(reference.timedOut);
        ASSERT_EQ(reference.exitCode, 0u) << reference.standardError;
        alone = FilesLogging(kLibraryLine);
        ASSERT_FALSE(alone.empty()) << "the library alone logged nowhere: " << reference.standardError;
    }
    RememberKept();

    deadline = std::chrono::seconds(60 * testsupport::kDeadlineStretch); // only turns a hang into a failure
    const e2e::LaunchResult result = Start();

    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 4u) << result.standardError;
    EXPECT_TRUE(fs::exists(home.Path() / "run.txt"));
    ExpectKeptAndAbsent();
    if (GetParam().check == nullptr)
        EXPECT_EQ(FilesLogging(kLauncherLine), alone) << result.standardError;
    else
        GetParam().check(*this);
}

INSTANTIATE_TEST_SUITE_P(Rows, LibraryHandOver, ::testing::ValuesIn(kHandOverCases),
                         [](const ::testing::TestParamInfo<HandOverCase>& info) { return info.param.name; });

// Under umask 000 the folders the launcher makes for its log are still the
// user's alone, so the start logs as the library alone would there.
class WithoutUmask : public loggingtest::NoWriteAccess {};

TEST_F(WithoutUmask, LauncherMakesItsFoldersForTheUserAloneAndLogs)
{
    HandOver();
    ASSERT_FALSE(HasFatalFailure());
    const mode_t previous = umask(0);
    const e2e::LaunchResult result = Start();
    umask(previous);

    EXPECT_EQ(result.exitCode, 4u) << result.standardError;
    const fs::path own = logFolder / "KestovaLink";
    for (const fs::path& folder : {documents / "Kestova", logFolder, own})
        EXPECT_EQ(fs::status(folder).permissions() & (fs::perms::group_write | fs::perms::others_write),
                  fs::perms::none)
            << folder;
    ExpectComponentLogIn(own / LibraryHandOver::TodaysLogName());
}

// A log shipper reading a FIFO that an override names gets the lines: the
// launcher leaves an override's appenders to the library.
class FifoShipper : public loggingtest::Bootstrap {};

TEST_F(FifoShipper, OverrideLoggingIntoAFifoThatIsReadGetsItsLines)
{
    const fs::path fifo = home.Path() / "ship.fifo";
    const fs::path shipped = home.Path() / "shipped.log";
    MakeFifo(fifo);
    LibraryHandOver::WriteFile(logFolder / "KDefault.ini", "log4j.rootLogger=Info, ship\n"
                                                    "log4j.appender.ship=org.apache.log4j.FileAppender\n"
                                                    "log4j.appender.ship.File=" + fifo.string() + "\n"
                                                    "log4j.appender.ship.layout=org.apache.log4j.PatternLayout\n"
                                                    "log4j.appender.ship.layout.ConversionPattern=shipped %m%n\n");
    const pid_t shipper = fork();
    ASSERT_GE(shipper, 0);
    if (shipper == 0) {
        const int in = open(fifo.c_str(), O_RDONLY);
        const int out = open(shipped.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char buffer[4096];
        for (ssize_t got; in >= 0 && out >= 0 && (got = read(in, buffer, sizeof buffer)) > 0;)
            if (write(out, buffer, static_cast<std::size_t>(got)) != got)
                break;
        _exit(0);
    }
    deadline = std::chrono::seconds(60 * testsupport::kDeadlineStretch);
    const e2e::LaunchResult result = Start();
    // Should the launcher never have opened the FIFO, this lets the shipper end.
    close(open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    int status = 0;
    waitpid(shipper, &status, 0);

    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 4u);
    EXPECT_NE(testsupport::ReadFile(shipped).find("shipped Run: "), std::string::npos);
}

} // namespace

namespace {

// A backslash in the program's own name is part of the log file's name,
// which the library's rollover would read as a folder: that start keeps no
// log (traced), reaches Run, and nothing lands outside the Documents folder.
class BackslashInTheProgramName : public loggingtest::Bootstrap {};

TEST_F(BackslashInTheProgramName, KeepsNoLogAndReachesRun)
{
    const fs::path installed = home.Path() / "app";
    fs::create_directories(installed);
    const fs::path program = installed / "Kestova\\Link";
    fs::copy_file(testsupport::ProgramFolder() / "KestovaLink", program);
    fs::copy_file(testsupport::ProgramFolder() / "AppRun.so", installed / "AppRun.so");
    const fs::path trace = home.Path() / "trace.log";
    testsupport::SetVariable("KESTOVA_TRACE", trace.string());
    const e2e::LaunchResult result = Start(program);
    testsupport::UnsetVariable("KESTOVA_TRACE");

    EXPECT_EQ(result.exitCode, 4u) << result.standardError;
    EXPECT_NE(testsupport::ReadFile(trace).find("holds a backslash, which the library's rollover takes for a folder separator"), std::string::npos)
        << testsupport::ReadFile(trace);
    for (const std::string& entry : loggingtest::Tree(home.Path()))
        EXPECT_EQ(entry.find("Log_"), std::string::npos) << "a log file: " << entry;
}

} // namespace
