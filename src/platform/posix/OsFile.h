// Files named by the system's own path (the locale's charset, slashes).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "platform/FileIdentity.h"
#include "platform/TextFile.h"
#include "platform/posix/Descriptor.h"

namespace platform::posix {

// ReadSmallFile (platform/TextFile.h) for a path already in the system's
// form.
std::optional<std::string> ReadSmallOsFile(const std::string& osPath, std::size_t limit = kMaxReadFileSize);

// At most limit bytes of an open file, reading no further than one byte
// past it; nothing when there are more or a read fails.
std::optional<std::string> ReadBounded(int fd, std::size_t limit);

// A path walked name by name as FileIdentity.h judges it, each folder held
// open, so that what is then opened in the last folder is what was judged.
struct WalkedPath {
    FileCheck check;   // PlainFile, Absent, DanglingLink, or why the walk stopped
    Descriptor folder{-1}; // the last name's folder, when the walk reached it
    std::string leaf;  // the last name, in that folder
    std::string where; // the path the walk reached, for the trace
    struct stat info {};  // what stands there, when check is PlainFile
};
WalkedPath WalkPath(const std::string& osPath);

// The mode of the folders this program makes (the umask takes more away):
// writable by the user alone, as the identity check wants the log's.
constexpr mode_t kOwnFolderMode = 0755;

// The standing an error of the system gives, with its text after the name.
FileCheck FromError(int error, const std::string& name);

// Whether another account could have made or may change an object of this
// owner and mode: a link or file it owns, a folder it may write (unless its
// sticky bit keeps others from the user's entries). fd is the object held
// open, for a folder's access list.
bool IsOfAnotherAccount(const struct stat& info, int fd);

// Whether another account may create, remove or rename entries in the
// folder held by fd, by its mode or its access list, sticky bit or not. The
// list is read through /proc; where it cannot be read, the folder counts
// as one others may write.
bool OthersMayWriteFolder(int fd, const struct stat& info);

} // namespace platform::posix
