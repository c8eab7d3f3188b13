// The one judged open of the POSIX half; every file and folder the program
// reads, writes, creates or loads by a name it chose goes through it.
//
// The path is walked name by name from the root (or the working folder):
// each folder is opened where the walk stands without following a link
// (O_PATH | O_NOFOLLOW) and judged on that descriptor, and the path's last
// name is looked at there without being opened (fstatat, no link
// followed), by who could have put it there (platform/FileIdentity.h): a
// link of the user's or root's is
// followed (its text walked in its place), another account's is refused; a
// folder of theirs on the way is walked through unless another account may
// write it (by its mode, its group or its access list) without its sticky
// bit keeping them from the user's entries; anything else of another
// account's is refused. What is missing is created in the folder just
// judged (mkdirat, openat with O_CREAT | O_EXCL | O_NOFOLLOW), never by a
// second walk by name, and what was created is judged as if found. What the
// caller wants at the end is opened in the folder the walk reached, without
// following a link or waiting on a FIFO, and must be the object judged.
#pragma once

#include <string>
#include <sys/stat.h>

#include "platform/FileIdentity.h"
#include "platform/JudgedRequest.h"
#include "platform/posix/Descriptor.h"

namespace platform::posix {

struct Judged {
    // PlainFile, or Folder for Want::Folder, when the object is there as
    // wanted; otherwise why not: Absent (DanglingLink when the path's last
    // name is the user's link to nothing), AnotherAccount with the step that
    // another account could have put there, NotAPlainFile, and the system's
    // errors.
    FileCheck check;
    Descriptor object{-1}; // what was wanted, opened as wanted (Look, Claim: nothing)
    struct stat info {};   // of what stands there, when the walk reached something
    std::string where;     // the path the walk reached, in the system's bytes
    bool created = false;  // this call created the object
    int error = 0;         // the system's error where one stopped the walk
};

// osPath is in the system's bytes (platform/posix/OsText.h).
Judged OpenJudged(const std::string& osPath, const JudgedRequest& request);

// The standing an error of the system gives, with its text after the name.
FileCheck FromError(int error, const std::string& name);

// At a hand-over to another library or to the loader: the folders the
// start's walks held are given up (platform/posix/JudgedFolders.h), so
// that they take no descriptor the library or the component needs.
void ForgetJudgedFolders();

} // namespace platform::posix
