// The logging module the installer puts in its own folder below the
// program's: KestovaLog.dll, the library and the GCC runtime it needs, as
// built for this target.
#pragma once

#include <filesystem>
#include <string>

#include "logging/LogModuleFiles.h"
#include "support/TestEnvironment.h"

namespace loggingtest {

// Copies them from the build into the same subfolder of an installed copy's
// folder.
inline void AddLoggingModules(const std::filesystem::path& folder)
{
    const std::filesystem::path from = testsupport::ProgramFolder() / kLogModuleFolder;
    const std::filesystem::path to = folder / kLogModuleFolder;
    std::filesystem::create_directories(to);
    std::filesystem::copy_file(from / "KestovaLog.dll", to / "KestovaLog.dll");
    for (const char* name : kLogModuleLibraries)
        std::filesystem::copy_file(from / name, to / name);
}

} // namespace loggingtest
