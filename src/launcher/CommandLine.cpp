#include "launcher/CommandLine.h"

#include "launcher/ComError.h"

platform::OwnedBstr CommandLineToBstr(const char* commandLine)
{
    if (commandLine == nullptr)
        return platform::OwnedBstr(nullptr);
    const int units = platform::MultiByteToWideChar(commandLine, -1, nullptr, 0);
    if (units <= 0)
        throw ComError(platform::kE_OUTOFMEMORY);
    // The BSTR's length leaves out the terminator the conversion counts.
    platform::OwnedBstr text(platform::SysAllocStringLen(nullptr, static_cast<std::uint32_t>(units - 1)));
    if (!text.IsOpen() || platform::MultiByteToWideChar(commandLine, -1, text.Get(), units) != units)
        throw ComError(platform::kE_OUTOFMEMORY);
    return text;
}
