// Security descriptors written in SDDL, Windows' text form of them, read
// into the facts the folder judgement takes (platform/FolderAccess.h): the
// owner and the access list, each account as an "S-1-..." string, the
// two-letter names of the well-known accounts resolved (those relative to
// a domain or a machine stay as written, and so count as no trusted
// account). The group and the audit list are skipped.
#pragma once

#include <optional>
#include <string_view>

#include "platform/FolderAccess.h"

namespace platform {

// Nothing for text that is not SDDL (an entry not closed, a right or flag
// not known).
std::optional<SecurityFacts> ParseSddl(std::string_view text);

} // namespace platform
