#include "platform/FileIdentity.h"

#include <windows.h>

#include "platform/win32/FileHandle.h"
#include "platform/win32/JudgedPath.h"

namespace platform {

FileCheck CheckFile(const std::string& path)
{
    return win32::OpenJudged(path, {}).check;
}

FileCheck ClaimFile(const std::string& path)
{
    return win32::OpenJudged(path, {Want::Claim, Create::Object, true, false}).check;
}

// A backslash is the system's own separator here: the path itself is the
// name to hand over.
ClaimedFile ClaimFileForLibrary(const std::string& path)
{
    ClaimedFile claimed{ClaimFile(path), path};
    win32::ForgetJudgedFolders();
    return claimed;
}

std::optional<std::string> PinnedFolderName(const std::string& folder)
{
    return folder; // the separator itself
}

CheckedRead ReadCheckedFile(const std::string& path, std::size_t limit)
{
    CheckedRead result;
    const win32::Judged judged = win32::OpenJudged(path, {Want::Read});
    result.check = judged.check;
    if (!judged.object.IsOpen())
        return result;
    if (judged.info.size > limit) {
        result.check = FileCheck{FileStanding::TooLarge, judged.where + ": over " + std::to_string(limit) + " bytes"};
        return result;
    }
    result.content = win32::ReadBounded(judged.object.Get(), limit);
    if (!result.content)
        result.check = FileCheck{FileStanding::TooLarge, judged.where + ": grew past the limit, or a read failed"};
    return result;
}

} // namespace platform
