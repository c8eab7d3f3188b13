#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <log4cxx/helpers/bytearrayinputstream.h>
#include <log4cxx/helpers/loglog.h>
#include <log4cxx/helpers/optionconverter.h>
#include <log4cxx/helpers/properties.h>
#include <log4cxx/helpers/transcoder.h>
#include <log4cxx/logger.h>
#include <log4cxx/propertyconfigurator.h>

#include "logging/LogConfigurator.h"
#include "logging/PropertiesText.h"
#include "platform/AsciiCase.h"
#include "platform/UserCharsetScope.h"
#include "platform/Text.h"
#include "platform/TextFile.h"
#include "platform/Utf.h"
#include "platform/Trace.h"

namespace {

// Whether the library took a configuration in this process.
bool configured = false;

// The library's own string type (UTF-8 or wide characters, as it was
// built), through its own transcoding.
log4cxx::LogString LogStringOf(const std::string& ansi)
{
    log4cxx::LogString text;
    log4cxx::helpers::Transcoder::decodeUTF8(platform::AnsiToUtf8(ansi), text);
    return text;
}

// What PropertyConfigurator::configure(File) does once it has read the
// file; a file it cannot read leaves it configured with nothing, which keeps
// its default configuration from being searched for later.
void Configure(log4cxx::helpers::Properties& properties, const std::string& path, std::string_view source)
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
    if (platform::TraceIsOn())
        platform::TraceLine(std::string(configured ? "logging configured from " : "logging not configured from ") +
                            std::string(source) + " " + platform::AnsiToUtf8(path) +
                            (parsed ? "" : " (the library could not use it)"));
}

void ConfigureWithNothing(const std::string& path)
{
    if (platform::TraceIsOn())
        platform::TraceLine("logging: " + platform::AnsiToUtf8(path) +
                            " cannot be read (not a plain file of at most " +
                            std::to_string(platform::kMaxReadFileSize / 1024) + " KiB); the library gets no settings");
    log4cxx::helpers::LogLog::error(LOG4CXX_STR("Could not read configuration file [") + LogStringOf(path) +
                                    LOG4CXX_STR("]."));
    log4cxx::helpers::Properties nothing;
    Configure(nothing, path, "no settings for");
}

// The library replaces "${name}" in every value with the property or
// environment variable of that name, and does so again in what it put in,
// without end for a value that names itself. A value the launcher wrote
// holds a path, to be taken literally: each "${" in it becomes a reference
// to a property holding "$", followed by "{", which reads back as "${". The
// property's name holds '=', which no environment variable's name can.
const log4cxx::LogString kDollarKey = LOG4CXX_STR("kestova=dollar");

log4cxx::LogString Literal(const std::string& ansi, bool& escaped)
{
    const log4cxx::LogString text = LogStringOf(ansi);
    const log4cxx::LogString opening = LOG4CXX_STR("${");
    log4cxx::LogString literal;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(opening, from)) != log4cxx::LogString::npos; from = at + 2) {
        literal.append(text, from, at - from);
        literal += LOG4CXX_STR("${") + kDollarKey + LOG4CXX_STR("}{");
        escaped = true;
    }
    literal.append(text, from, log4cxx::LogString::npos);
    return literal;
}

// Whether following "${name}" from value to value comes back to where it
// started: the library would recurse until the stack runs out.
bool RefersToItself(const log4cxx::helpers::Properties& properties)
{
    const std::vector<log4cxx::LogString> names = properties.propertyNames();
    const auto references = [&properties](const log4cxx::LogString& name) {
        std::vector<log4cxx::LogString> found;
        const log4cxx::LogString value = properties.getProperty(name);
        for (std::size_t at = 0; (at = value.find(LOG4CXX_STR("${"), at)) != log4cxx::LogString::npos;) {
            const std::size_t end = value.find(LOG4CXX_STR("}"), at + 2);
            if (end == log4cxx::LogString::npos)
                break;
            found.push_back(value.substr(at + 2, end - at - 2));
            at = end + 1;
        }
        return found;
    };
    // Depth-first over the names; 1 on the current path, 2 when finished.
    std::map<log4cxx::LogString, int> state;
    std::function<bool(const log4cxx::LogString&)> visit = [&](const log4cxx::LogString& name) {
        int& mark = state[name];
        if (mark == 1)
            return true;
        if (mark == 2)
            return false;
        mark = 1;
        for (const log4cxx::LogString& next : references(name))
            if (std::find(names.begin(), names.end(), next) != names.end() && visit(next))
                return true;
        state[name] = 2;
        return false;
    };
    return std::any_of(names.begin(), names.end(), visit);
}

// Whether the option names the file an appender opens and appends to
// ("File", in any case, as the library reads option names).
bool NamesLogFile(std::string_view key)
{
    constexpr std::string_view fileKey = ".File";
    return key.size() > fileKey.size() &&
           platform::SameIgnoringAsciiCase(key.substr(key.size() - fileKey.size()), fileKey);
}

// The log file of the launcher's own configuration must be a plain file or
// not there yet: a FIFO would hold the start, a link send the log elsewhere.
std::optional<std::string> UnsafeLogFile(const std::vector<PropertiesEntry>& entries)
{
    for (const PropertiesEntry& entry : entries)
        if (NamesLogFile(entry.key) && !platform::IsAbsentOrPlainFile(entry.value))
            return entry.value;
    return std::nullopt;
}

// Where an override logs is its own choice, through a link too, but no log
// file it names, as the library will read the name, may be a FIFO or a
// device. (Only after RefersToItself: the substitution follows references.)
std::optional<std::string> UnsafeOverrideLogFile(log4cxx::helpers::Properties& properties)
{
    for (const log4cxx::LogString& name : properties.propertyNames()) {
        std::string key;
        log4cxx::helpers::Transcoder::encodeUTF8(name, key);
        if (!NamesLogFile(key))
            continue;
        std::string file;
        log4cxx::helpers::Transcoder::encodeUTF8(log4cxx::helpers::OptionConverter::findAndSubst(name, properties),
                                                 file);
        const std::string path = platform::WideToAnsi(platform::Utf8ToUtf16<platform::WideChar>(file));
        if (!platform::IsAbsentOrRegularFile(path))
            return path;
    }
    return std::nullopt;
}

void ConfigureWithUnsafeLogFile(const std::string& logFile, const std::string& path)
{
    if (platform::TraceIsOn())
        platform::TraceLine("logging: the log file " + platform::AnsiToUtf8(logFile) +
                            " is a link, folder, FIFO or device, or has a second name; the library gets no settings");
    log4cxx::helpers::Properties nothing;
    Configure(nothing, path, "no settings for");
}

} // namespace

void ApplyOverrideConfiguration(const std::string& path)
{
    const std::optional<std::string> content = platform::ReadSmallFile(path);
    // The library turns the log files' names into bytes with the C locale;
    // the override must not change the process's.
    const platform::UserCharsetScope userCharset;
    if (!content) {
        ConfigureWithNothing(path);
        return;
    }
    log4cxx::helpers::Properties properties;
    properties.load(std::make_shared<log4cxx::helpers::ByteArrayInputStream>(
        log4cxx::helpers::ByteList(content->begin(), content->end())));
    if (RefersToItself(properties)) {
        if (platform::TraceIsOn())
            platform::TraceLine("logging: " + platform::AnsiToUtf8(path) +
                                " has a value that refers to itself through ${...}; the library gets no settings");
        log4cxx::helpers::Properties nothing;
        Configure(nothing, path, "no settings for");
        return;
    }
    if (const std::optional<std::string> unsafe = UnsafeOverrideLogFile(properties)) {
        ConfigureWithUnsafeLogFile(*unsafe, path);
        return;
    }
    Configure(properties, path, "the override");
}

void ApplyGeneratedConfiguration(const WrittenLogProperties& written)
{
    const std::optional<std::string> text =
        written.complete ? written.text : platform::ReadOwnSmallFile(written.propertiesPath);
    const platform::UserCharsetScope userCharset; // for the log file's name
    if (!text) {
        ConfigureWithNothing(written.propertiesPath);
        return;
    }
    const std::vector<PropertiesEntry> entries = ParsePropertiesText(*text);
    if (const std::optional<std::string> unsafe = UnsafeLogFile(entries)) {
        ConfigureWithUnsafeLogFile(*unsafe, written.propertiesPath);
        return;
    }
    log4cxx::helpers::Properties properties;
    bool escaped = false;
    for (const PropertiesEntry& entry : entries)
        properties.setProperty(LogStringOf(entry.key), Literal(entry.value, escaped));
    if (escaped)
        properties.setProperty(kDollarKey, LOG4CXX_STR("$"));
    Configure(properties, written.propertiesPath,
              written.complete ? "the text written to" : "what could be read back of");
}

bool LoggingIsConfigured()
{
    return configured;
}

void LogError(const std::string& text)
{
    if (!configured)
        return;
    log4cxx::LogString message;
    log4cxx::helpers::Transcoder::decodeUTF8(text, message);
    try {
        LOG4CXX_ERROR(log4cxx::Logger::getRootLogger(), message);
    } catch (const std::exception&) {
        // A log that cannot be written (a full disk, the file-size limit)
        // loses the line; the box and the exit code still come.
    }
}
