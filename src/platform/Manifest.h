// The part of an application manifest that registration-free activation
// reads: which library file declares which class. The POSIX COM stand-in
// activates classes with it, and the launcher names the library it expected
// when a creation fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Com.h"

namespace platform {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
std::string GuidText(const GUID& guid);

// The name of the file element (a child of the root "assembly") that holds
// a comClass element declaring the class, as the manifest writes it (UTF-8,
// character references undone). Nothing when no named file declares it or
// the text is not well-formed XML: unclosed or mismatched elements, an
// unfinished tag, comment or declaration.
std::optional<std::string> FindClassFile(std::string_view manifest, const GUID& clsid);

} // namespace platform
