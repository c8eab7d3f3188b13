// Loads a module of ours the way the program does, from a subfolder of the
// folder this probe was copied into, and says what came of it on standard error, one
// "key: value" line each, for the test that started it. It always goes on
// past a refusal and ends with "went on".
// Usage: own_module_probe FOLDER FILE ENTRY
#include <cstdio>
#include <string>

#include "platform/OwnModule.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

const char* FaultName(platform::ModuleFault fault)
{
    switch (fault) {
    case platform::ModuleFault::None:
        return "None";
    case platform::ModuleFault::NotAPlainName:
        return "NotAPlainName";
    case platform::ModuleFault::NoFolder:
        return "NoFolder";
    case platform::ModuleFault::Missing:
        return "Missing";
    case platform::ModuleFault::DependencyMissing:
        return "DependencyMissing";
    case platform::ModuleFault::NotLoadable:
        return "NotLoadable";
    case platform::ModuleFault::EntryMissing:
        return "EntryMissing";
    }
    return "?";
}

void Say(const char* key, const std::string& value)
{
    std::fprintf(stderr, "%s: %s\n", key, value.c_str());
}

} // namespace

#if !defined(_WIN32)
// The native build links the module's code in: the entry is the program's.
extern "C" int TestModuleEntry()
{
    return 42;
}
#endif

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
#if defined(_WIN32)
    // A known mode, to see it is the same again after the load.
    SetThreadErrorMode(0, nullptr);
#endif
    const platform::OwnModule module = platform::LoadOwnModule(argv[1], argv[2], argv[3]);
    const platform::ModuleReport& report = module.Report();
    Say("fault", FaultName(report.fault));
    Say("error", std::to_string(report.error));
    Say("path", report.path);
    Say("version", report.version);
    Say("cause", report.cause);
    platform::TraceOwnModule(module); // the test turns the trace on
#if defined(_WIN32)
    Say("error mode after", std::to_string(GetThreadErrorMode()));
    using ErrorModeAtLoad = DWORD (*)();
    const auto atLoad = module.Handle() == nullptr
                            ? nullptr
                            : reinterpret_cast<ErrorModeAtLoad>(reinterpret_cast<void*>(
                                  GetProcAddress(static_cast<HMODULE>(module.Handle()), "TestModuleErrorModeAtLoad")));
    if (atLoad != nullptr)
        Say("error mode at load", std::to_string(atLoad()));
#endif
    if (module.IsLoaded())
        Say("entry", std::to_string(module.EntryAs<int (*)()>()()));
    Say("went on", "yes");
    return 0;
}
