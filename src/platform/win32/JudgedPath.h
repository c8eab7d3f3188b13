// The one judged open of the Windows half; every file and folder the
// program reads, writes or creates by a name it chose goes through it. (The
// component library is not among them: the system's loader opens it from
// the executable's folder, which belongs to the installation, and that
// folder's access list is what guards it.)
//
// Win32 opens only whole paths, so the walk uses the native NtCreateFile
// with the folder just judged as the root of a one-name open
// (platform/win32/NtFile.h): each step is opened relative to the handle of
// the folder judged before it, nothing is looked up by name twice, and a
// rename or replacement of a folder on the way after its judgement changes
// nothing the walk does. (Holding each folder open without
// FILE_SHARE_DELETE would also keep it from being renamed, but the final
// open would still resolve every name of the path again, a reparse point
// made on the way meanwhile included, and such a handle fails to open, or
// blocks, any other program holding or wanting delete access there.)
//
// Each name is opened as itself (FILE_OPEN_REPARSE_POINT) and judged on its
// handle (platform/FileIdentity.h): a name surrogate (symbolic link,
// junction, mount point) owned by the user, Administrators, SYSTEM or
// TrustedInstaller is followed, its target walked in its place; another
// owner's is refused. A folder is judged by its owner and access list
// (platform/FolderAccess.h): one whose rules let another account remove,
// rename or replace entries is refused; one others may only add to (a
// drive's root, where Authenticated Users may create folders) is walked
// through, but is no folder for a file a library creates again (ownFolder).
// A file is judged by its owner. What is missing is created in the folder
// just judged (FILE_CREATE); folders get OwnFolderSecurity.
#pragma once

#include <string>
#include <string_view>
#include <windows.h>

#include "platform/FileIdentity.h"
#include "platform/JudgedRequest.h"
#include "platform/win32/FileHandle.h"

namespace platform::win32 {

struct Judged {
    // PlainFile, or Folder for Want::Folder, when the object is there as
    // wanted; otherwise why not (as the POSIX half's).
    FileCheck check;
    FileHandle object{INVALID_HANDLE_VALUE}; // what was wanted, opened as wanted (Look, Claim: nothing)
    FileFacts info;                         // of what stands there, when something does
    bool found = false;                     // info describes something
    std::string where;                      // the path reached, UTF-8
    bool created = false;
    DWORD error = 0; // the system's error where one stopped the walk
};

Judged OpenJudged(std::wstring_view path, const JudgedRequest& request);

// A path in the ANSI code page, held to what the ANSI file calls take: one
// of MAX_PATH characters or more is NameTooLong, as it would be for them.
Judged OpenJudged(const std::string& ansiPath, const JudgedRequest& request);

// At a hand-over to another library: the folders the walks of a
// platform::JudgedWalks scope held are given up.
void ForgetJudgedFolders();

} // namespace platform::win32
