// The binding of a start without the logging library (a build without it, or
// a logging module the loader refused): the decision is made and traced all
// the same, and the trace says nothing was configured.
#include <string_view>

#include "logging/LogBinding.h"

namespace {

void SayNoLibrary(const KestovaLogTrace* trace)
{
    constexpr std::string_view kLine = "logging: no logging library loaded; nothing configured";
    if (trace != nullptr && trace->sink != nullptr)
        trace->sink(trace->context, KestovaLogText{kLine.data(), kLine.size()});
}

KestovaLogText NoLibrary()
{
    return KestovaLogText{"", 0};
}

void ApplyNothing(KestovaLogText, int, const KestovaLogTrace* trace)
{
    SayNoLibrary(trace);
}

void ApplyForeign(KestovaLogText, KestovaLogText, KestovaLogText, const KestovaLogTrace* trace)
{
    SayNoLibrary(trace);
}

void ApplyOwn(const KestovaLogSetting*, std::size_t, KestovaLogText, KestovaLogText, const KestovaLogTrace* trace)
{
    SayNoLibrary(trace);
}

int IsConfigured()
{
    return 0;
}

void LogError(KestovaLogText) {}

constexpr KestovaLogBinding kStandIn = {
    KESTOVA_LOG_BINDING_VERSION, sizeof(KestovaLogBinding), NoLibrary, ApplyNothing, ApplyForeign, ApplyOwn,
    IsConfigured, LogError,
};

} // namespace

const KestovaLogBinding& StandInLogBinding()
{
    return kStandIn;
}
