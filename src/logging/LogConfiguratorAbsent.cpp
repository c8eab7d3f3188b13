// Builds without the logging library (no log4cxx for this toolchain): the
// configuration is still chosen and written; there is nothing to hand it to.
#include "logging/LogConfigurator.h"
#include "platform/Trace.h"

namespace {

void TraceNoLibrary()
{
    if (platform::TraceIsOn())
        platform::TraceLine("logging: this build has no logging library; nothing configured");
}

} // namespace

void ApplyOverrideConfiguration(const std::string&)
{
    TraceNoLibrary();
}

void ApplyGeneratedConfiguration(const WrittenLogProperties&)
{
    TraceNoLibrary();
}

void ApplyNoConfiguration(const std::string&, const std::string&)
{
    TraceNoLibrary();
}

bool LoggingIsConfigured()
{
    return false;
}

void LogError(const std::string&) {}
