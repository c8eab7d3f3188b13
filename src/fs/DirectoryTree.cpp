#include "fs/FileFind.h"
#include "fs/FileSystem.h"
#include "fs/SplitPath.h"
#include "platform/FileSearch.h"
#include "platform/Path.h"

namespace {

// A trailing slash counts like a trailing backslash (where that is a
// separator): left on the parent, it would make the parent's search fail
// and recurse on the same parent for ever.
std::string WithoutTrailingSeparator(const std::string& path)
{
    const int last = static_cast<int>(path.size()) - 1;
    if (last >= 0 && ((ReverseFindChar(path, '\\') == last && platform::IsPathSeparator('\\')) ||
                      ReverseFindChar(path, '/') == last))
        return CutLeft(path, last);
    return path;
}

// Whether parent names a folder above folder: its bytes start folder and a
// separator follows them. The splitter cuts a folder part of more than 256
// bytes, and the cut names a sibling with a shortened name, never to be
// created.
bool IsParentOf(const std::string& parent, const std::string& folder)
{
    const std::size_t length = parent.size();
    return length < folder.size() && CutLeft(folder, static_cast<int>(length)) == parent &&
           platform::IsPathSeparator(folder[length]);
}

bool IsUsableParent(const std::string& parent)
{
    IFileFind finder;
    bool usable = false;
    if (finder.FindFirst(parent.c_str())) {
        finder.FindNext();
        usable = finder.HasAttributes(platform::kFILE_ATTRIBUTE_DIRECTORY);
    } else {
        usable = CreateDirectoryTree(parent.c_str());
    }
    finder.EndSearch();
    return usable;
}

} // namespace

bool CreateDirectoryTree(const char* path)
{
    if (path == nullptr)
        return false;
    const std::string folder = WithoutTrailingSeparator(path);
    const ISplitPath split(folder.c_str());
    // Below a drive root, or a plain relative name: no parent to look for.
    if (std::string(split.Folder).size() >= 2) {
        const std::string parent = WithoutTrailingSeparator(split.DriveFolder);
        if (!IsParentOf(parent, folder) || !IsUsableParent(parent))
            return false;
    }
    return platform::CreateDirectoryA(path);
}
