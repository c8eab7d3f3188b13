#include "platform/Entry.h"

#include <string>

#include "launcher/RunApplication.h"
#include "logging/StartLogging.h"
#include "platform/Com.h"
#include "platform/Process.h"
#include "platform/Trace.h"

namespace {

void TraceComStart(platform::HRESULT started)
{
    if (platform::TraceIsOn())
        platform::TraceLine("COM start: " + platform::HexCode(static_cast<std::uint32_t>(started)) +
                            (started < 0 ? " (failed)" : ""));
}

int TraceExit(int code)
{
    if (platform::TraceIsOn())
        platform::TraceLine("exit code: " + std::to_string(code));
    return code;
}

} // namespace

int KL_WINAPI WinMain(platform::InstanceHandle, platform::InstanceHandle, char*, int showState)
{
    StartLogging();
    const char* commandLine = platform::GetCommandLineA();
    const platform::HRESULT started = platform::CoInitialize();
    TraceComStart(started);
    if (started < 0)
        return TraceExit(kExitComUnavailable);
    const int result = RunApplication(commandLine, showState);
    platform::CoUninitialize();
    return TraceExit(result);
}
