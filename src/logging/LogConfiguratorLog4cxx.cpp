#include <exception>
#include <memory>
#include <optional>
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
#include "logging/PropertiesText.h"
#include "logging/SubstitutionCost.h"
#include "platform/Text.h"
#include "platform/TextFile.h"
#include "platform/Trace.h"
#include "platform/UserCharsetScope.h"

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
void Configure(Properties& properties, const std::string& path, std::string_view source)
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
                        std::string(source) + " " + platform::AnsiToUtf8(path) +
                        (parsed ? "" : " (the library could not use it)"));
    TraceLogFiles();
}

// Refuses a configuration: the library gets no settings, and says why in
// its own words as it would for a file it could not read.
void ConfigureWithNothing(const std::string& path, const std::string& why)
{
    if (platform::TraceIsOn())
        platform::TraceLine("logging: " + platform::AnsiToUtf8(path) + " " + why + "; the library gets no settings");
    log4cxx::helpers::LogLog::error(LOG4CXX_STR("Could not read configuration file [") + LogStringOf(path) +
                                    LOG4CXX_STR("]."));
    Properties nothing;
    Configure(nothing, path, "no settings for");
}

// The bound over the substitution of these values; the library looks a
// name up in the environment before the properties.
std::optional<std::string> SubstitutionProblemIn(Properties& properties, const std::vector<LogString>& keys)
{
    std::vector<std::string> values;
    values.reserve(keys.size());
    for (const LogString& key : keys)
        values.push_back(Utf8Of(properties.getProperty(key)));
    const SubstitutionCost cost = MeasureSubstitution(values, [&properties](std::string_view name) {
        const LogString key = FromUtf8(std::string(name));
        LogString value = log4cxx::helpers::OptionConverter::getSystemProperty(key, LogString());
        if (value.empty())
            value = properties.getProperty(key);
        return value.empty() ? std::nullopt : std::optional<std::string>(Utf8Of(value));
    });
    if (cost.endless)
        return "has a value whose ${...} references lead back to themselves";
    if (cost.depth > kMaxSubstitutionDepth)
        return "nests ${...} references more than " + std::to_string(kMaxSubstitutionDepth) + " deep";
    if (cost.work > kMaxSubstitutionWork)
        return "has ${...} references that would grow past " + std::to_string(kMaxSubstitutionWork >> 20) +
               " MiB of text";
    return std::nullopt;
}

// The names between the commas of a value, as the library splits a
// logger's level and appenders.
std::set<LogString> CommaSeparatedNames(const LogString& value)
{
    std::set<LogString> names;
    const LogString space = LOG4CXX_STR(" \t\r\n\f");
    for (std::size_t from = 0; from <= value.size();) {
        std::size_t end = value.find(static_cast<log4cxx::logchar>(','), from);
        if (end == LogString::npos)
            end = value.size();
        const std::size_t first = value.find_first_not_of(space, from);
        if (first != LogString::npos && first < end)
            names.insert(value.substr(first, value.find_last_not_of(space, end - 1) + 1 - first));
        from = end + 1;
    }
    return names;
}

// The library substitutes "${name}" in every value it reads, and it reads
// the "log4j." settings but for the appenders: only those a logger names
// are built, and only their options read. A configuration whose
// substitution in these cannot end, or would outgrow the bound, is
// refused; an appender no logger names is left alone, as the library
// leaves it. Every value under a named appender's prefix counts, and every
// name between commas of a setting (a level too) as an appender's, so that
// nothing the library reads goes unjudged.
std::optional<std::string> SubstitutionProblem(Properties& properties)
{
    const LogString settings = LOG4CXX_STR("log4j.");
    const LogString appenders = LOG4CXX_STR("log4j.appender.");
    std::vector<LogString> read;
    std::vector<LogString> appenderKeys;
    for (const LogString& key : properties.propertyNames())
        if (key.rfind(appenders, 0) == 0)
            appenderKeys.push_back(key);
        else if (key.rfind(settings, 0) == 0)
            read.push_back(key);
    if (std::optional<std::string> problem = SubstitutionProblemIn(properties, read))
        return problem;
    if (appenderKeys.empty())
        return std::nullopt;

    // Within the bound: the settings can be substituted as the library
    // will, to find the appenders they name. One the library cannot
    // substitute (a "${" never closed) stops it there; then every appender
    // is judged.
    std::set<LogString> named;
    try {
        for (const LogString& key : read)
            named.merge(CommaSeparatedNames(log4cxx::helpers::OptionConverter::findAndSubst(key, properties)));
    } catch (const std::exception&) {
        read.insert(read.end(), appenderKeys.begin(), appenderKeys.end());
        return SubstitutionProblemIn(properties, read);
    }
    // "log4j.appender.A.B.File" is an option of "A" and of "A.B".
    const auto isNamed = [&named, &appenders](const LogString& key) {
        const LogString rest = key.substr(appenders.size());
        for (std::size_t dot = 0; (dot = rest.find(static_cast<log4cxx::logchar>('.'), dot)) != LogString::npos; ++dot)
            if (named.count(rest.substr(0, dot)) != 0)
                return true;
        return named.count(rest) != 0;
    };
    const std::size_t settingsRead = read.size();
    for (const LogString& key : appenderKeys)
        if (isNamed(key))
            read.push_back(key);
    if (read.size() == settingsRead)
        return std::nullopt;
    return SubstitutionProblemIn(properties, read);
}

// A configuration someone else wrote (the shared override, or a properties
// file this start could not write over), as the library reads it.
void ConfigureAsWritten(Properties& properties, const std::string& path, std::string_view source)
{
    if (const std::optional<std::string> problem = SubstitutionProblem(properties)) {
        ConfigureWithNothing(path, *problem);
        return;
    }
    Configure(properties, path, source);
}

// The text this start wrote, or would have: its values are paths to be
// taken literally, and its log file the one it names.
void ConfigureOwn(const std::string& text, const std::string& path, std::string_view source)
{
    const std::vector<PropertiesEntry> entries = ParsePropertiesText(text);
    const std::optional<std::string> logFile = OwnLogFileIn(entries);
    if (logFile && !platform::IsAbsentOrPlainFile(*logFile)) {
        ConfigureWithNothing(path, "names the log file " + platform::AnsiToUtf8(*logFile) +
                                       ", where a link, folder, FIFO or device, or a file with a second name, "
                                       "stands");
        return;
    }
    Properties properties;
    for (const auto& [key, value] : LiteralSettings(entries, platform::AnsiToUtf8))
        properties.setProperty(FromUtf8(key), FromUtf8(value));
    Configure(properties, path, source);
}

// The text of a file read as the library's reader reads one: as
// ISO-8859-1, with its own escapes.
void LoadAsTheLibraryReads(Properties& properties, const std::string& bytes)
{
    properties.load(std::make_shared<log4cxx::helpers::ByteArrayInputStream>(
        log4cxx::helpers::ByteList(bytes.begin(), bytes.end())));
}

// An earlier file read back, decoded from the ANSI code page (the library
// would read it as ISO-8859-1 and misplace a log folder whose name is not
// ASCII), and otherwise handed over as it stands.
void LoadDecodingAnsi(Properties& properties, const std::string& text)
{
    for (const PropertiesEntry& entry : ParsePropertiesText(text))
        properties.setProperty(LogStringOf(entry.key), LogStringOf(entry.value));
}

std::string TooLarge()
{
    return "cannot be read (not a plain file of at most " + std::to_string(platform::kMaxConfigurationSize / 1024) +
           " KiB)";
}

} // namespace

void ApplyOverrideConfiguration(const std::string& path)
{
    const std::optional<std::string> content = platform::ReadSmallFile(path, platform::kMaxConfigurationSize);
    // The library turns the log files' names into bytes with the C locale;
    // the override must not change the process's.
    const platform::UserCharsetScope userCharset;
    if (!content) {
        ConfigureWithNothing(path, TooLarge());
        return;
    }
    Properties properties;
    LoadAsTheLibraryReads(properties, *content);
    ConfigureAsWritten(properties, path, "the override");
}

void ApplyGeneratedConfiguration(const WrittenLogProperties& written)
{
    const platform::UserCharsetScope userCharset; // for the log file's name
    if (written.complete || written.refused) {
        ConfigureOwn(written.text, written.propertiesPath,
                     written.complete ? "the text written to" : "the text that could not be written to");
        return;
    }
    const std::optional<std::string> earlier =
        platform::ReadOwnSmallFile(written.propertiesPath, platform::kMaxConfigurationSize);
    if (!earlier && !platform::IsAbsentOrPlainFile(written.propertiesPath)) {
        // A file of a second name (a backup made with a hard link) that
        // could not be written over is not read through that name either;
        // the start logs from the text it would have written, as it does
        // where such a file can be opened.
        ConfigureOwn(written.text, written.propertiesPath, "the text that could not be written to");
        return;
    }
    if (!earlier) {
        ConfigureWithNothing(written.propertiesPath, TooLarge());
        return;
    }
    if (*earlier == written.text) {
        ConfigureOwn(*earlier, written.propertiesPath, "what could be read back of");
        return;
    }
    Properties properties;
    LoadDecodingAnsi(properties, *earlier);
    ConfigureAsWritten(properties, written.propertiesPath, "what could be read back of");
}

void ApplyNoConfiguration(const std::string& path, const std::string& why)
{
    const platform::UserCharsetScope userCharset;
    ConfigureWithNothing(path, why);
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
