// A module of ours (a DLL the product ships) loaded at run time from a
// private subfolder of the executable's folder, by full path, with one entry
// point resolved. The executable imports only the system's known libraries,
// so that a missing module of ours is a refusal the program reports and
// goes on from, never a system dialog before it starts. The subfolder holds
// the module and every library it brings, so that none of them stands in the
// executable's folder, where the host's own programs would load them by name.
//
// On Windows the module's own imports come from its folder (that subfolder)
// or the system folder only, never the executable's folder, the current
// folder or PATH (PATH still counts on
// Windows 7 without its loader update: win32/OwnModule.cpp); no system
// dialog shows whatever stands at the name; a refusal names its cause (the
// module missing, cut short, built for the other word size, lacking the
// entry, or a library it needs missing, by name) with the system's code and
// message.
// The POSIX half loads nothing: the native build links the module's code
// into the program, so the entry is looked up among the program's own
// exported symbols (the program must export it), and the path reported is
// the executable's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Library.h"
#include "platform/UniqueHandle.h"

namespace platform {

enum class ModuleFault {
    None,              // loaded, entry resolved
    NotAPlainName,     // the name holds a folder, a drive or nothing
    NoFolder,          // the executable's own folder cannot be named
    Missing,           // no file at the path
    DependencyMissing, // the file is there, a library it needs is not
    NotLoadable,       // cut short, another word size, a failed start...
    EntryMissing,      // loaded, but without the entry (an older build)
};

// What a load came to, for the caller and the trace.
struct ModuleReport {
    ModuleFault fault = ModuleFault::NotLoadable;
    // The system's error code of the refusal (the POSIX half gives the
    // Windows code of the same meaning); 0 when loaded.
    std::uint32_t error = 0;
    // UTF-8: the name asked for; the module's full path (empty when its
    // folder is unknown); its file version from its version block
    // ("1.0.0.0"; read only when the trace is on or to name the build that
    // lacks the entry, else empty, as when it has none); and what the
    // refusal was, with the system's code and message text.
    std::string name;
    std::string path;
    std::string version;
    std::string cause;
};

// The module's handle, freed by the half that loaded it.
struct OwnModuleTraits {
    using Handle = ModuleHandle;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle module);
};

// The outcome of a load: the module with its entry, or the refusal. A
// loaded module is freed when its holder goes, unless Keep() was called: a
// module whose objects or threads may outlive the holder (a logging
// library's loggers, which the program's own static destructors may still
// call, or its watch threads) must be kept; the system then unloads it at
// process exit, after the program's statics.
class OwnModule {
public:
    OwnModule(ModuleReport report, ModuleHandle module, ProcAddress entry)
        : report_(std::move(report)), handle_(module), module_(module), entry_(entry)
    {
    }

    bool IsLoaded() const { return report_.fault == ModuleFault::None; }
    const ModuleReport& Report() const { return report_; }
    ProcAddress Entry() const { return entry_; }
    template <typename Function>
    Function EntryAs() const
    {
        return reinterpret_cast<Function>(entry_);
    }
    ModuleHandle Handle() const { return handle_; }

    // Leaves the module loaded for the rest of the process.
    void Keep() { module_.Release(); }

private:
    ModuleReport report_;
    ModuleHandle handle_;
    UniqueHandle<OwnModuleTraits> module_;
    ProcAddress entry_;
};

// Loads the module file (a plain file name, UTF-8: "KestovaLog.dll") from
// the subfolder folder (a plain name: "KestovaLog") of the executable's
// folder and resolves entry (an undecorated export name).
// The current folder is taken out of the library search order for the rest
// of the process (SetDllDirectory("")), as the program does for every
// library it loads.
OwnModule LoadOwnModule(std::string_view folder, std::string_view file, const char* entry);

// Whether the name is a file name alone: not empty, not "." or "..", no
// folder, drive or stream separator (\ / :) in it.
bool IsPlainModuleName(std::string_view file);

// The path and file version of a module this process has loaded already
// under the plain file name (one that a module of ours brought with it);
// fault Missing when no module of that name is loaded. The POSIX half loads
// no modules and says so.
ModuleReport LoadedModuleReport(std::string_view file);

// One trace line: "KestovaLog.dll: C:\P\KestovaLog\KestovaLog.dll, version 1.0.0.0"
// or "KestovaLog.dll: not loaded: <cause>".
std::string OwnModuleTraceText(const OwnModule& module);
std::string ModuleReportTraceText(const ModuleReport& report);
// Writes that line when the trace is on.
void TraceOwnModule(const OwnModule& module);
// Writes the line of LoadedModuleReport(file) when the trace is on.
void TraceLoadedModule(std::string_view file);

} // namespace platform
