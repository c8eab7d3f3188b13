#include "logging/ConfigureLogging.h"

#include <optional>
#include <variant>

#include "fs/FileFind.h"
#include "fs/FileSystem.h"
#include "logging/LogBinding.h"
#include "logging/LogProperties.h"
#include "logging/LoggingDecision.h"
#include "logging/Overloaded.h"
#include "platform/Diagnostic.h"
#include "platform/FileIdentity.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/Text.h"
#include "platform/TextFile.h"
#include "platform/Trace.h"

namespace {

// The shared override as the finder found it. The search ignores letter
// case, as Windows does; the name it reports (say "kdefault.ini") is the
// one a case-sensitive system can open.
std::optional<std::string> FindOverride(const std::string& logFolder)
{
    const std::string pattern = logFolder + platform::kPathSeparator + "KDefault.ini";
    IFileFind finder;
    std::optional<std::string> found;
    if (finder.FindFirst(pattern.c_str())) {
        finder.FindNext(); // makes the entry found current
        found = logFolder + platform::kPathSeparator + finder.GetName();
    }
    finder.EndSearch();
    return found;
}

void TraceChoice(const std::string& logFolder, const LoggingFacts& facts)
{
    if (!platform::TraceIsOn())
        return;
    platform::TraceLine("log folder: " + platform::AnsiToUtf8(logFolder));
    if (facts.overrideLookup == OverrideLookup::Found)
        platform::TraceLine("override found: " + platform::AnsiToUtf8(facts.overridePath));
    else if (facts.overrideLookup == OverrideLookup::None)
        platform::TraceLine("override: none");
}

// A properties file refused for who could have put it there, or for what
// it is, is said without the trace too (the start goes on with the
// settings unwritten, and nothing else would show why the file is stale).
void TraceWritten(const WrittenLogProperties& written)
{
    const bool refused = !written.complete && written.standing.IsDangerous();
    if (!platform::TraceIsOn() && !refused)
        return;
    const std::string path = platform::AnsiToUtf8(PropertiesPath(written.configuration));
    if (written.complete) {
        platform::TraceLine("properties file written: " + path);
    } else if (written.standing.IsPlainFile()) {
        platform::TraceLine("properties file not written whole: " + path + " (a write failed: disk full or size limit)");
    } else {
        const std::string line =
            "properties file not written: " + path + ": " + platform::DescribeStanding(written.standing);
        platform::TraceLine(line);
        if (refused)
            platform::DiagnosticLine(line);
    }
}

// Where the claim names the log by another name than its path (a POSIX
// folder whose name holds a backslash), the trace says so.
void TraceHandedOver(const std::string& logFile, const platform::ClaimedFile& claimed)
{
    if (claimed.check.IsPlainFile() && claimed.name != logFile && platform::TraceIsOn())
        platform::TraceLine("log file " + platform::AnsiToUtf8(logFile) +
                            " holds a backslash in its folder, which the library's rollover takes for a separator: "
                            "handed over as " + platform::AnsiToUtf8(claimed.name));
}

// The decision, as support staff read it. A refusal for who could have put
// a file there, or for what it is, is said without the trace too: it ends
// all logging of the start, and nothing else would show it.
void TraceOutcome(const LoggingOutcome& outcome)
{
    std::visit(Overloaded{
                   [](const NoSettings& nothing) {
                       const std::string line =
                           "logging: " + nothing.path + ": " + nothing.why + "; the library gets no settings";
                       if (platform::TraceIsOn())
                           platform::TraceLine(line);
                       if (nothing.refused)
                           platform::DiagnosticLine(line);
                   },
                   [](const ForeignSettings& foreign) {
                       if (platform::TraceIsOn())
                           platform::TraceLine("configuration chosen: " + foreign.what + ", as the library reads it (" +
                                               std::to_string(foreign.bytes.size()) + " bytes)");
                   },
                   [](const OwnSettings& own) {
                       if (platform::TraceIsOn())
                           platform::TraceLine("configuration chosen: " + own.what + "; its log file " +
                                               platform::AnsiToUtf8(LogFile(own.configuration)));
                   },
               },
               outcome);
}

// The facts the decision asks for, one at a time, until it has decided.
LoggingOutcome Decide(LoggingFacts& facts, const char* name, const std::string& logFolder, const LogVersion& version)
{
    for (;;) {
        LoggingStep step = DecideLogging(facts, platform::AnsiToUtf8);
        if (auto* outcome = std::get_if<LoggingOutcome>(&step))
            return std::move(*outcome);
        std::visit(Overloaded{
                       [&](const ReadOverride& need) {
                           facts.override = platform::ReadCheckedFile(need.path, facts.maxConfigurationSize);
                       },
                       [&](const WriteProperties&) {
                           CreateDirectoryTree(logFolder.c_str());
                           WrittenLogProperties written;
                           WriteLogProperties(name, logFolder, version.major, version.minor, version.build,
                                              version.revision, &written);
                           TraceWritten(written);
                           facts.written = std::move(written);
                       },
                       [&](const ReadPropertiesBack& need) {
                           facts.readBack = platform::ReadCheckedFile(need.path, facts.maxConfigurationSize);
                       },
                       [&](const ClaimLogFile& need) {
                           facts.logFile = platform::ClaimFileForLibrary(need.path);
                           TraceHandedOver(need.path, *facts.logFile);
                       },
                   },
                   std::get<LoggingNeed>(step));
    }
}

} // namespace

std::string LogFolder()
{
    char documents[platform::kMAX_PATH] = {};
    GetDocumentsFolder(documents); // an empty buffer puts the folder at the root
    const std::string separator(1, platform::kPathSeparator);
    return std::string(documents) + separator + "Kestova" + separator + "SystemLog";
}

void ConfigureLogging(const char* name, std::int32_t major, std::int32_t minor, std::int32_t build,
                      std::int32_t revision)
{
    const platform::JudgedWalks walks; // each folder on the way walked and judged once
    const std::string logFolder = LogFolder();
    LoggingFacts facts;
    facts.maxConfigurationSize = platform::kMaxConfigurationSize;
    facts.maxPathLength = platform::kMAX_PATH - 1;
    facts.fileSizeLimit = platform::FileSizeLimit();
    facts.overridePath = logFolder + platform::kPathSeparator + "KDefault.ini";
    // Where the override's path does not fit the finder's buffer, nobody can
    // tell whether it is there.
    if (facts.overridePath.size() > facts.maxPathLength) {
        facts.overrideLookup = OverrideLookup::PathTooLong;
    } else if (const std::optional<std::string> found = FindOverride(logFolder)) {
        facts.overrideLookup = OverrideLookup::Found;
        facts.overridePath = *found;
    }
    TraceChoice(logFolder, facts);
    const LoggingOutcome outcome = Decide(facts, name, logFolder, {major, minor, build, revision});
    TraceOutcome(outcome);
    ApplyLoggingOutcome(outcome);
}
