#include "platform/OwnModule.h"

#include "platform/Trace.h"

namespace platform {

bool IsPlainModuleName(std::string_view file)
{
    return !file.empty() && file != "." && file != ".." && file.find_first_of("\\/:") == std::string_view::npos;
}

std::string OwnModuleTraceText(const OwnModule& module)
{
    return ModuleReportTraceText(module.Report());
}

std::string ModuleReportTraceText(const ModuleReport& report)
{
    if (report.fault != ModuleFault::None)
        return report.name + ": not loaded: " + report.cause;
    return report.name + ": " + report.path +
           (report.version.empty() ? ", no version block" : ", version " + report.version);
}

void TraceOwnModule(const OwnModule& module)
{
    if (TraceIsOn())
        TraceLine(OwnModuleTraceText(module));
}

void TraceLoadedModule(std::string_view file)
{
    if (TraceIsOn())
        TraceLine(ModuleReportTraceText(LoadedModuleReport(file)));
}

} // namespace platform
