#include "platform/Trace.h"

namespace platform {

std::string HexCode(std::uint32_t code)
{
    constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "0x00000000";
    for (std::size_t i = text.size(); code != 0; code >>= 4)
        text[--i] = digits[code & 0xF];
    return text;
}

} // namespace platform
