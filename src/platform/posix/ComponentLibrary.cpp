#include "platform/posix/ComponentLibrary.h"

#include <strings.h>

#include "platform/posix/ExecutablePath.h"
#include "platform/posix/Iconv.h"
#include "platform/posix/OsText.h"

namespace platform::posix {

std::optional<std::string> ComponentLibraryPath(std::string_view manifestFileName)
{
    const std::optional<std::string> folder = ExecutableFolder();
    if (!folder)
        return std::nullopt;
    std::string name = ConvertCharset("UTF-8", OsCharset(), manifestFileName, 1, "?");
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".dll") == 0)
        name.replace(name.size() - 4, 4, ".so");
    return *folder + name;
}

} // namespace platform::posix
