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

// Where the walk goes on with the names of a link's text, as the system
// resolves it.
enum class LinkFrom {
    OwnRoot,    // a full path ("\??\C:\...", "\??\Volume{...}\"): the root it names
    VolumeRoot, // relative text that starts with a separator ("\Logs"): the root of the link's volume
    LinkFolder, // any other relative text ("..\x", "Logs"): the folder that holds the link
};

struct LinkTarget {
    std::u16string text; // as stored: "\??\C:\..." or, when relative, "..\x"
    LinkFrom from = LinkFrom::OwnRoot;
};

// The target of a symbolic link or a junction (mount point); nothing for
// another kind of reparse point (another name surrogate among them, which
// the walk then refuses, not knowing where it leads) or data that does not
// hold what its header says.
std::optional<LinkTarget> ParseLinkTarget(std::span<const std::uint8_t> data);

} // namespace platform
