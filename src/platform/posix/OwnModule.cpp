// The native build links the module's code into the program: its entry is
// one of the program's own exported symbols, and nothing is loaded or freed.
#include "platform/OwnModule.h"

#include <dlfcn.h>

#include "platform/ErrorCodes.h"
#include "platform/posix/ExecutablePath.h"
#include "platform/posix/OsText.h"

namespace platform {

void OwnModuleTraits::Close(ModuleHandle)
{
    // Never given a handle: nothing was loaded.
}

namespace {

OwnModule Refused(ModuleReport report, ModuleFault fault, std::uint32_t error, std::string cause)
{
    report.fault = fault;
    report.error = error;
    report.cause = std::move(cause);
    return OwnModule(std::move(report), nullptr, nullptr);
}

} // namespace

OwnModule LoadOwnModule(std::string_view folder, std::string_view file, const char* entry)
{
    ModuleReport report;
    report.name = std::string(file);
    for (const std::string_view name : {folder, file}) {
        if (!IsPlainModuleName(name)) {
            // Appended rather than "\"" + name: GCC 12 at -O3 takes that insert
            // for an overlapping copy (-Wrestrict) and the Release build stops.
            std::string cause = "\"";
            cause.append(name).append("\" is not a plain file name");
            return Refused(std::move(report), ModuleFault::NotAPlainName, kERROR_INVALID_NAME, std::move(cause));
        }
    }
    const std::optional<std::string> program = posix::ExecutablePath();
    if (!program)
        return Refused(std::move(report), ModuleFault::NoFolder, kERROR_PATH_NOT_FOUND,
                       "the executable's path cannot be named");
    report.path = posix::Utf8FromOs(*program);
    void* const found = entry != nullptr ? dlsym(RTLD_DEFAULT, entry) : nullptr;
    if (found == nullptr) {
        const std::string cause =
            report.path + ": exports no entry " + (entry != nullptr ? entry : "(none named)") + " linked into it";
        return Refused(std::move(report), ModuleFault::EntryMissing, kERROR_PROC_NOT_FOUND, cause);
    }
    report.fault = ModuleFault::None;
    return OwnModule(std::move(report), nullptr, reinterpret_cast<ProcAddress>(found));
}

ModuleReport LoadedModuleReport(std::string_view file)
{
    ModuleReport report;
    report.name = std::string(file);
    report.fault = ModuleFault::Missing;
    report.error = kERROR_MOD_NOT_FOUND;
    report.cause = "the native build links its libraries and loads no module of its own";
    return report;
}

} // namespace platform
