#include "launcher/CreationFailure.h"

#include <cstdint>

#include "launcher/AppRun.h"
#include "logging/LogBinding.h"
#include "platform/Trace.h"

namespace {

struct Meaning {
    std::uint32_t code;
    std::string_view text;
};

// The results creation gives in practice, on Windows and in the POSIX
// stand-in alike.
constexpr Meaning kMeanings[] = {
    {0x80040154u, "class not declared in the executable's manifest (or the manifest's dependent assembly is "
                  "missing)"},
    {0x8007007Eu, "component library not found beside the executable"},
    {0x80070005u, "component library could not be opened: access denied"},
    {0x800401F8u, "component library not found, or it has no DllGetClassObject entry"},
    {0x800700C1u, "component library is damaged or not built for this program"},
    {0x80070004u, "component library could not be opened: the process has too many files open"},
    {0x800704ECu, "component library refused: another account could have put it there or may change it, or a "
                  "policy blocks it"},
    {0x8007007Fu, "component library has no DllGetClassObject entry"},
    {0x800401F9u, "component library has no DllGetClassObject entry"},
    {0x80040111u, "component library does not provide the class"},
    {0x80004002u, "object does not support the IAppRun interface"},
    {0x80004003u, "component gave no object"},
    {0x8007000Eu, "out of memory"},
    {0x800401F0u, "COM is not started on this thread"},
};

} // namespace

std::string_view CreationFailureMeaning(platform::HRESULT result)
{
    for (const Meaning& meaning : kMeanings)
        if (meaning.code == static_cast<std::uint32_t>(result))
            return meaning.text;
    return "the component's class factory or the system refused the creation";
}

std::string CreationFailureText(platform::HRESULT result, const std::string& libraryPath)
{
    std::string text = "AppRun could not be created: " + platform::HexCode(static_cast<std::uint32_t>(result)) +
                       " (" + std::string(CreationFailureMeaning(result)) + ")";
    if (!libraryPath.empty())
        text += "; library: " + libraryPath;
    return text;
}

void ReportCreationFailure(platform::HRESULT result)
{
    const bool logging = LoggingIsConfigured();
    if (!logging && !platform::TraceIsOn())
        return;
    const std::string text = CreationFailureText(result, platform::DeclaredLibraryPath(CLSID_AppRun));
    platform::TraceLine(text);
    if (logging)
        LogError(text);
}
