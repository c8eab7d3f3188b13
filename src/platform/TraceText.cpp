#include "platform/TraceDestination.h"

namespace platform {
namespace {

// A line break in a name the trace prints (a POSIX file name may hold one)
// would start a line of that name's making: it is shown as an escape.
void AppendShowingLineBreaks(std::string& line, std::string_view text)
{
    for (const char c : text) {
        if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else
            line += c;
    }
}

} // namespace

bool TraceIsOn()
{
    return trace::DestinationIsOpen();
}

void TraceLine(std::string_view text)
{
    if (!trace::DestinationIsOpen())
        return;
    static const std::string name = trace::ExecutableName();
    std::string line;
    line.reserve(name.size() + 2 + text.size() + trace::kLineEnd.size());
    AppendShowingLineBreaks(line, name);
    line += ": ";
    AppendShowingLineBreaks(line, text);
    line.append(trace::kLineEnd);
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
