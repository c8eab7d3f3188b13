#include <exception>
#include <memory>
#include <optional>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include <log4cxx/fileappender.h>
#include <log4cxx/helpers/bytearrayinputstream.h>
#include <log4cxx/helpers/loglog.h>
#include <log4cxx/helpers/optionconverter.h>
#include <log4cxx/helpers/properties.h>
#include <log4cxx/helpers/transcoder.h>
#include <log4cxx/logger.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/propertyconfigurator.h>

#include "logging/LogConfigurator.h"
#include "logging/OwnLogFile.h"
#include "logging/SubstitutionCost.h"
#include "platform/Text.h"
#include "platform/FileIdentity.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/TextFile.h"
#include "platform/Trace.h"

namespace {

using log4cxx::LogString;
using log4cxx::helpers::Properties;

// Whether the library took a configuration in this process.
bool configured = false;

// The library's own string type (UTF-8 or wide characters, as it was
// built), through its own transcoding.
LogString FromUtf8(const std::string& utf8)
{
    LogString text;
    log4cxx::helpers::Transcoder::decodeUTF8(utf8, text);
    return text;
}

LogString LogStringOf(const std::string& ansi)
{
    return FromUtf8(platform::AnsiToUtf8(ansi));
}

std::string Utf8Of(const LogString& text)
{
    std::string utf8;
    log4cxx::helpers::Transcoder::encodeUTF8(text, utf8);
    return utf8;
}

// The file appenders the configuration made, once each, and whether the
// library could open each one's file: the trace tells support staff what
// the library actually did, not only what it was given.
void TraceLogFiles()
{
    if (!platform::TraceIsOn())
        return;
    log4cxx::LoggerList loggers = log4cxx::LogManager::getCurrentLoggers();
    loggers.push_back(log4cxx::Logger::getRootLogger());
    std::set<const void*> seen;
    for (const log4cxx::LoggerPtr& logger : loggers)
        for (const log4cxx::AppenderPtr& appender : logger->getAllAppenders()) {
            const auto file = log4cxx::cast<log4cxx::FileAppender>(appender);
            if (!file || !seen.insert(file.get()).second)
                continue;
            platform::TraceLine("log file " + Utf8Of(file->getFile()) +
                                (file->getWriter() ? ": opened by the library"
                                                   : ": the library could not open it (no folder, no permission, "
                                                     "or not a file it can write)"));
        }
}

// PropertyConfigurator::configure(File) once it has read the file. A file
// it cannot read leaves it configured with nothing, which keeps its default
// configuration from being searched for later.
// what is "the override X", "the launcher's own settings, as written to X"
// and the like, for the trace.
void Configure(Properties& properties, const std::string& path, const std::string& what)
{
    bool parsed = true;
    try {
        configured = log4cxx::PropertyConfigurator::configure(properties) ==
                     log4cxx::spi::ConfigurationStatus::Configured;
    } catch (const std::exception& error) {
        parsed = false;
        log4cxx::helpers::LogLog::error(LOG4CXX_STR("Could not parse configuration file [") + LogStringOf(path) +
                                            LOG4CXX_STR("]."),
                                        error);
    }
    if (!platform::TraceIsOn())
        return;
    platform::TraceLine(std::string(configured ? "logging configured from " : "logging not configured from ") +
                        what + (parsed ? "" : " (the library could not use " + platform::AnsiToUtf8(path) + ")"));
    TraceLogFiles();
}

// No settings for the library, with why in the trace only: a refusal is
// the launcher's, not the library's, and goes nowhere without the trace.
// The library's own words for a file it could not read are given only
// where the library alone could not have read it either.
void ConfigureWithNothing(const std::string& path, const std::string& why, bool libraryCouldNotRead)
{
    if (platform::TraceIsOn())
        platform::TraceLine("logging: " + platform::AnsiToUtf8(path) + ": " + why + "; the library gets no settings");
    if (libraryCouldNotRead)
        log4cxx::helpers::LogLog::error(LOG4CXX_STR("Could not read configuration file [") + LogStringOf(path) +
                                        LOG4CXX_STR("]."));
    // Configured with nothing, which keeps the library from searching for
    // its default configuration later; nothing is logged, and the root
    // logger is off so that the component's lines do not have the library
    // complain on the standard error that it has no appender.
    Properties nothing;
    nothing.setProperty(LOG4CXX_STR("log4j.rootLogger"), LOG4CXX_STR("OFF"));
    try {
        log4cxx::PropertyConfigurator::configure(nothing);
    } catch (const std::exception&) {
    }
    configured = false;
    if (platform::TraceIsOn())
        platform::TraceLine("logging not configured");
}

// A file the check found no content in: the library alone could not have
// read it either when it is gone, may not be read, or is a link to nothing.
void ConfigureWithNothing(const std::string& path, const platform::FileCheck& check)
{
    const bool unreadable = check.standing == platform::FileStanding::Absent ||
                            check.standing == platform::FileStanding::DanglingLink ||
                            check.standing == platform::FileStanding::PermissionDenied;
    ConfigureWithNothing(path, platform::DescribeStanding(check), unreadable);
}

// The names between the commas of a value, as the library splits a
// logger's level and appenders; each as often as it is given.
std::vector<LogString> CommaSeparatedNames(const LogString& value)
{
    std::vector<LogString> names;
    const LogString space = LOG4CXX_STR(" \t\r\n\f");
    for (std::size_t from = 0; from <= value.size();) {
        std::size_t end = value.find(static_cast<log4cxx::logchar>(','), from);
        if (end == LogString::npos)
            end = value.size();
        const std::size_t first = value.find_first_not_of(space, from);
        if (first != LogString::npos && first < end)
            names.push_back(value.substr(first, value.find_last_not_of(space, end - 1) + 1 - first));
        from = end + 1;
    }
    return names;
}

// Every value with its references made literal where the table says so;
// how many were.
std::size_t MakeLiteral(Properties& properties, const std::vector<LogString>& keys, const std::vector<bool>& literal)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (literal[i]) {
            properties.setProperty(keys[i], FromUtf8(WithoutSubstitution(Utf8Of(properties.getProperty(keys[i])))));
            ++count;
        }
    if (count != 0)
        properties.setProperty(LogString(), FromUtf8(kLiteralDollar));
    return count;
}

// Substitution that would not end is neutralised value by value, whatever
// key holds it: such a value is handed over with its references made
// literal, and every other value goes as written. The work is counted as
// the library pays it: every value once (more than the library reads), and
// the class of an appender again at every mention when the library cannot
// create it.
void NeutraliseEndlessSubstitution(Properties& properties, const std::string& path)
{
    const std::vector<LogString> keys = properties.propertyNames();
    const auto measure = [&properties, &keys] {
        std::vector<std::string> values;
        values.reserve(keys.size());
        for (const LogString& key : keys)
            values.push_back(Utf8Of(properties.getProperty(key)));
        // The library looks a name up in the environment before the properties.
        return MeasureEachValue(values, [&properties](std::string_view name) {
            const LogString key = FromUtf8(std::string(name));
            LogString value = log4cxx::helpers::OptionConverter::getSystemProperty(key, LogString());
            if (value.empty())
                value = properties.getProperty(key);
            return value.empty() ? std::nullopt : std::optional<std::string>(Utf8Of(value));
        });
    };
    std::size_t neutralised = MakeLiteral(properties, keys, ValuesToMakeLiteral(measure(), std::vector<std::uint64_t>(keys.size(), 1)));

    // Within the bound now: the settings can be substituted as the library
    // will, to count the mentions of each appender.
    const LogString settings = LOG4CXX_STR("log4j.");
    const LogString appenders = LOG4CXX_STR("log4j.appender.");
    std::map<LogString, std::uint64_t> mentions;
    for (const LogString& key : keys)
        if (key.rfind(settings, 0) == 0 && key.rfind(appenders, 0) != 0) {
            try {
                for (const LogString& name :
                     CommaSeparatedNames(log4cxx::helpers::OptionConverter::findAndSubst(key, properties)))
                    mentions[name] += 1;
            } catch (const std::exception&) {
                // A "${" never closed: the library stops substituting there.
            }
        }
    std::vector<std::uint64_t> times(keys.size(), 1);
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i].rfind(appenders, 0) == 0) {
            const auto mentioned = mentions.find(keys[i].substr(appenders.size()));
            if (mentioned != mentions.end())
                times[i] = mentioned->second;
        }
    neutralised += MakeLiteral(properties, keys, ValuesToMakeLiteral(measure(), times));
    if (neutralised != 0 && platform::TraceIsOn())
        platform::TraceLine("logging: " + platform::AnsiToUtf8(path) + ": " + std::to_string(neutralised) +
                            " value(s) whose ${...} substitution would not end, or would outgrow its bound, "
                            "handed over with the references as text");
}

// A configuration someone else wrote (the shared override, or a properties
// file this start could not write over), as the library reads it.
void ConfigureAsWritten(Properties& properties, const std::string& path, std::string_view source)
{
    if (properties.propertyNames().empty()) {
        ConfigureWithNothing(path, "holds no settings", false);
        return;
    }
    NeutraliseEndlessSubstitution(properties, path);
    Configure(properties, path, std::string(source) + " " + platform::AnsiToUtf8(path));
}

// What the launcher's log may grow to: 5 MB before it rolls over, and a
// line past that.
constexpr std::uint64_t kOwnLogGrowth = 6ull * 1024 * 1024;

// The launcher's own configuration, from the value it wrote the file from:
// its values are paths to be taken literally, and its log file the one it
// names, where nothing another account could have put may stand.
void ConfigureOwn(const WrittenLogProperties& own)
{
    // The library throws out of the logging call (the component's too) at
    // a write that fails, which would end the start: under a file-size
    // limit below what the log may grow to before it rolls over, the log is
    // not kept at all.
    if (const std::optional<std::uint64_t> limit = platform::FileSizeLimit(); limit && *limit < kOwnLogGrowth) {
        ConfigureWithNothing(own.propertiesPath,
                             "not used: the process may write files of " + std::to_string(*limit) +
                                 " bytes at most, and its log grows to 5 MB before it rolls over",
                             false);
        return;
    }
    // Handed over only once found or created as a plain file in the folder
    // judged, by a name no other account can change meanwhile (platform/
    // FileIdentity.h; for a folder whose name holds a backslash, which the
    // file appenders' rollover takes for a separator, a name without one).
    const platform::ClaimedFile claimed = platform::ClaimFileForLibrary(own.logFile);
    if (!claimed.check.IsPlainFile()) {
        ConfigureWithNothing(own.propertiesPath, "not used: its log file is " + platform::DescribeStanding(claimed.check),
                             false);
        return;
    }
    if (claimed.name != own.logFile && platform::TraceIsOn())
        platform::TraceLine("log file " + platform::AnsiToUtf8(own.logFile) +
                            " holds a backslash in its folder, which the library's rollover takes for a separator: "
                            "handed over as " + platform::AnsiToUtf8(claimed.name));
    const std::optional<std::string> handedOver = claimed.name;
    std::vector<PropertiesEntry> entries = own.entries;
    for (PropertiesEntry& entry : entries)
        if (entry.key == own.appender + ".File")
            entry.value = *handedOver;
    Properties properties;
    for (const auto& [key, value] : LiteralSettings(entries, own.appender, platform::AnsiToUtf8))
        properties.setProperty(FromUtf8(key), FromUtf8(value));
    const std::string path = platform::AnsiToUtf8(own.propertiesPath);
    Configure(properties, own.propertiesPath,
              "the launcher's own settings, " +
                  (own.complete ? "as written to " + path
                                : "not written to " + path + ": " + platform::DescribeStanding(own.standing)));
}

// The text of a file read as the library's reader reads one: as
// ISO-8859-1, with its own escapes.
void LoadAsTheLibraryReads(Properties& properties, const std::string& bytes)
{
    properties.load(std::make_shared<log4cxx::helpers::ByteArrayInputStream>(
        log4cxx::helpers::ByteList(bytes.begin(), bytes.end())));
}

} // namespace

void ApplyOverrideConfiguration(const std::string& path)
{
    const platform::CheckedRead read = platform::ReadCheckedFile(path, platform::kMaxConfigurationSize);
    if (!read.content) {
        ConfigureWithNothing(path, read.check);
        return;
    }
    Properties properties;
    LoadAsTheLibraryReads(properties, *read.content);
    ConfigureAsWritten(properties, path, "the override");
}

// The value, whatever became of the write; but a read-only file the
// launcher did not write goes as the library reads it, unless it holds
// exactly what this start would write. A write cut short (the file-size
// limit, a full disk) says the log cannot be written either, and the
// library throws out of the component's logging call at a failed write,
// which would end the start: nothing is configured then.
void ApplyGeneratedConfiguration(const WrittenLogProperties& written)
{
    if (written.standing.IsPlainFile() && !written.complete) {
        ConfigureWithNothing(written.propertiesPath,
                             "not used: a write failed (disk full or file-size limit), so the log could not be "
                             "written either",
                             false);
        return;
    }
    if (written.standing.standing != platform::FileStanding::ReadOnly) {
        ConfigureOwn(written);
        return;
    }
    const platform::CheckedRead read = platform::ReadCheckedFile(written.propertiesPath, platform::kMaxConfigurationSize);
    if (!read.content) {
        ConfigureWithNothing(written.propertiesPath, read.check);
        return;
    }
    if (*read.content == written.text) {
        ConfigureOwn(written);
        return;
    }
    Properties properties;
    LoadAsTheLibraryReads(properties, *read.content);
    ConfigureAsWritten(properties, written.propertiesPath, "the read-only");
}

void ApplyNoConfiguration(const std::string& path, const std::string& why)
{
    ConfigureWithNothing(path, why, false);
}

bool LoggingIsConfigured()
{
    return configured;
}

void LogError(const std::string& text)
{
    if (!configured)
        return;
    try {
        LOG4CXX_ERROR(log4cxx::Logger::getRootLogger(), FromUtf8(text));
    } catch (const std::exception&) {
        // A log that cannot be written (a full disk, the file-size limit)
        // loses the line; the box and the exit code still come.
    }
}
