#include "platform/ClassFiles.h"

namespace platform {

std::optional<std::string_view> FindClassFile(const GUID& clsid)
{
    for (const ClassFile& declared : DeclaredClassFiles())
        if (SameGuid(declared.clsid, clsid))
            return declared.file;
    return std::nullopt;
}

} // namespace platform
