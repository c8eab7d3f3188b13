// Any bytes through the conversions the POSIX half makes between code page
// 932, UTF-16 and the locale's charset: each ends, and a replacement never
// outgrows what it replaces (at most one byte out per byte in towards code
// page 932, one unit per byte towards UTF-16).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/posix/Iconv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using platform::posix::ConvertCharset;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (ConvertCharset("UTF-8", "CP932", input, 1, "?").size() > size)
        std::abort();
    if (ConvertCharset("UTF-16LE", "CP932", input, 2, "?").size() > size)
        std::abort();
    if (ConvertCharset("CP932", "UTF-16LE", input, 1, "\xFB\x30").size() > 2 * size)
        std::abort();
    return 0;
}
