// The classes the executable's manifest declares, each with the library
// file it is declared in. The build reads them from the manifest with an
// XML parser (scripts/make_class_files.py) and compiles them in, so nothing
// parses XML at run time: the POSIX COM stand-in activates classes from
// this table, and both halves name the library a failed creation expected.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/Com.h"

namespace platform {

struct ClassFile {
    GUID clsid;
    std::string_view file; // UTF-8, as the manifest writes it
};

// In the manifest's order; generated.
std::span<const ClassFile> DeclaredClassFiles();

// The file whose element declares the class; nothing when none does.
std::optional<std::string_view> FindClassFile(const GUID& clsid);

} // namespace platform
