#include "platform/posix/ComponentLibrary.h"

#include <cerrno>
#include <strings.h>
#include <utility>
#include <vector>

#include "platform/ClassFiles.h"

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

namespace {

struct AheadOfTime {
    std::string path;
    Judged judged;
};

std::vector<AheadOfTime>& JudgedAhead()
{
    static std::vector<AheadOfTime> judged;
    return judged;
}

} // namespace

Judged JudgedLibrary(const std::string& path)
{
    std::vector<AheadOfTime>& ahead = JudgedAhead();
    for (auto it = ahead.begin(); it != ahead.end(); ++it)
        if (it->path == path && it->judged.error != EMFILE && it->judged.error != ENFILE) {
            Judged judged = std::move(it->judged);
            ahead.erase(it);
            return judged;
        }
    return OpenJudged(path, {Want::Load});
}

void JudgeLibrariesAhead()
{
    for (const ClassFile& declared : DeclaredClassFiles())
        if (const std::optional<std::string> path = ComponentLibraryPath(declared.file))
            JudgedAhead().push_back({*path, OpenJudged(*path, {Want::Load})});
}

} // namespace platform::posix
