#include "platform/posix/OsPath.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <vector>

#include "platform/LastError.h"
#include "platform/AnsiCharacters.h"
#include "platform/posix/OsText.h"

namespace platform::posix {
namespace {

bool CurrentFolder(std::string& folder)
{
    std::string buffer(4096, '\0');
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return false;
        buffer.resize(buffer.size() * 2);
    }
    folder = AnsiFromOs(buffer.c_str());
    return true;
}

} // namespace

std::string OsPathFromAnsi(std::string_view ansiPath)
{
    return AnsiToOs(ansiPath);
}

std::string FullPath(std::string_view ansiPath)
{
    std::string text(ansiPath);
    if (text.empty() || !IsPathSeparator(text[0])) {
        std::string current;
        if (!CurrentFolder(current))
            return {};
        text = current + "/" + text;
    }
    std::vector<std::string_view> parts;
    const std::string_view view(text);
    std::size_t start = 0;
    bool trailingSeparator = false;
    for (std::size_t i = 0; i <= view.size(); ++i) {
        if (i < view.size() && CharacterLength(view, i) == 2) {
            ++i;
            continue;
        }
        if (i < view.size() && !IsPathSeparator(view[i]))
            continue;
        const std::string_view part = view.substr(start, std::min(i, view.size()) - start);
        trailingSeparator = part.empty() && i == view.size();
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = i + 1;
    }
    std::string result;
    for (const std::string_view part : parts)
        result.append("/").append(part);
    if (result.empty() || trailingSeparator)
        result += '/';
    return result;
}

std::uint32_t ErrorFromErrno(int error)
{
    switch (error) {
    case 0:
        return kERROR_SUCCESS;
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
        return kERROR_PATH_NOT_FOUND;
    case EEXIST:
        return kERROR_ALREADY_EXISTS;
    case ENAMETOOLONG:
        return kERROR_FILENAME_EXCED_RANGE;
    case ENOMEM:
        return kERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
        return kERROR_INVALID_PARAMETER;
    default: // EACCES, EPERM, EROFS and the rest: the system refused
        return kERROR_ACCESS_DENIED;
    }
}

} // namespace platform::posix
