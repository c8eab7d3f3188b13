#include "logging/OwnLogConfiguration.h"

#include <string_view>

#include "logging/LiteralSubstitution.h"
#include "platform/AnsiCharacters.h"
#include "platform/Path.h"

namespace {

// The settings' names and the library's classes, once for both renderings.
constexpr std::string_view kRootLogger = "log4j.rootLogger";
constexpr std::string_view kLevelAndAppender = "Info, kAppender";
constexpr std::string_view kAppender = "log4j.appender.kAppender";
constexpr std::string_view kRollingAppender = "org.apache.log4j.RollingFileAppender";
constexpr std::string_view kExplicitRollingAppender = "org.apache.log4j.rolling.RollingFileAppender";
constexpr std::string_view kPatternLayout = "org.apache.log4j.PatternLayout";

// One option of the appender: "log4j.appender.kAppender.File" for ".File".
std::string Option(std::string_view option)
{
    return std::string(kAppender).append(option);
}

std::string Replaced(std::string_view text, std::string_view what, std::string_view with)
{
    std::string result;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(what, from)) != std::string_view::npos; from = at + what.size())
        result.append(text.substr(from, at - from)).append(with);
    result.append(text.substr(from));
    return result;
}

// A line break in a POSIX name would end the value and start a property of
// the name's choosing: it is written as the escape the reader undoes.
// (Windows names hold none.)
std::string EscapeLineBreaks(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text)
        escaped += c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
    return escaped;
}

std::string Line(std::string_view key, const std::string& value)
{
    return std::string(key).append(" = ").append(EscapeLineBreaks(EscapeBackslashes(value)));
}

} // namespace

std::uint64_t LogGrowth(const OwnLogConfiguration& configuration)
{
    constexpr std::uint64_t kLongestLine = 1024 * 1024;
    return configuration.rollSize + kLongestLine;
}

std::string PropertiesPath(const OwnLogConfiguration& configuration)
{
    return configuration.logFolder + platform::kPathSeparator + configuration.programName + ".ini";
}

std::string ProgramFolder(const OwnLogConfiguration& configuration)
{
    const std::string separator(1, platform::kPathSeparator);
    return configuration.logFolder + separator + configuration.programName + separator;
}

std::string LogFile(const OwnLogConfiguration& configuration)
{
    return ProgramFolder(configuration) + configuration.programName + VersionText(configuration.version) + "Log_" +
           configuration.date + ".txt";
}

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

std::string FileSizeText(std::uint64_t bytes)
{
    constexpr std::uint64_t kKilobyte = 1024;
    if (bytes != 0 && bytes % (kKilobyte * kKilobyte) == 0)
        return std::to_string(bytes / (kKilobyte * kKilobyte)) + "MB";
    if (bytes != 0 && bytes % kKilobyte == 0)
        return std::to_string(bytes / kKilobyte) + "KB";
    return std::to_string(bytes);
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

std::vector<std::string> PropertiesLines(const OwnLogConfiguration& configuration)
{
    return {
        Line(kRootLogger, std::string(kLevelAndAppender)),
        Line(kAppender, std::string(kRollingAppender)),
        Line(Option(".MaxFileSize"), FileSizeText(configuration.rollSize)),
        Line(Option(".MaxBackupIndex"), std::to_string(configuration.backups)),
        Line(Option(".File"), LogFile(configuration)),
        Line(Option(".layout"), std::string(kPatternLayout)),
        Line(Option(".layout.ConversionPattern"), configuration.pattern),
    };
}

std::string PropertiesFileText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text.append(line).append("\r\n");
    return text;
}

LibrarySettings RenderLibrarySettings(const OwnLogConfiguration& configuration, const std::string& logFile,
                                      const std::function<std::string(const std::string&)>& toUtf8)
{
    bool substitutionUsed = false;
    const auto literal = [&substitutionUsed](const std::string& value) {
        substitutionUsed = substitutionUsed || value.find("${") != std::string::npos;
        return WithoutSubstitution(value);
    };
    const std::string file = toUtf8(logFile);
    const std::string rollSize = FileSizeText(configuration.rollSize);
    const std::string backups = std::to_string(configuration.backups);
    LibrarySettings settings = {
        {std::string(kRootLogger), std::string(kLevelAndAppender)},
        // The file appender undoes doubled backslashes only when every run
        // of them is even, so doubling all of them reads back exactly.
        {Option(".File"), literal(Replaced(file, "\\", "\\\\"))},
        {Option(".layout"), std::string(kPatternLayout)},
        {Option(".layout.ConversionPattern"), literal(toUtf8(configuration.pattern))},
    };
    if (file.find('%') == std::string::npos) {
        settings.insert(settings.end(), {{std::string(kAppender), std::string(kRollingAppender)},
                                         {Option(".MaxFileSize"), rollSize},
                                         {Option(".MaxBackupIndex"), backups}});
    } else {
        // The plain rolling appender's backup is the file's name and ".%i"
        // read as a pattern; the explicit form takes the pattern apart, with
        // '%' doubled where it is the name's own.
        settings.insert(settings.end(),
                        {{std::string(kAppender), std::string(kExplicitRollingAppender)},
                         {Option(".rollingPolicy"), "org.apache.log4j.rolling.FixedWindowRollingPolicy"},
                         {Option(".rollingPolicy.FileNamePattern"), literal(Replaced(file, "%", "%%") + ".%i")},
                         {Option(".rollingPolicy.MinIndex"), "1"},
                         {Option(".rollingPolicy.MaxIndex"), backups},
                         {Option(".triggeringPolicy"), "org.apache.log4j.rolling.SizeBasedTriggeringPolicy"},
                         {Option(".triggeringPolicy.MaxFileSize"), rollSize}});
    }
    if (substitutionUsed)
        settings.emplace_back("", kLiteralDollar);
    return settings;
}
