#include "logging/LogBinding.h"

#include <string_view>
#include <variant>
#include <vector>

#include "logging/Overloaded.h"
#include "platform/Text.h"
#include "platform/Trace.h"

namespace {

KestovaLogText TextOf(const std::string& text)
{
    return KestovaLogText{text.data(), text.size()};
}

void ToTrace(void*, KestovaLogText line)
{
    platform::TraceLine(std::string_view(line.data, line.size));
}

KestovaLogTrace OurTrace()
{
    return KestovaLogTrace{platform::TraceIsOn() ? ToTrace : nullptr, nullptr};
}

const KestovaLogBinding& Binding()
{
    static const KestovaLogBinding& binding = UsableLogBinding(LoadLogBinding(), OurTrace());
    return binding;
}

} // namespace

const KestovaLogBinding& UsableLogBinding(const KestovaLogBinding* table, const KestovaLogTrace& trace)
{
    if (table != nullptr && table->version >= KESTOVA_LOG_BINDING_VERSION && table->size >= sizeof(KestovaLogBinding))
        return *table;
    if (trace.sink != nullptr) {
        const std::string line =
            table == nullptr
                ? std::string("logging: the logging library's binding gave no table")
                : "logging: the logging library's binding is of an older build (version " +
                      std::to_string(table->version) + ", " + std::to_string(table->size) +
                      " bytes of entries; this launcher calls version " +
                      std::to_string(KESTOVA_LOG_BINDING_VERSION) + ", " +
                      std::to_string(sizeof(KestovaLogBinding)) + " bytes): not used";
        trace.sink(trace.context, TextOf(line));
    }
    return StandInLogBinding();
}

void ApplyLoggingOutcome(const LoggingOutcome& outcome)
{
    const KestovaLogTrace trace = OurTrace();
    const KestovaLogBinding& binding = Binding();
    const KestovaLogText version = binding.LibraryVersion();
    if (version.size != 0 && platform::TraceIsOn())
        platform::TraceLine("logging library: " + std::string(version.data, version.size));
    std::visit(Overloaded{
                   [&](const NoSettings& nothing) {
                       binding.ApplyNothing(TextOf(nothing.path), nothing.libraryCouldNotRead ? 1 : 0, &trace);
                   },
                   [&](const ForeignSettings& foreign) {
                       binding.ApplyForeign(TextOf(foreign.bytes), TextOf(foreign.path), TextOf(foreign.what), &trace);
                   },
                   [&](const OwnSettings& own) {
                       const LibrarySettings settings =
                           RenderLibrarySettings(own.configuration, own.logFile, platform::AnsiToUtf8);
                       std::vector<KestovaLogSetting> table;
                       table.reserve(settings.size());
                       for (const auto& [key, value] : settings)
                           table.push_back(KestovaLogSetting{TextOf(key), TextOf(value)});
                       const std::string path = platform::AnsiToUtf8(PropertiesPath(own.configuration));
                       binding.ApplyOwn(table.data(), table.size(), TextOf(path), TextOf(own.what), &trace);
                   },
               },
               outcome);
}

bool LoggingIsConfigured()
{
    return Binding().IsConfigured() != 0;
}

void LogError(const std::string& text)
{
    Binding().LogError(TextOf(text));
}
