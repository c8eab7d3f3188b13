// What stands at a name this program opens, judged by who could have put it
// there. A link or a second name that the user or an administrator made is
// followed, as any program follows it; what another account could have put
// in the way is refused: a link or a file it owns, or a folder on the way it
// may write (unless the folder's sticky bit keeps it from others' entries).
// Those are the only objects another account can swap between this check and
// a later open, so after a check that passed, the name stays what was judged.
// The Windows half judges the name's own link or file only: not the
// folders on the way (their access lists are not read), not a plain file's
// owner, and of a chain of links only the first one's owner (the rest are
// followed as the system follows them); an owner it cannot read is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

enum class FileStanding {
    PlainFile,        // a regular file of the user's or an administrator's
    Absent,           // no entry of that name (or no folder for it)
    DanglingLink,     // a link the user made, to a name where nothing is
    PermissionDenied, // a folder on the way, or the file, may not be read
    ReadOnly,         // a plain file that may not be written (the writer's finding)
    SecondName,       // a plain file with more names than this one (the writer's finding)
    NotAPlainFile,    // a folder, FIFO, socket or device
    AnotherAccount,   // a link or file of another account, or a folder on the way it may write
    TooLarge,         // a plain file over the size limit (the bounded read's finding)
    NameTooLong,
    OtherError,
};

struct FileCheck {
    FileStanding standing = FileStanding::OtherError;
    // What stood there, in UTF-8, with the system's error text where there
    // is one: for the trace.
    std::string reason;

    bool IsPlainFile() const { return standing == FileStanding::PlainFile; }
    // What another account could have put there, or what would hold or
    // misdirect a writer (a FIFO, a device, a folder).
    bool IsDangerous() const
    {
        return standing == FileStanding::NotAPlainFile || standing == FileStanding::AnotherAccount;
    }
};

// Judges the name (ANSI code page) without opening what stands there.
FileCheck CheckFile(const std::string& path);

// For a file another library will create or append to at a name this
// program chose: judged as CheckFile does, and when nothing is there yet
// (links followed), created empty as the user's own before anyone else can
// put something in its place. PlainFile when a plain file is there now.
FileCheck ClaimFile(const std::string& path);

// The whole content of the file at the name when it is a plain file (as
// CheckFile judges) of at most limit bytes, read without waiting on a FIFO
// and no further than one byte past the limit; otherwise why not.
struct CheckedRead {
    FileCheck check;
    std::optional<std::string> content; // when check is PlainFile
};
CheckedRead ReadCheckedFile(const std::string& path, std::size_t limit);

// A name for the folder (ANSI code page) that holds no backslash and stands
// for that very folder for the rest of the process, for a library that
// takes a backslash for a separator where the system does not. POSIX: the
// folder held open, by its descriptor's name under /proc/self/fd; nothing
// when it cannot be opened. Windows: the folder's own name.
std::optional<std::string> PinnedFolderName(const std::string& folder);

// One line for the trace: "missing", "a FIFO, ...", with the reason.
std::string DescribeStanding(const FileCheck& check);

// Windows' reparse points: a name surrogate (a symbolic link, a junction, a
// mount point) stands for another name and is judged as a link; any other
// (a cloud-storage placeholder, a deduplicated file) is the file itself.
enum class ReparseKind { FileItself, NameSurrogate };
constexpr ReparseKind ClassifyReparseTag(std::uint32_t tag)
{
    constexpr std::uint32_t kNameSurrogateBit = 0x20000000; // bit 29 of every tag, by Windows' tag layout
    return (tag & kNameSurrogateBit) != 0 ? ReparseKind::NameSurrogate : ReparseKind::FileItself;
}

} // namespace platform
