#include "platform/Com.h"
#include "platform/Manifest.h"
#include "platform/Resources.h"
#include "platform/posix/ComponentLibrary.h"
#include "platform/posix/Iconv.h"
#include "platform/posix/OsText.h"

namespace platform {

std::string DeclaredLibraryPath(const GUID& clsid)
{
    const ResourceBytes manifest = LoadResourceBytes(kRT_MANIFEST, 1, kLANG_NEUTRAL);
    const std::optional<std::string> file =
        FindClassFile({reinterpret_cast<const char*>(manifest.data()), manifest.size()}, clsid);
    const std::optional<std::string> path = file ? posix::ComponentLibraryPath(*file) : std::nullopt;
    return path ? posix::ConvertCharset(posix::OsCharset(), "UTF-8", *path, 1, "?") : std::string();
}

} // namespace platform
