#include "launcher/RunApplication.h"

#include <string>

#include "launcher/AppRun.h"
#include "launcher/CommandLine.h"
#include "launcher/CreationFailure.h"
#include "launcher/FatalError.h"
#include "platform/Trace.h"

namespace {

void TraceCreated()
{
    if (platform::TraceIsOn())
        platform::TraceLine("AppRun created");
}

void TraceRunResult(int result)
{
    if (platform::TraceIsOn())
        platform::TraceLine("Run returned: " + std::to_string(result));
}

} // namespace

int RunApplication(const char* commandLine, int showState)
{
    int result = kExitAppRunUnavailable;
    IAppRun* appRun = nullptr;
    const platform::HRESULT created = platform::CoCreateInstance(
        CLSID_AppRun, nullptr, platform::kCLSCTX_ALL, IID_IAppRun, reinterpret_cast<void**>(&appRun));
    // A factory may claim success and still hand back no object; there is
    // nothing to run then, so that is a failed creation too.
    if (created < 0 || appRun == nullptr) {
        appRun = nullptr; // a failed creation may not leave the pointer null
        ReportCreationFailure(created < 0 ? created : platform::kE_POINTER);
        ShowFatalError(kIdsAppRunCreationFailed);
    } else {
        TraceCreated();
        const platform::OwnedBstr text = CommandLineToBstr(commandLine);
        result = appRun->Run(text.Get(), showState);
        TraceRunResult(result);
    }
    if (appRun != nullptr)
        appRun->Release();
    return result;
}
