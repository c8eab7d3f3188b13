// Which configuration the logging library gets, decided in one place from
// what the platform reported, with no I/O and no library: the same on every
// target, whether or not its build has the library. The decision asks for
// each fact it needs, in order (a file is read, written, claimed only when
// the decision has come to it), and ends in one outcome: no settings, a
// configuration someone else wrote (as the library reads it), or the
// launcher's own settings with its log file judged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "logging/LogProperties.h"
#include "logging/OwnLogConfiguration.h"
#include "platform/FileIdentity.h"

enum class OverrideLookup {
    None,        // no "KDefault.ini" in the log folder
    Found,       // found, by the name in overridePath
    PathTooLong, // its path does not fit the finder: nobody can tell whether it is there
};

// What is known so far; each step answers one need. Paths in the ANSI code
// page.
struct LoggingFacts {
    // The limits the decision holds to.
    std::size_t maxConfigurationSize = 0;        // the most of a configuration read
    std::size_t maxPathLength = 0;               // the longest path the finder takes
    std::optional<std::uint64_t> fileSizeLimit;  // the largest file the process may write

    OverrideLookup overrideLookup = OverrideLookup::None;
    std::string overridePath;                      // the name found, or the one looked for
    std::optional<platform::CheckedRead> override; // the found override, read

    std::optional<WrittenLogProperties> written;   // the own properties file, written
    std::optional<platform::CheckedRead> readBack; // a read-only properties file, read
    std::optional<platform::ClaimedFile> logFile;  // the own log file, claimed, and the name to hand over
};

// The needs, in the order they can come.
struct ReadOverride {
    std::string path;
};
struct WriteProperties {};
struct ReadPropertiesBack {
    std::string path;
};
struct ClaimLogFile {
    std::string path;
};
using LoggingNeed = std::variant<ReadOverride, WriteProperties, ReadPropertiesBack, ClaimLogFile>;

// The outcomes. Texts for the trace and the library in UTF-8.
struct NoSettings {
    std::string path; // the file not used
    std::string why;
    // The library alone could not have read the file either (gone, no
    // permission, a link to nothing): its own words for that are given.
    bool libraryCouldNotRead = false;
    // Refused for who could have put it there or for what it is (another
    // account's object, a folder others may write, a FIFO, device or
    // folder): said to support staff without the trace as well.
    bool refused = false;
};
struct ForeignSettings {
    std::string what;  // "the override PATH", "the read-only PATH"
    std::string path;
    std::string bytes; // as read, for the library to read as it reads a file
};
struct OwnSettings {
    OwnLogConfiguration configuration;
    std::string logFile; // ANSI: the name the library is to open for the log file
    std::string what;    // "the launcher's own settings, as written to PATH", or not written and why
};
using LoggingOutcome = std::variant<NoSettings, ForeignSettings, OwnSettings>;

using LoggingStep = std::variant<LoggingNeed, LoggingOutcome>;
using TextToUtf8 = std::function<std::string(const std::string&)>;

// The next need, or the outcome once the facts suffice; toUtf8 converts
// the ANSI code page for the texts.
LoggingStep DecideLogging(const LoggingFacts& facts, const TextToUtf8& toUtf8);
