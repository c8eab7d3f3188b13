#include <exception>
#include <memory>
#include <optional>
#include <string_view>

#include <log4cxx/helpers/bytearrayinputstream.h>
#include <log4cxx/helpers/loglog.h>
#include <log4cxx/helpers/properties.h>
#include <log4cxx/helpers/transcoder.h>
#include <log4cxx/logger.h>
#include <log4cxx/propertyconfigurator.h>

#include "logging/LogConfigurator.h"
#include "logging/PropertiesText.h"
#include "platform/UserCharsetScope.h"
#include "platform/Text.h"
#include "platform/TextFile.h"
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
    Configure(properties, path, "the override");
}

void ApplyGeneratedConfiguration(const WrittenLogProperties& written)
{
    const std::optional<std::string> text =
        written.complete ? written.text : platform::ReadSmallFile(written.propertiesPath);
    const platform::UserCharsetScope userCharset; // for the log file's name
    if (!text) {
        ConfigureWithNothing(written.propertiesPath);
        return;
    }
    log4cxx::helpers::Properties properties;
    for (const PropertiesEntry& entry : ParsePropertiesText(*text))
        properties.setProperty(LogStringOf(entry.key), LogStringOf(entry.value));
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
    LOG4CXX_ERROR(log4cxx::Logger::getRootLogger(), message);
}
