// The Windows builds: the binding is KestovaLog.dll beside the executable,
// loaded by its full path and kept for the process (loggers, their appenders
// and the library's threads outlive main). Whatever stands in the way, the
// start goes on with the stand-in, and the trace says why.
#include "logging/LogBinding.h"

#include "platform/OwnModule.h"
#include "platform/Trace.h"

namespace {

// The module the binding brings with it, as this process loaded it.
constexpr const char* kLibraryModule = "liblog4cxx.dll";

} // namespace

const KestovaLogBinding* LoadLogBinding()
{
    platform::OwnModule module = platform::LoadOwnModule("KestovaLog.dll", "KestovaLogGetBinding");
    platform::TraceOwnModule(module);
    if (!module.IsLoaded()) {
        if (platform::TraceIsOn())
            platform::TraceLine("logging: without the logging library: " + module.Report().cause);
        return &StandInLogBinding();
    }
    module.Keep();
    const KestovaLogBinding* const table = module.EntryAs<decltype(&KestovaLogGetBinding)>()();
    platform::TraceLoadedModule(kLibraryModule);
    return table;
}
