// Where a Windows link leads: the text a symbolic link or a junction holds,
// read from the reparse data the system gives for it (FSCTL_GET_REPARSE_
// POINT), in the layouts Windows documents. Pure, so that it is tested on
// every target (Wine shows no links).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

struct LinkTarget {
    std::u16string text; // as stored: "\??\C:\..." or, when relative, "..\x"
    bool relative = false;
};

// The target of a symbolic link or a junction (mount point); nothing for
// another kind of reparse point or data that does not hold what its
// header says.
std::optional<LinkTarget> ParseLinkTarget(std::span<const std::uint8_t> data);

} // namespace platform
