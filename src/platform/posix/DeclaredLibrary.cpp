#include "platform/ClassFiles.h"
#include "platform/Com.h"
#include "platform/posix/ComponentLibrary.h"
#include "platform/posix/OsText.h"

namespace platform {

std::string DeclaredLibraryPath(const GUID& clsid)
{
    const std::optional<std::string_view> file = FindClassFile(clsid);
    const std::optional<std::string> path = file ? posix::ComponentLibraryPath(*file) : std::nullopt;
    return path ? posix::Utf8FromOs(*path) : std::string();
}

} // namespace platform
