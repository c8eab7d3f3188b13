// What the headers of a module file say, read from the file itself with no
// loader involved: for naming why the system refused to load it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/FileHandle.h"

namespace platform::win32 {

class PeFile {
public:
    explicit PeFile(const std::wstring& path);

    // The machine the module was built for (IMAGE_FILE_MACHINE_*); nothing
    // when the file cannot be read or has no PE header.
    std::optional<std::uint16_t> Machine() const;

    // The names of the libraries the module imports at load time (not the
    // delay-loaded ones), as the import table writes them; empty when it
    // imports none or the table cannot be read.
    std::vector<std::string> ImportNames() const;

private:
    struct Headers {
        std::uint32_t peAt = 0;
        std::uint16_t machine = 0;
        std::uint16_t sections = 0;
        std::uint16_t optionalSize = 0;
    };
    std::optional<Headers> ReadHeaders() const;
    std::optional<std::uint32_t> OffsetOf(const Headers& headers, std::uint32_t rva) const;
    // Bytes of the file at offset: as many as it holds, up to size; or
    // exactly size.
    std::uint32_t ReadUpTo(std::uint64_t offset, void* out, std::uint32_t size) const;
    bool ReadAt(std::uint64_t offset, void* out, std::uint32_t size) const;

    FileHandle file_;
};

} // namespace platform::win32
