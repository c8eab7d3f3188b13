#include "platform/posix/ShellFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/ErrorCodes.h"
#include "platform/Path.h"
#include "platform/posix/JudgedPath.h"
#include "platform/posix/OsFile.h"
#include "platform/posix/OsText.h"
#include "platform/posix/UserDirs.h"

namespace platform::posix {
namespace {

constexpr int kCSIDL_FLAG_MASK = 0xFF00;

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    std::vector<char> buffer(16384);
    passwd entry{}, *result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
        result->pw_dir != nullptr && result->pw_dir[0] == '/')
        return result->pw_dir;
    return {};
}

std::string ConfigFolder(const std::string& home)
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The XDG rules ignore a relative value.
    if (config != nullptr && config[0] == '/')
        return config;
    return home + "/.config";
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Creates the folder and any missing parent, as the shell does, through
// the judged walk (platform/posix/JudgedPath.h): never through a link
// another account put on the way.
bool CreateWithParents(const std::string& path)
{
    return OpenJudged(path, {Want::Folder, Create::Everything, false, false}).check.standing == FileStanding::Folder;
}

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

ShellResult SHGetFolderPathA(void*, int folder, void*, unsigned long flags, char* path)
{
    if (path == nullptr)
        return kE_INVALIDARG;
    path[0] = '\0';
    if ((folder & ~kCSIDL_FLAG_MASK) != kCSIDL_PERSONAL ||
        (flags != kSHGFP_TYPE_CURRENT && flags != kSHGFP_TYPE_DEFAULT))
        return kE_INVALIDARG;
    const std::string home = HomeFolder();
    if (home.empty())
        return kE_FAIL;

    std::string documents = home + "/Documents";
    if (flags == kSHGFP_TYPE_CURRENT) {
        // Bounded, and only a regular file: a FIFO or a link to a device
        // there must not hold or exhaust the start.
        const std::string config = ReadSmallOsFile(ConfigFolder(home) + "/user-dirs.dirs").value_or("");
        if (auto configured = UserDirectory(config, "XDG_DOCUMENTS_DIR", home))
            documents = *configured;
    }
    documents = WithoutTrailingSlashes(documents);

    if (!IsFolder(documents)) {
        if ((folder & kCSIDL_FLAG_CREATE) == 0)
            return kHRESULT_FILE_NOT_FOUND;
        if (!CreateWithParents(documents))
            return kHRESULT_ACCESS_DENIED;
    }
    // A path that code page 932 cannot hold would name another folder.
    const std::string ansi = AnsiFromOs(documents);
    if (AnsiToOs(ansi) != documents)
        return kE_FAIL;
    if (ansi.size() >= kMAX_PATH)
        return kHRESULT_FILENAME_EXCED_RANGE;
    std::memcpy(path, ansi.c_str(), ansi.size() + 1);
    return kS_OK;
}

} // namespace platform::posix
