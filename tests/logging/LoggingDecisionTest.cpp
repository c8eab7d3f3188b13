// The decision of which configuration the logging library gets, as a table
// on every target: from what is known at the start, each need it asks for
// is answered from what the row's platform would report, until it ends in
// one outcome. A row holds the whole sequence, so that a file read,
// written or claimed where the decision had not come to it shows as a
// step too many.
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "logging/LoggingDecision.h"
#include "logging/Overloaded.h"
#include "platform/Path.h"
#include "platform/TextFile.h"

namespace {

using platform::FileStanding;

std::string Same(const std::string& text)
{
    return text;
}

// A path of the target's separator: Path({"D", "KDefault.ini"}) is D/KDefault.ini on POSIX.
std::string Path(std::initializer_list<std::string> parts)
{
    std::string path;
    for (const std::string& part : parts)
        path += (path.empty() ? "" : std::string(1, platform::kPathSeparator)) + part;
    return path;
}

const std::string kLogFolder = Path({"D", "Kestova", "SystemLog"});
const std::string kOverride = Path({kLogFolder, "KDefault.ini"});
const std::string kProperties = Path({kLogFolder, "Link.ini"});
const std::string kOwnLog = Path({kLogFolder, "Link", "Link.1.0.0Log_20240315.txt"});

platform::FileCheck Check(FileStanding standing)
{
    return platform::FileCheck{standing, "r"};
}

platform::CheckedRead Read(const std::string& content)
{
    return platform::CheckedRead{Check(FileStanding::PlainFile), content};
}

platform::CheckedRead Unread(FileStanding standing)
{
    return platform::CheckedRead{Check(standing), std::nullopt};
}

OwnLogConfiguration Configuration(const std::string& logFolder = kLogFolder, const std::string& name = "Link")
{
    OwnLogConfiguration configuration;
    configuration.logFolder = logFolder;
    configuration.programName = name;
    configuration.date = "20240315";
    return configuration;
}

std::string TextOf(const OwnLogConfiguration& configuration)
{
    return PropertiesFileText(PropertiesLines(configuration));
}

// What the write of the properties file reports.
WrittenLogProperties Written(FileStanding standing, bool complete, const OwnLogConfiguration& configuration = Configuration())
{
    WrittenLogProperties written;
    written.configuration = configuration;
    written.text = TextOf(configuration);
    written.standing = Check(standing);
    written.complete = complete;
    return written;
}

// What the row's platform answers to each need.
struct Platform {
    platform::CheckedRead override = Read("log4j.rootLogger=Info, a\n");
    WrittenLogProperties written = Written(FileStanding::PlainFile, true);
    platform::CheckedRead readBack = Unread(FileStanding::OtherError);
    platform::ClaimedFile claim{Check(FileStanding::PlainFile), kOwnLog};
};

struct DecisionCase {
    const char* name;
    OverrideLookup lookup;
    Platform platform;
    std::vector<std::string> steps; // each need, then the outcome
    std::optional<std::uint64_t> fileSizeLimit = std::nullopt;
};

void PrintTo(const DecisionCase& row, std::ostream* out)
{
    *out << row.name;
}

std::string Describe(const LoggingNeed& need)
{
    return std::visit(Overloaded{
                          [](const ReadOverride& n) { return "read " + n.path; },
                          [](const WriteProperties&) { return std::string("write the properties file"); },
                          [](const ReadPropertiesBack& n) { return "read back " + n.path; },
                          [](const ClaimLogFile& n) { return "claim " + n.path; },
                      },
                      need);
}

std::string Describe(const LoggingOutcome& outcome)
{
    return std::visit(Overloaded{
                          [](const NoSettings& o) {
                              return "nothing: " + o.path + ": " + o.why +
                                     (o.libraryCouldNotRead ? " [the library's words]" : "") +
                                     (o.refused ? " [said without the trace]" : "");
                          },
                          [](const ForeignSettings& o) { return "as the library reads it: " + o.what + ": " + o.bytes; },
                          [](const OwnSettings& o) { return "own settings: " + o.logFile + " (" + o.what + ")"; },
                      },
                      outcome);
}

// Runs the decision as the start does, answering each need from the row.
std::vector<std::string> Steps(const DecisionCase& row, LoggingOutcome* last = nullptr)
{
    LoggingFacts facts;
    facts.maxConfigurationSize = 1024;
    facts.maxPathLength = 259;
    facts.fileSizeLimit = row.fileSizeLimit;
    facts.overrideLookup = row.lookup;
    facts.overridePath = kOverride;
    std::vector<std::string> steps;
    for (int i = 0; i < 8; ++i) {
        const LoggingStep step = DecideLogging(facts, Same);
        if (const auto* outcome = std::get_if<LoggingOutcome>(&step)) {
            steps.push_back(Describe(*outcome));
            if (last != nullptr)
                *last = *outcome;
            return steps;
        }
        const LoggingNeed& need = std::get<LoggingNeed>(step);
        steps.push_back(Describe(need));
        std::visit(Overloaded{
                       [&](const ReadOverride&) { facts.override = row.platform.override; },
                       [&](const WriteProperties&) { facts.written = row.platform.written; },
                       [&](const ReadPropertiesBack&) { facts.readBack = row.platform.readBack; },
                       [&](const ClaimLogFile&) { facts.logFile = row.platform.claim; },
                   },
                   need);
    }
    steps.push_back("(no outcome after eight steps)");
    return steps;
}

Platform Override(platform::CheckedRead read)
{
    Platform answers;
    answers.override = std::move(read);
    return answers;
}

Platform Writing(WrittenLogProperties written, platform::CheckedRead readBack = Unread(FileStanding::OtherError))
{
    Platform answers;
    answers.written = std::move(written);
    answers.readBack = std::move(readBack);
    return answers;
}

Platform Claiming(FileStanding standing)
{
    Platform answers;
    answers.claim = platform::ClaimedFile{Check(standing), standing == FileStanding::PlainFile ? kOwnLog : ""};
    return answers;
}

const std::string kWritten = "own settings: " + kOwnLog + " (the launcher's own settings, as written to " + kProperties + ")";
const std::string kClaim = "claim " + kOwnLog;
const std::string kWrite = "write the properties file";

std::vector<DecisionCase> Rows()
{
    OwnLogConfiguration earlier = Configuration();
    earlier.date = "20240314";
    const std::string earlierText = TextOf(earlier);
    std::vector<DecisionCase> rows = {
        // The override: read, and handed over as the library reads it; one
        // that cannot be read gives nothing, with the library's own words
        // only where the library alone could not have read it either.
        {"OverridePathTooLongToLookFor", OverrideLookup::PathTooLong, {},
         {"nothing: " + kOverride + ": cannot be looked for (a path of " + std::to_string(kOverride.size()) +
          " bytes; 259 fit), so nothing is written beside it"}},
        {"OverrideRead", OverrideLookup::Found, {},
         {"read " + kOverride, "as the library reads it: the override " + kOverride + ": log4j.rootLogger=Info, a\n"}},
        {"OverrideGone", OverrideLookup::Found, Override(Unread(FileStanding::Absent)),
         {"read " + kOverride, "nothing: " + kOverride + ": missing (r) [the library's words]"}},
        {"OverrideALinkToNothing", OverrideLookup::Found, Override(Unread(FileStanding::DanglingLink)),
         {"read " + kOverride, "nothing: " + kOverride + ": a link to nothing (r) [the library's words]"}},
        {"OverrideNotReadable", OverrideLookup::Found, Override(Unread(FileStanding::PermissionDenied)),
         {"read " + kOverride, "nothing: " + kOverride + ": permission denied (r) [the library's words]"}},
        {"OverrideOfAnotherAccount", OverrideLookup::Found, Override(Unread(FileStanding::AnotherAccount)),
         {"read " + kOverride,
          "nothing: " + kOverride + ": refused: another account could have put it there (r) [said without the trace]"}},
        {"OverrideAFifoOrFolder", OverrideLookup::Found, Override(Unread(FileStanding::NotAPlainFile)),
         {"read " + kOverride, "nothing: " + kOverride + ": not a plain file (r) [said without the trace]"}},
        {"OverrideOverTheReadLimit", OverrideLookup::Found, Override(Unread(FileStanding::TooLarge)),
         {"read " + kOverride, "nothing: " + kOverride + ": over the size limit (r)"}},
        {"OverrideReadPastTheLimitGiven", OverrideLookup::Found, Override(Read(std::string(1025, '#'))),
         {"read " + kOverride, "nothing: " + kOverride + ": over the size limit (" + kOverride + ": 1025 bytes, over 1024)"}},
        {"OverrideAtTheLimitGiven", OverrideLookup::Found, Override(Read(std::string(1024, '#'))),
         {"read " + kOverride, "as the library reads it: the override " + kOverride + ": " + std::string(1024, '#')}},

        // Without the override: the own settings, written or not, once the
        // log file is claimed; nothing is claimed where the decision does
        // not come to it.
        {"OwnSettingsWritten", OverrideLookup::None, {}, {kWrite, kClaim, kWritten}},
        // Handed over only once found or created as a plain file, never on
        // "absent" (a folder on the way missing, or swapped meanwhile).
        {"OwnLogFileClaimedWithoutWritePermission", OverrideLookup::None, Claiming(FileStanding::PermissionDenied),
         {kWrite, kClaim, "nothing: " + kProperties + ": not used: its log file is permission denied (r)"}},
        {"OwnLogFileNotThereAfterTheClaim", OverrideLookup::None, Claiming(FileStanding::Absent),
         {kWrite, kClaim, "nothing: " + kProperties + ": not used: its log file is missing (r)"}},
        {"OwnLogFileOfAnotherAccount", OverrideLookup::None, Claiming(FileStanding::AnotherAccount),
         {kWrite, kClaim,
          "nothing: " + kProperties +
              ": not used: its log file is refused: another account could have put it there (r) [said without the "
              "trace]"}},
        {"OwnLogFileAFifo", OverrideLookup::None, Claiming(FileStanding::NotAPlainFile),
         {kWrite, kClaim, "nothing: " + kProperties + ": not used: its log file is not a plain file (r) [said without the trace]"}},
        {"PropertiesWriteCutShort", OverrideLookup::None, Writing(Written(FileStanding::PlainFile, false)),
         {kWrite, "nothing: " + kProperties +
                      ": not used: a write failed (disk full or file-size limit), so the log could not be written either"}},
        {"PropertiesFileAFifo", OverrideLookup::None, Writing(Written(FileStanding::NotAPlainFile, false)),
         {kWrite, kClaim,
          "own settings: " + kOwnLog + " (the launcher's own settings, not written to " + kProperties +
              ": not a plain file (r))"}},
        {"PropertiesFileOfAnotherAccount", OverrideLookup::None, Writing(Written(FileStanding::AnotherAccount, false)),
         {kWrite, kClaim,
          "own settings: " + kOwnLog + " (the launcher's own settings, not written to " + kProperties +
              ": refused: another account could have put it there (r))"}},
        {"PropertiesFileWithASecondName", OverrideLookup::None, Writing(Written(FileStanding::SecondName, false)),
         {kWrite, kClaim,
          "own settings: " + kOwnLog + " (the launcher's own settings, not written to " + kProperties +
              ": a file with a second name (a snapshot or backup), left alone (r))"}},
        // A read-only properties file: exactly this start's text is the
        // launcher's own; any other text is someone else's, as the library
        // reads it.
        {"ReadOnlyPropertiesFileOfThisStartsText", OverrideLookup::None,
         Writing(Written(FileStanding::ReadOnly, false), Read(TextOf(Configuration()))),
         {kWrite, "read back " + kProperties, kClaim,
          "own settings: " + kOwnLog + " (the launcher's own settings, not written to " + kProperties +
              ": read-only (r))"}},
        {"ReadOnlyPropertiesFileOfThisStartsTextAndAFifoAtTheLog", OverrideLookup::None,
         [] {
             Platform answers = Writing(Written(FileStanding::ReadOnly, false), Read(TextOf(Configuration())));
             answers.claim = platform::ClaimedFile{Check(FileStanding::NotAPlainFile), ""};
             return answers;
         }(),
         {kWrite, "read back " + kProperties, kClaim,
          "nothing: " + kProperties + ": not used: its log file is not a plain file (r) [said without the trace]"}},
        {"ReadOnlyPropertiesFileEditedByHand", OverrideLookup::None,
         Writing(Written(FileStanding::ReadOnly, false), Read("log4j.rootLogger=Info, mine\n")),
         {kWrite, "read back " + kProperties,
          "as the library reads it: the read-only " + kProperties + ": log4j.rootLogger=Info, mine\n"}},
        {"ReadOnlyPropertiesFileOfAnEarlierDate", OverrideLookup::None,
         Writing(Written(FileStanding::ReadOnly, false), Read(earlierText)),
         {kWrite, "read back " + kProperties, "as the library reads it: the read-only " + kProperties + ": " + earlierText}},
        {"ReadOnlyPropertiesFileOverTheReadLimit", OverrideLookup::None,
         Writing(Written(FileStanding::ReadOnly, false), Unread(FileStanding::TooLarge)),
         {kWrite, "read back " + kProperties, "nothing: " + kProperties + ": over the size limit (r)"}},
        {"ReadOnlyPropertiesFileNotReadable", OverrideLookup::None,
         Writing(Written(FileStanding::ReadOnly, false), Unread(FileStanding::PermissionDenied)),
         {kWrite, "read back " + kProperties, "nothing: " + kProperties + ": permission denied (r) [the library's words]"}},
        {"ReadOnlyPropertiesFileSwappedForAnotherAccounts", OverrideLookup::None,
         Writing(Written(FileStanding::ReadOnly, false), Unread(FileStanding::AnotherAccount)),
         {kWrite, "read back " + kProperties,
          "nothing: " + kProperties + ": refused: another account could have put it there (r) [said without the trace]"}},
        // Under a file-size limit below what the log grows to, the log is
        // not kept, and not claimed either; at the bound it is.
        {"FileSizeLimitBelowTheLogsGrowth", OverrideLookup::None, {},
         {kWrite, "nothing: " + kProperties + ": not used: the process may write files of " +
                      std::to_string(LogGrowth(Configuration()) - 1) + " bytes at most, and its log grows to 5MB before it rolls over"},
         LogGrowth(Configuration()) - 1},
        {"FileSizeLimitAtTheLogsGrowth", OverrideLookup::None, {}, {kWrite, kClaim, kWritten}, LogGrowth(Configuration())},
    };
    if (platform::kPathSeparator == '/') {
        // A backslash in a POSIX folder name is a separator to the library's
        // rollover: the claim names the folder by a name without one; where
        // it cannot, nothing is handed over. One in the program's own name
        // leaves no such name, and nothing is claimed.
        const std::string folder = "D/a\\b/Kestova/SystemLog";
        const OwnLogConfiguration backslashed = Configuration(folder);
        const std::string log = folder + "/Link/Link.1.0.0Log_20240315.txt";
        Platform pinned = Writing(Written(FileStanding::PlainFile, true, backslashed));
        pinned.claim = platform::ClaimedFile{Check(FileStanding::PlainFile), "/proc/self/fd/7/Link.1.0.0Log_20240315.txt"};
        Platform notPinned = Writing(Written(FileStanding::PlainFile, true, backslashed));
        notPinned.claim = platform::ClaimedFile{Check(FileStanding::OtherError), ""};
        rows.push_back({"LogFolderWithABackslashPinned", OverrideLookup::None, pinned,
                        {kWrite, "claim " + log,
                         "own settings: /proc/self/fd/7/Link.1.0.0Log_20240315.txt (the launcher's own settings, as "
                         "written to " + folder + "/Link.ini)"}});
        rows.push_back({"LogFolderWithABackslashThatCannotBePinned", OverrideLookup::None, notPinned,
                        {kWrite, "claim " + log,
                         "nothing: " + folder + "/Link.ini: not used: its log file is " +
                             platform::DescribeStanding(Check(FileStanding::OtherError))}});
        rows.push_back({"ProgramNameWithABackslash", OverrideLookup::None,
                        Writing(Written(FileStanding::PlainFile, true, Configuration(kLogFolder, "K\\L"))),
                        {kWrite, "nothing: " + kLogFolder + "/K\\L.ini: not used: its log file " + kLogFolder +
                                     "/K\\L/K\\L.1.0.0Log_20240315.txt holds a backslash, which the library's rollover "
                                     "takes for a folder separator, and no name without one stands for it"}});
    }
    return rows;
}

class Decision : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(Decision, AsksForEachFactInTurnAndEndsInOneOutcome)
{
    EXPECT_EQ(Steps(GetParam()), GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(Rows, Decision, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<DecisionCase>& info) { return info.param.name; });

// The own settings carry the value the file was rendered from and the name
// the library is to open; a read-only file of exactly this start's text is
// the launcher's own, not someone else's as the library reads it.
TEST(DecisionOutcome, OwnSettingsCarryTheValueTheFileWasRenderedFrom)
{
    const DecisionCase row{"", OverrideLookup::None,
                           Writing(Written(FileStanding::ReadOnly, false), Read(TextOf(Configuration()))), {}};
    LoggingOutcome outcome;
    Steps(row, &outcome);
    const auto* own = std::get_if<OwnSettings>(&outcome);
    ASSERT_NE(own, nullptr) << Describe(outcome);
    EXPECT_EQ(TextOf(own->configuration), TextOf(Configuration()));
    EXPECT_EQ(own->logFile, kOwnLog);
}

} // namespace
