#include "platform/TraceDestination.h"

namespace platform {

bool TraceIsOn()
{
    return trace::DestinationIsOpen();
}

void TraceLine(std::string_view text)
{
    if (!trace::DestinationIsOpen())
        return;
    static const std::string prefix = trace::ExecutableName() + ": ";
    std::string line;
    line.reserve(prefix.size() + text.size() + trace::kLineEnd.size());
    line.append(prefix).append(text).append(trace::kLineEnd);
    trace::WriteToDestination(line);
}

std::string HexCode(std::uint32_t code)
{
    constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "0x00000000";
    for (std::size_t i = text.size(); code != 0; code >>= 4)
        text[--i] = digits[code & 0xF];
    return text;
}

} // namespace platform
