// The logging modules the installer puts beside the program: KestovaLog.dll,
// the library and the GCC runtime it needs, as built for this target.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/TestEnvironment.h"

namespace loggingtest {

inline constexpr const char* kGccDll = sizeof(void*) == 8 ? "libgcc_s_seh-1.dll" : "libgcc_s_dw2-1.dll";

inline std::vector<std::string> LoggingModules()
{
    return {"KestovaLog.dll", "liblog4cxx.dll", "libstdc++-6.dll", kGccDll, "libwinpthread-1.dll"};
}

// Copies them from the build into the folder of an installed copy.
inline void AddLoggingModules(const std::filesystem::path& folder)
{
    for (const std::string& name : LoggingModules())
        std::filesystem::copy_file(testsupport::ProgramFolder() / name, folder / name);
}

} // namespace loggingtest
