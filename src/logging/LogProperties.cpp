#include "logging/LogProperties.h"

#include "calendar/CalendarDate.h"
#include "calendar/DateText.h"
#include "fs/FileSystem.h"
#include "platform/ProcessLocale.h"
#include "platform/TextFile.h"

std::string WriteLogProperties(const char* name, const std::string& logFolder, std::int32_t major,
                               std::int32_t minor, std::int32_t build, std::int32_t revision,
                               WrittenLogProperties* outcome)
{
    platform::UseEnvironmentLocale();

    WrittenLogProperties written;
    OwnLogConfiguration& configuration = written.configuration;
    configuration.logFolder = logFolder;
    configuration.programName = name;
    configuration.version = {major, minor, build, revision};
    CalendarDate today(0);
    today.SetToday();
    FormatDateText(today, DateTextYear | DateTextMonth | DateTextDay, configuration.date);

    CreateDirectoryTree(ProgramFolder(configuration).c_str());

    const std::vector<std::string> lines = PropertiesLines(configuration);
    written.text = PropertiesFileText(lines);
    const std::string path = PropertiesPath(configuration);
    platform::SharedTextFile file(path);
    for (const std::string& line : lines) {
        file.Write(line);
        file.EndLine();
    }
    written.complete = file.Close();
    written.standing = file.Standing();
    if (outcome != nullptr)
        *outcome = std::move(written);
    return path;
}
