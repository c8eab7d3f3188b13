#include "platform/FileIdentity.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/Text.h"
#include "platform/posix/JudgedPath.h"
#include "platform/posix/OsFile.h"
#include "platform/posix/OsText.h"

namespace platform {

namespace {

constexpr JudgedRequest kClaim{Want::Claim, Create::Object, true, false};

// The folder held open for the rest of the process (as the library holds
// the log open), by its name under /proc; nothing when /proc is not there
// to name it by.
std::optional<std::string> ProcName(posix::Descriptor folder)
{
    static std::vector<posix::Descriptor> pinned;
    const std::string name = "/proc/self/fd/" + std::to_string(folder.Get());
    struct stat named {};
    struct stat held {};
    if (::stat(name.c_str(), &named) != 0 || ::fstat(folder.Get(), &held) != 0 || named.st_dev != held.st_dev ||
        named.st_ino != held.st_ino)
        return std::nullopt;
    pinned.push_back(std::move(folder));
    return name;
}

} // namespace

FileCheck CheckFile(const std::string& path)
{
    return posix::OpenJudged(posix::AnsiToOs(path), {}).check;
}

FileCheck ClaimFile(const std::string& path)
{
    return posix::OpenJudged(posix::AnsiToOs(path), kClaim).check;
}

// The library's file appenders turn a backslash into '/' in the names they
// rename at rollover, not in the name they open: a log in a folder whose
// name holds one would roll over into another folder's file and grow
// without bound.
ClaimedFile ClaimFileForLibrary(const std::string& path)
{
    // Judged on the text as characters: a second byte 0x5C of a double-byte
    // character is none (and without a byte 0x5C there is none at all).
    const bool backslash = path.find('\\') != std::string::npos && AnsiToUtf8(path).find('\\') != std::string::npos;
    const std::size_t slash = path.rfind('/');
    if (backslash && (slash == std::string::npos || AnsiToUtf8(path.substr(slash + 1)).find('\\') != std::string::npos))
        return {FileCheck{FileStanding::OtherError, posix::AnsiToOs(path) + ": holds a backslash, which the library's "
                                                                            "rollover takes for a folder separator, "
                                                                            "and no name without one stands for it"},
                path};
    ClaimedFile claimed{posix::OpenJudged(posix::AnsiToOs(path), kClaim).check, path};
    posix::ForgetJudgedFolders();
    if (!claimed.check.IsPlainFile() || !backslash)
        return claimed;
    const std::string folder = path.substr(0, slash);
    const std::optional<std::string> pinned = PinnedFolderName(folder);
    posix::ForgetJudgedFolders();
    if (!pinned) {
        claimed.check = FileCheck{FileStanding::OtherError,
                                  posix::AnsiToOs(folder) + ": holds a backslash, which the library's rollover takes "
                                                            "for a folder separator, and no name under /proc stands for it"};
        return claimed;
    }
    claimed.name = *pinned + path.substr(slash);
    return claimed;
}

std::optional<std::string> PinnedFolderName(const std::string& folder)
{
    // Its own folder's rule: a library creates and renames names there.
    posix::Judged judged =
        posix::OpenJudged(posix::AnsiToOs(folder), {Want::Folder, Create::Nothing, true, true});
    if (judged.check.standing != FileStanding::Folder)
        return std::nullopt;
    const std::optional<std::string> name = ProcName(std::move(judged.object));
    return name ? std::optional(posix::AnsiFromOs(*name)) : std::nullopt;
}

CheckedRead ReadCheckedFile(const std::string& path, std::size_t limit)
{
    CheckedRead result;
    posix::Judged judged = posix::OpenJudged(posix::AnsiToOs(path), {Want::Read});
    result.check = judged.check;
    if (!judged.check.IsPlainFile())
        return result;
    if (judged.info.st_size < 0 || static_cast<unsigned long long>(judged.info.st_size) > limit) {
        result.check = FileCheck{FileStanding::TooLarge, judged.where + ": " + std::to_string(judged.info.st_size) +
                                                             " bytes, over " + std::to_string(limit)};
        return result;
    }
    result.content = posix::ReadBounded(judged.object.Get(), limit);
    if (!result.content)
        result.check = FileCheck{FileStanding::TooLarge, judged.where + ": grew past " + std::to_string(limit) +
                                                             " bytes, or a read failed"};
    return result;
}

} // namespace platform
