#include "platform/ClassFiles.h"
#include "platform/Com.h"
#include "platform/posix/ComponentLibrary.h"
#include "platform/posix/Iconv.h"
#include "platform/posix/OsText.h"

namespace platform {

std::string DeclaredLibraryPath(const GUID& clsid)
{
    const std::optional<std::string_view> file = FindClassFile(clsid);
    const std::optional<std::string> path = file ? posix::ComponentLibraryPath(*file) : std::nullopt;
    return path ? posix::ConvertCharset(posix::OsCharset(), "UTF-8", *path, 1, "?") : std::string();
}

} // namespace platform
