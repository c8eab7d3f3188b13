// The Windows builds: the binding is KestovaLog.dll in the executable's
// subfolder kLogModuleFolder with the libraries it brings, loaded by its
// full path and kept for the process (loggers, their appenders
// and the library's threads outlive main). Whatever stands in the way, the
// start goes on with the stand-in, and the trace says why.
#include "logging/LogBinding.h"

#include "logging/LogModuleFiles.h"
#include "platform/OwnModule.h"
#include "platform/Trace.h"

const KestovaLogBinding* LoadLogBinding()
{
    platform::OwnModule module = platform::LoadOwnModule(kLogModuleFolder, "KestovaLog.dll", "KestovaLogGetBinding");
    platform::TraceOwnModule(module);
    if (!module.IsLoaded()) {
        if (platform::TraceIsOn())
            platform::TraceLine("logging: without the logging library: " + module.Report().cause);
        return &StandInLogBinding();
    }
    module.Keep();
    const KestovaLogBinding* const table = module.EntryAs<decltype(&KestovaLogGetBinding)>()();
    // The libraries it brought, as this process loaded them.
    for (const char* library : kLogModuleLibraries)
        platform::TraceLoadedModule(library);
    return table;
}
