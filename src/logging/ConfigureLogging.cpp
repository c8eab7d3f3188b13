#include "logging/ConfigureLogging.h"

#include <optional>

#include "fs/FileFind.h"
#include "fs/FileSystem.h"
#include "logging/LogConfigurator.h"
#include "logging/LogProperties.h"
#include "platform/FileIdentity.h"
#include "platform/Path.h"
#include "platform/Text.h"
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

void TraceChoice(const std::string& logFolder, const std::optional<std::string>& overridePath)
{
    if (!platform::TraceIsOn())
        return;
    platform::TraceLine("log folder: " + platform::AnsiToUtf8(logFolder));
    if (overridePath)
        platform::TraceLine("override found: " + platform::AnsiToUtf8(*overridePath));
    else
        platform::TraceLine("override: none");
}

void TraceWritten(const WrittenLogProperties& written)
{
    if (!platform::TraceIsOn())
        return;
    const std::string path = platform::AnsiToUtf8(written.propertiesPath);
    if (written.complete)
        platform::TraceLine("properties file written: " + path);
    else if (written.standing.IsPlainFile())
        platform::TraceLine("properties file not written whole: " + path + " (a write failed: disk full or size limit)");
    else
        platform::TraceLine("properties file not written: " + path + ": " + platform::DescribeStanding(written.standing));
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
    // Where the override's path does not fit the finder's buffer, nobody can
    // tell whether it is there (Windows' file calls fail on such a path, the
    // finder everywhere): nothing is written that might stand beside it.
    const std::string overrideName = logFolder + platform::kPathSeparator + "KDefault.ini";
    if (overrideName.size() >= platform::kMAX_PATH) {
        if (platform::TraceIsOn())
            platform::TraceLine("log folder: " + platform::AnsiToUtf8(logFolder));
        ApplyNoConfiguration(overrideName, "cannot be looked for (a path of " + std::to_string(overrideName.size()) +
                                               " bytes; " + std::to_string(platform::kMAX_PATH - 1) +
                                               " fit), so nothing is written beside it");
        return;
    }
    const std::optional<std::string> overridePath = FindOverride(logFolder);
    TraceChoice(logFolder, overridePath);
    if (overridePath) {
        ApplyOverrideConfiguration(*overridePath);
        return;
    }
    CreateDirectoryTree(logFolder.c_str());
    WrittenLogProperties written;
    WriteLogProperties(name, logFolder, major, minor, build, revision, &written);
    TraceWritten(written);
    ApplyGeneratedConfiguration(written);
}
