#include "platform/FileSearch.h"

#include <string>

#include "platform/win32/JudgedPath.h"

namespace platform {

SearchHandle FindFirstFileA(const char* pattern, FindData* data)
{
    return ::FindFirstFileA(pattern, data);
}

bool FindNextFileA(SearchHandle search, FindData* data)
{
    return ::FindNextFileA(search, data) != FALSE;
}

bool FindClose(SearchHandle search)
{
    return ::FindClose(search) != FALSE;
}

// Created in the folder the judged walk reached (platform/win32/
// JudgedPath.h), never through a link another account put on the way, and
// writable by no other account whatever its parent would hand down.
bool CreateDirectoryA(const char* path)
{
    if (path == nullptr) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const win32::Judged judged = win32::OpenJudged(std::string(path), {Want::Folder, Create::Object, false, false});
    if (judged.created)
        return true;
    ::SetLastError(judged.found ? ERROR_ALREADY_EXISTS : judged.error != 0 ? judged.error : ERROR_ACCESS_DENIED);
    return false;
}

} // namespace platform
