// What stands at a name this program opens, judged by who could have put it
// there. A link or a second name that the user or an administrator made is
// followed, as any program follows it; what another account could have put
// in the way is refused: a link or a file it owns, or a folder on the way it
// may write (unless the folder keeps others from the user's entries: the
// sticky bit on POSIX, rights to add entries without rights to remove or
// rename them on Windows). Those are the only objects another account can
// swap between this check and a later open, so after a check that passed,
// the name stays what was judged.
//
// Each half has one judged open that every file and folder the program
// reads, writes, creates or loads by its own name goes through
// (platform/posix/JudgedPath.h, platform/win32/JudgedPath.h): it walks the
// path from the root step by step, each step opened relative to the folder
// just judged, creates what is missing there, and hands back what it
// opened. The functions below are that walk for the callers above the
// platform.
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
    Folder,           // a folder, where one was wanted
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
// program chose: judged as CheckFile does, its own folder writable by no
// other account (sticky or not: the library renames and creates the name
// again there), and when nothing is there yet (links followed) created
// empty as the user's own in the folder judged. PlainFile only when a plain
// file is there now, found or created; a missing folder on the way is
// Absent, and nothing is created then.
FileCheck ClaimFile(const std::string& path);

// ClaimFile, and the name (ANSI code page) to hand the library when the
// claim found or created the file (PlainFile), and only then. That name is
// the path itself, whose every step the claim judged to be the user's or
// root's alone to change, so that it names this very file when the library
// opens it and for the rest of the process. On POSIX, where the folder's
// name holds a backslash, which the logging library's rollover takes for
// a separator, it is the folder's name under /proc/self/fd, the folder
// held open for the rest of the process; refused (OtherError, saying why)
// when the file's own name holds one or /proc is not there to name the
// folder by. Ends the start's walks: the folders held for them are given
// up before the library opens anything.
struct ClaimedFile {
    FileCheck check;
    std::string name;
};
ClaimedFile ClaimFileForLibrary(const std::string& path);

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
// folder, judged as the folder such a library creates files in (writable
// by no other account), held open, by its descriptor's name under
// /proc/self/fd; nothing when it is not there, is refused, or /proc is not
// mounted. Windows: the folder's own name.
std::optional<std::string> PinnedFolderName(const std::string& folder);

// While one lives, the judged walks share what they learn: each folder is
// opened, looked at and judged once, and the user's account read once.
// Nothing another account does can change a folder once judged (only its
// owner, the user or an administrator, can), so a judgement holds for the
// start. A start opens one around its logging set-up (the POSIX entry one
// around the whole program, whose component the walks judge too). Walks
// outside one see every change. One inside another changes nothing.
class JudgedWalks {
public:
    JudgedWalks();
    ~JudgedWalks();
    JudgedWalks(const JudgedWalks&) = delete;
    JudgedWalks& operator=(const JudgedWalks&) = delete;

private:
    bool outermost_;
};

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
