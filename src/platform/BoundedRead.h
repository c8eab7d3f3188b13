// Reading at most a limit's worth of bytes from something whose length is
// not trusted: one byte past the limit is asked for, to tell "exactly the
// limit" from "more". The buffer grows as the bytes come, so a small file
// costs a small buffer whatever the limit (a 256 KiB buffer zeroed up front
// cost a start 64 page faults). Both halves read their files through it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// readSome(buffer, room) reads up to room bytes into buffer and gives how
// many (0 at the end), or nothing when the read failed.
template <class ReadSome>
std::optional<std::string> ReadUpTo(std::size_t limit, ReadSome readSome)
{
    constexpr std::size_t kFirstBuffer = 4096;
    // No source can hold more than the largest size, so that limit needs
    // no byte past it (and limit + 1 would wrap to nothing read at all).
    const std::size_t wanted = limit == SIZE_MAX ? limit : limit + 1;
    std::string content;
    std::size_t got = 0;
    while (got < wanted) {
        if (got == content.size())
            content.resize(content.size() > wanted / 2 ? wanted
                                                       : std::min(wanted, std::max(kFirstBuffer, content.size() * 2)));
        const std::optional<std::size_t> read = readSome(content.data() + got, content.size() - got);
        if (!read)
            return std::nullopt;
        if (*read == 0)
            break;
        got += *read;
    }
    if (got > limit)
        return std::nullopt;
    content.resize(got);
    return content;
}

} // namespace platform
