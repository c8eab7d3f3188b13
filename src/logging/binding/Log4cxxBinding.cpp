// The binding to Apache log4cxx: the table of logging/binding/
// KestovaLogBinding.h. Nothing here decides which configuration the library
// gets (logging/LoggingDecision.h does, on every target); this only applies
// it and tells the caller's trace what the library did with it.
#include <exception>
#include <memory>
#include <set>
#include <string>

#include <log4cxx/fileappender.h>
#include <log4cxx/helpers/bytearrayinputstream.h>
#include <log4cxx/helpers/loglog.h>
#include <log4cxx/helpers/properties.h>
#include <log4cxx/logger.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/propertyconfigurator.h>

#include "logging/binding/BindingText.h"
#include "logging/binding/KestovaLogBinding.h"
#include "logging/binding/NeutraliseSubstitution.h"

namespace binding {
namespace {

using log4cxx::LogString;
using log4cxx::helpers::Properties;

// Whether the library took a configuration in this process.
bool configured = false;

// The file appenders the configuration made, once each, and whether the
// library could open each one's file: the trace tells support staff what
// the library actually did, not only what it was given.
void TraceLogFiles(const Trace& trace)
{
    if (!trace.IsOn())
        return;
    log4cxx::LoggerList loggers = log4cxx::LogManager::getCurrentLoggers();
    loggers.push_back(log4cxx::Logger::getRootLogger());
    std::set<const void*> seen;
    for (const log4cxx::LoggerPtr& logger : loggers)
        for (const log4cxx::AppenderPtr& appender : logger->getAllAppenders()) {
            const auto file = log4cxx::cast<log4cxx::FileAppender>(appender);
            if (!file || !seen.insert(file.get()).second)
                continue;
            trace.Line("log file " + Utf8Of(file->getFile()) +
                       (file->getWriter() ? ": opened by the library"
                                          : ": the library could not open it (no folder, no permission, or not a "
                                            "file it can write)"));
        }
}

// PropertyConfigurator::configure(File) once it has read the file; what
// is "the override X", "the launcher's own settings, as written to X" and
// the like, for the trace.
void Configure(Properties& properties, const std::string& path, const std::string& what, const Trace& trace)
{
    bool parsed = true;
    try {
        configured = log4cxx::PropertyConfigurator::configure(properties) ==
                     log4cxx::spi::ConfigurationStatus::Configured;
    } catch (const std::exception& error) {
        parsed = false;
        log4cxx::helpers::LogLog::error(LOG4CXX_STR("Could not parse configuration file [") + FromUtf8(path) +
                                            LOG4CXX_STR("]."),
                                        error);
    }
    trace.Line(std::string(configured ? "logging configured from " : "logging not configured from ") + what +
               (parsed ? "" : " (the library could not use " + path + ")"));
    TraceLogFiles(trace);
}

// Configured with nothing, which keeps the library from searching for its
// default configuration later; nothing is logged, and the root logger is
// off so that the component's lines do not have the library complain on
// the standard error that it has no appender.
void ConfigureWithNothing(const Trace& trace)
{
    Properties nothing;
    nothing.setProperty(LOG4CXX_STR("log4j.rootLogger"), LOG4CXX_STR("OFF"));
    try {
        log4cxx::PropertyConfigurator::configure(nothing);
    } catch (const std::exception&) {
    }
    configured = false;
    trace.Line("logging not configured");
}

// What escapes the library (out of memory, say) stays on this side of the
// interface: the start goes on without logging, and the trace says why.
template <typename Call>
void Guarded(const KestovaLogTrace* trace, Call call)
{
    try {
        call();
    } catch (const std::exception& error) {
        try {
            Trace(trace).Line(std::string("logging: the library failed: ") + error.what());
        } catch (...) {
        }
    } catch (...) {
    }
}

KestovaLogText LibraryVersion()
{
    static const std::string version = "Apache log4cxx " + std::to_string(LOG4CXX_VERSION_MAJOR) + "." +
                                       std::to_string(LOG4CXX_VERSION_MINOR) + "." +
                                       std::to_string(LOG4CXX_VERSION_PATCH);
    return TextOf(version);
}

void ApplyNothing(KestovaLogText path, int libraryCouldNotRead, const KestovaLogTrace* trace)
{
    Guarded(trace, [&] {
        // The library's own words for a file it could not read, where the
        // library alone could not have read it either.
        if (libraryCouldNotRead != 0)
            log4cxx::helpers::LogLog::error(LOG4CXX_STR("Could not read configuration file [") +
                                            FromUtf8(Bytes(path)) + LOG4CXX_STR("]."));
        ConfigureWithNothing(Trace(trace));
    });
}

void ApplyForeign(KestovaLogText bytes, KestovaLogText path, KestovaLogText what, const KestovaLogTrace* trace)
{
    Guarded(trace, [&] {
        const Trace traced(trace);
        // Read as the library's reader reads a file: as ISO-8859-1, with
        // its own escapes.
        Properties properties;
        properties.load(std::make_shared<log4cxx::helpers::ByteArrayInputStream>(
            log4cxx::helpers::ByteList(bytes.data, bytes.data + bytes.size)));
        if (properties.propertyNames().empty()) {
            traced.Line("logging: " + Bytes(path) + ": holds no settings; the library gets no settings");
            ConfigureWithNothing(traced);
            return;
        }
        const std::size_t neutralised = NeutraliseEndlessSubstitution(properties);
        if (neutralised != 0)
            traced.Line("logging: " + Bytes(path) + ": " + std::to_string(neutralised) +
                        " value(s) whose ${...} substitution would not end, or would outgrow its bound, handed "
                        "over with the references as text");
        Configure(properties, Bytes(path), Bytes(what), traced);
    });
}

void ApplyOwn(const KestovaLogSetting* settings, std::size_t count, KestovaLogText path, KestovaLogText what,
              const KestovaLogTrace* trace)
{
    Guarded(trace, [&] {
        Properties properties;
        for (std::size_t i = 0; i < count; ++i)
            properties.setProperty(FromUtf8(Bytes(settings[i].key)), FromUtf8(Bytes(settings[i].value)));
        Configure(properties, Bytes(path), Bytes(what), Trace(trace));
    });
}

int IsConfigured()
{
    return configured ? 1 : 0;
}

void LogError(KestovaLogText text)
{
    if (!configured)
        return;
    try {
        LOG4CXX_ERROR(log4cxx::Logger::getRootLogger(), FromUtf8(Bytes(text)));
    } catch (...) {
        // A log that cannot be written (a full disk, the file-size limit)
        // loses the line; the box and the exit code still come.
    }
}

constexpr KestovaLogBinding kTable = {
    KESTOVA_LOG_BINDING_VERSION, sizeof(KestovaLogBinding), LibraryVersion, ApplyNothing, ApplyForeign,
    ApplyOwn, IsConfigured, LogError,
};

} // namespace
} // namespace binding

extern "C" const KestovaLogBinding* KestovaLogGetBinding(void)
{
    return &binding::kTable;
}
