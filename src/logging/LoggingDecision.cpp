#include "logging/LoggingDecision.h"

#include "platform/Path.h"

namespace {

// The library alone could not have read such a file either.
bool LibraryCouldNotRead(const platform::FileCheck& check)
{
    return check.standing == platform::FileStanding::Absent ||
           check.standing == platform::FileStanding::DanglingLink ||
           check.standing == platform::FileStanding::PermissionDenied;
}

NoSettings Unusable(const std::string& path, const platform::FileCheck& check)
{
    return NoSettings{path, platform::DescribeStanding(check), LibraryCouldNotRead(check), check.IsDangerous()};
}

// A file someone else wrote, read: as the library reads it, or nothing
// when it could not be read.
LoggingOutcome AsRead(const std::string& path, const platform::CheckedRead& read, const char* source,
                      std::size_t limit)
{
    if (!read.content)
        return Unusable(path, read.check);
    if (read.content->size() > limit)
        return NoSettings{path, platform::DescribeStanding({platform::FileStanding::TooLarge,
                                                            path + ": " + std::to_string(read.content->size()) +
                                                                " bytes, over " + std::to_string(limit)})};
    return ForeignSettings{std::string(source) + " " + path, path, *read.content};
}

std::string WhatWasWritten(const WrittenLogProperties& written, const std::string& path)
{
    return "the launcher's own settings, " +
           (written.complete ? "as written to " + path
                             : "not written to " + path + ": " + platform::DescribeStanding(written.standing));
}

// The launcher's own settings, once its log file may be handed over.
LoggingStep Own(const LoggingFacts& facts, const WrittenLogProperties& written, const TextToUtf8& toUtf8)
{
    const OwnLogConfiguration& configuration = written.configuration;
    const std::string path = toUtf8(PropertiesPath(configuration));
    // The library throws out of the logging call (the component's too) at
    // a write that fails, which would end the start: under a file-size
    // limit below what the log may grow to before it rolls over, the log
    // is not kept at all.
    if (facts.fileSizeLimit && *facts.fileSizeLimit < LogGrowth(configuration))
        return NoSettings{path, "not used: the process may write files of " + std::to_string(*facts.fileSizeLimit) +
                                    " bytes at most, and its log grows to " + FileSizeText(configuration.rollSize) +
                                    " before it rolls over"};

    // The file appenders turn a backslash into '/' in the names they rename
    // at rollover, but not in the name they open: where the system's
    // separator is '/', a log in a folder whose name holds one would roll
    // over into another folder's file and grow without bound. The claim
    // names such a folder by a name without one that stays that folder
    // (platform::ClaimFileForLibrary); a backslash in the file's own name
    // (the program's) leaves nothing to hand over.
    const std::string logFile = LogFile(configuration);
    if (platform::kPathSeparator != '\\') {
        const std::size_t end = logFile.rfind(platform::kPathSeparator);
        const std::string name = end == std::string::npos ? logFile : logFile.substr(end + 1);
        if (toUtf8(name).find('\\') != std::string::npos)
            return NoSettings{path, "not used: its log file " + toUtf8(logFile) +
                                        " holds a backslash, which the library's rollover takes for a folder "
                                        "separator, and no name without one stands for it"};
    }

    // Handed over only once found or created as a plain file in the folder
    // judged, never on "absent".
    if (!facts.logFile)
        return ClaimLogFile{logFile};
    const platform::FileCheck& claimed = facts.logFile->check;
    if (!claimed.IsPlainFile()) {
        NoSettings refused{path, "not used: its log file is " + platform::DescribeStanding(claimed)};
        refused.refused = claimed.IsDangerous();
        return refused;
    }
    return OwnSettings{configuration, facts.logFile->name, WhatWasWritten(written, path)};
}

// Without the override: the value, whatever became of the write; but a
// read-only file the launcher did not write goes as the library reads it,
// unless it holds exactly what this start would write. A write cut short
// (the file-size limit, a full disk) says the log cannot be written either.
LoggingStep Generated(const LoggingFacts& facts, const TextToUtf8& toUtf8)
{
    if (!facts.written)
        return WriteProperties{};
    const WrittenLogProperties& written = *facts.written;
    const std::string propertiesPath = PropertiesPath(written.configuration);
    const std::string path = toUtf8(propertiesPath);
    if (written.standing.IsPlainFile() && !written.complete)
        return NoSettings{path, "not used: a write failed (disk full or file-size limit), so the log could not be "
                                "written either"};
    if (written.standing.standing == platform::FileStanding::ReadOnly) {
        if (!facts.readBack)
            return ReadPropertiesBack{propertiesPath};
        if (!facts.readBack->content || *facts.readBack->content != written.text)
            return AsRead(path, *facts.readBack, "the read-only", facts.maxConfigurationSize);
    }
    return Own(facts, written, toUtf8);
}

} // namespace

LoggingStep DecideLogging(const LoggingFacts& facts, const TextToUtf8& toUtf8)
{
    switch (facts.overrideLookup) {
    case OverrideLookup::PathTooLong:
        // Nobody can tell whether it is there (Windows' file calls fail on
        // such a path, the finder everywhere): nothing is written that
        // might stand beside it.
        return NoSettings{toUtf8(facts.overridePath),
                          "cannot be looked for (a path of " + std::to_string(facts.overridePath.size()) + " bytes; " +
                              std::to_string(facts.maxPathLength) + " fit), so nothing is written beside it"};
    case OverrideLookup::Found:
        if (!facts.override)
            return ReadOverride{facts.overridePath};
        return AsRead(toUtf8(facts.overridePath), *facts.override, "the override", facts.maxConfigurationSize);
    case OverrideLookup::None:
        break;
    }
    return Generated(facts, toUtf8);
}
