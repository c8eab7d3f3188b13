// What a caller asks of its half's judged open (platform/posix/
// JudgedPath.h, platform/win32/JudgedPath.h): what it wants at the end of
// the path, and what may be created on the way.
#pragma once

namespace platform {

// What the caller wants at the end of the path.
enum class Want {
    Look,    // a plain file, judged only (nothing opened for reading or writing)
    Read,    // a plain file, opened for reading
    Rewrite, // a plain file, opened for writing (never emptied here)
    Append,  // a plain file, opened for appending
    Claim,   // a plain file, nothing opened
    Load,    // a plain file opened for reading, that no other account may write either
    Folder,  // a folder
};

// What a want opens the object for, once judged.
enum class Opening { Nothing, Reading, Writing, Appending };

constexpr Opening OpeningFor(Want want)
{
    switch (want) {
    case Want::Read:
    case Want::Load:
        return Opening::Reading;
    case Want::Rewrite:
        return Opening::Writing;
    case Want::Append:
        return Opening::Appending;
    default: // Look, Claim, Folder
        return Opening::Nothing;
    }
}

// What the walk creates where nothing is, in the folder just judged: files
// empty, and only where nothing stands; folders writable by no other
// account, whatever they would be given otherwise (POSIX: 0755 at most,
// whatever the umask; Windows: an access list of the user, Administrators
// and SYSTEM alone, whatever the parent hands down). Each is then judged
// as if found.
enum class Create {
    Nothing,
    Object,     // what the path names, in its folder
    Everything, // and the folders missing on the way
};

struct JudgedRequest {
    Want want = Want::Look;
    Create create = Create::Nothing;
    // The folder of the object (for a folder: the folder itself) must be
    // writable by no other account, not even one that may only add
    // entries (a sticky POSIX folder, a Windows folder others may only
    // write to): a library will create and rename names there.
    bool ownFolder = false;
    // For Want::Folder: the folder opened for the caller to keep.
    bool holdFolder = false;
};

} // namespace platform
