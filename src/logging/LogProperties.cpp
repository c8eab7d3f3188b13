#include "logging/LogProperties.h"

#include "calendar/CalendarDate.h"
#include "calendar/DateText.h"
#include "fs/FileSystem.h"
#include "platform/Path.h"
#include "platform/AnsiCharacters.h"
#include "platform/ProcessLocale.h"
#include "platform/TextFile.h"

std::string VersionText(const LogVersion& version)
{
    // Appended piece by piece: GCC 12 warns (-Wrestrict) about a copy it
    // imagines inside `"." + std::to_string(...)`, which cannot overlap.
    std::string text;
    for (const std::int32_t part : {version.major, version.minor, version.build})
        text.append(".").append(std::to_string(part));
    if (version.revision != 0)
        text.append(".").append(std::to_string(version.revision));
    return text;
}

std::string EscapeBackslashes(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char byte = text[i];
        escaped += byte;
        if (platform::CharacterLength(text, i) == 2)
            escaped += text[++i]; // a trail byte of 0x5C is part of its character
        else if (byte == '\\')
            escaped += '\\';
    }
    return escaped;
}

// A line break in a POSIX name would end the value and start a property of
// the name's choosing: it is written as the escape the reader undoes.
// (Windows names hold none.)
static std::string EscapeLineBreaks(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text)
        escaped += c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
    return escaped;
}

std::string WriteLogProperties(const char* name, const std::string& logFolder, std::int32_t major,
                               std::int32_t minor, std::int32_t build, std::int32_t revision,
                               WrittenLogProperties* outcome)
{
    platform::UseEnvironmentLocale();

    const std::string separator(1, platform::kPathSeparator);
    WrittenLogProperties written;
    written.propertiesPath = logFolder + separator + name + ".ini";
    const std::string programFolder = logFolder + separator + name + separator;
    CreateDirectoryTree(programFolder.c_str());

    CalendarDate today(0);
    today.SetToday();
    std::string dateText;
    FormatDateText(today, DateTextYear | DateTextMonth | DateTextDay, dateText);

    const std::string versionText = VersionText({major, minor, build, revision});
    written.logFile = programFolder + name + versionText + "Log_" + dateText + ".txt";
    written.appender = "log4j.appender.kAppender";
    const std::string& appender = written.appender;
    written.entries = {
        {"log4j.rootLogger", "Info, kAppender"},
        {appender, "org.apache.log4j.RollingFileAppender"},
        {appender + ".MaxFileSize", "5MB"},
        {appender + ".MaxBackupIndex", "1"},
        {appender + ".File", written.logFile},
        {appender + ".layout", "org.apache.log4j.PatternLayout"},
        {appender + ".layout.ConversionPattern", "%d{yyyy-MM-dd HH:mm:ss} [%5p] %f(%L) %M - %m%n"},
    };
    for (const PropertiesEntry& entry : written.entries)
        written.text += entry.key + " = " + EscapeLineBreaks(EscapeBackslashes(entry.value)) + "\r\n";

    platform::SharedTextFile file(written.propertiesPath);
    for (const PropertiesEntry& entry : written.entries) {
        file.Write(entry.key);
        file.Write(" = ");
        file.Write(EscapeLineBreaks(EscapeBackslashes(entry.value)));
        file.EndLine();
    }
    written.complete = file.Close();
    written.standing = file.Standing();
    const std::string path = written.propertiesPath;
    if (outcome != nullptr)
        *outcome = std::move(written);
    return path;
}
