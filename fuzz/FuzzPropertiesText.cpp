// The tests' reader of properties files (the oracle the launcher's file is
// read back with) on any bytes: it must end, and every byte it gives back
// comes from the text, one entry at most per line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "logging/PropertiesText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t bytes = 0;
    const auto entries = ParsePropertiesText(text);
    for (const PropertiesEntry& entry : entries)
        bytes += entry.key.size() + entry.value.size();
    std::size_t lines = 1;
    for (char c : text)
        lines += c == '\n' || c == '\r' ? 1 : 0;
    if (bytes > size || entries.size() > lines)
        std::abort();
    return 0;
}
