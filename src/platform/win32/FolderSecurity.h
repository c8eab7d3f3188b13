// What the Windows half's judged walk reads of an object's security: its
// owner and access list as the facts platform/FolderAccess.h judges, the
// user's account, and the security the folders this program creates get.
#pragma once

#include <optional>
#include <string>
#include <windows.h>

#include "platform/FolderAccess.h"

namespace platform::win32 {

// The account the process runs as, "S-1-..."; empty when it cannot be read.
const std::string& UserAccount();

// The owner and access list of the object held open (with READ_CONTROL);
// nothing when they cannot be read.
std::optional<SecurityFacts> SecurityFactsOf(HANDLE object);

// The same of a security descriptor in memory.
std::optional<SecurityFacts> FactsOfDescriptor(PSECURITY_DESCRIPTOR descriptor);

// For a folder this program creates: the user, Administrators and SYSTEM
// alone, inherited by what is made in it, and nothing its parent would hand
// down (as the POSIX half's folders are 0755 at most whatever the umask).
// Null when it cannot be built.
PSECURITY_DESCRIPTOR OwnFolderSecurity();

} // namespace platform::win32
