#include <log4cxx/file.h>
#include <log4cxx/helpers/transcoder.h>
#include <log4cxx/logger.h>
#include <log4cxx/helpers/properties.h>
#include <log4cxx/propertyconfigurator.h>

#include "logging/LogConfigurator.h"
#include "logging/PropertiesText.h"
#include "platform/LibraryLocale.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace {

bool configured = false;

// A path the library cannot misread: wide text decoded by the platform from
// the ANSI code page (from bytes it would decode with the C locale).
log4cxx::File FileOf(const std::string& path)
{
    return log4cxx::File(platform::AnsiToWstring(path));
}

} // namespace

void ApplyOverrideConfiguration(const std::string& path)
{
    // The library turns the file name back into bytes with the C locale
    // when it opens the file; the override must not change the process's.
    const platform::UserCharsetScope userCharset;
    configured = log4cxx::PropertyConfigurator::configure(FileOf(path)) == log4cxx::spi::ConfigurationStatus::Configured;
}

void ApplyGeneratedConfiguration(const WrittenLogProperties& written)
{
    const platform::UserCharsetScope userCharset; // for the log file's name
    std::string text;
    if (!platform::ReadWholeFile(written.propertiesPath, text)) {
        // Not there to read: the library's own handling decides, as it would.
        configured = log4cxx::PropertyConfigurator::configure(FileOf(written.propertiesPath)) ==
                     log4cxx::spi::ConfigurationStatus::Configured;
        return;
    }
    log4cxx::helpers::Properties properties;
    for (const PropertiesEntry& entry : ParsePropertiesText(text))
        properties.setProperty(platform::AnsiToUtf8(entry.key), platform::AnsiToUtf8(entry.value));
    configured = log4cxx::PropertyConfigurator::configure(properties) == log4cxx::spi::ConfigurationStatus::Configured;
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
