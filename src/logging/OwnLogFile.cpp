#include "logging/OwnLogFile.h"

#include <algorithm>
#include <string_view>


namespace {

constexpr std::string_view kOldRollingAppender = "org.apache.log4j.RollingFileAppender";

std::string Replaced(std::string_view text, std::string_view what, std::string_view with)
{
    std::string result;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(what, from)) != std::string_view::npos; from = at + what.size())
        result.append(text.substr(from, at - from)).append(with);
    result.append(text.substr(from));
    return result;
}

std::string WithoutSubstitution(std::string_view value, bool& used)
{
    if (value.find("${") == std::string_view::npos)
        return std::string(value);
    used = true;
    return Replaced(value, "${", "${}{");
}

// The file appender undoes doubled backslashes only when every run of them
// is even, so doubling all of them reads back exactly.
std::string ForFileAppender(std::string_view path)
{
    return Replaced(path, "\\", "\\\\");
}

} // namespace

// "${" as the library's substitution puts it back: "${}" is replaced by
// the empty-named property, "$", and the "{" follows.
std::string WithoutSubstitution(std::string_view value)
{
    bool used = false;
    return WithoutSubstitution(value, used);
}

std::vector<std::pair<std::string, std::string>>
LiteralSettings(const std::vector<PropertiesEntry>& entries, const std::string& appenderKey,
                const std::function<std::string(const std::string&)>& toUtf8)
{
    std::vector<std::pair<std::string, std::string>> settings;
    bool substitutionUsed = false;
    const std::string appender = toUtf8(appenderKey);
    const std::string fileOption = appender + ".File";
    std::string logFile;
    for (const PropertiesEntry& entry : entries) {
        const std::string key = toUtf8(entry.key);
        std::string value = toUtf8(entry.value);
        if (key == fileOption) {
            logFile = value;
            value = ForFileAppender(value);
        }
        settings.emplace_back(key, WithoutSubstitution(value, substitutionUsed));
    }
    // The plain rolling appender's backup is the file's name and ".%i" read
    // as a pattern; the explicit form takes the pattern apart, with '%'
    // doubled where it is the name's own.
    const auto isRollingAppender = [&appender](const auto& setting) {
        return setting.first == appender && setting.second == kOldRollingAppender;
    };
    if (logFile.find('%') != std::string::npos &&
        std::find_if(settings.begin(), settings.end(), isRollingAppender) != settings.end()) {
        std::string maxFileSize;
        std::string maxBackupIndex = "1";
        std::erase_if(settings, [&](auto& setting) {
            if (isRollingAppender(setting))
                setting.second = "org.apache.log4j.rolling.RollingFileAppender";
            else if (setting.first == appender + ".MaxFileSize")
                maxFileSize = setting.second;
            else if (setting.first == appender + ".MaxBackupIndex")
                maxBackupIndex = setting.second;
            else
                return false;
            return setting.first != appender;
        });
        const std::string pattern = Replaced(logFile, "%", "%%") + ".%i";
        settings.insert(settings.end(),
                        {{appender + ".rollingPolicy", "org.apache.log4j.rolling.FixedWindowRollingPolicy"},
                         {appender + ".rollingPolicy.FileNamePattern", WithoutSubstitution(pattern, substitutionUsed)},
                         {appender + ".rollingPolicy.MinIndex", "1"},
                         {appender + ".rollingPolicy.MaxIndex", maxBackupIndex},
                         {appender + ".triggeringPolicy", "org.apache.log4j.rolling.SizeBasedTriggeringPolicy"}});
        if (!maxFileSize.empty())
            settings.emplace_back(appender + ".triggeringPolicy.MaxFileSize", maxFileSize);
    }
    if (substitutionUsed)
        settings.emplace_back("", kLiteralDollar);
    return settings;
}
