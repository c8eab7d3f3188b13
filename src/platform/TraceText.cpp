#include "platform/Diagnostic.h"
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

// The program's name, the text and the line end, as one write.
std::string Line(std::string_view text)
{
    static const std::string name = trace::ExecutableName();
    std::string line;
    line.reserve(name.size() + 2 + text.size() + trace::kLineEnd.size());
    AppendShowingLineBreaks(line, name);
    line += ": ";
    AppendShowingLineBreaks(line, text);
    line.append(trace::kLineEnd);
    return line;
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
    trace::WriteToDestination(Line(text));
}

void DiagnosticLine(std::string_view text)
{
    trace::WriteDiagnostic(Line(text));
}

namespace trace {

void SayRefused(std::string_view shown, const FileCheck& check)
{
    if (check.IsDangerous() || check.standing == FileStanding::SecondName)
        DiagnosticLine("trace file not written: " + std::string(shown) + ": " + DescribeStanding(check));
}

} // namespace trace

std::string HexCode(std::uint32_t code)
{
    constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "0x00000000";
    for (std::size_t i = text.size(); code != 0; code >>= 4)
        text[--i] = digits[code & 0xF];
    return text;
}

} // namespace platform
