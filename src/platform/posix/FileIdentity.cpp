#include "platform/FileIdentity.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <utility>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "platform/posix/OsFile.h"
#include "platform/posix/OsText.h"

namespace platform {

namespace posix {

namespace {

// Links followed on one walk before giving up, as the kernel does.
constexpr int kMaxLinks = 40;

bool IsTrustedOwner(uid_t owner)
{
    return owner == ::geteuid() || owner == 0;
}

// A group-writable folder is the user's alone only when the group is the
// user's personal one (Debian's one group per user): named as the user, the
// user's primary group, listing nobody else, and nobody else's primary group.
// A shared group (`users`, a project's) lets its members write.
bool IsUsersOwnGroup(gid_t group)
{
    if (group != ::getegid())
        return false;
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group* found = nullptr;
    if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return false;
    struct passwd user {};
    struct passwd* me = nullptr;
    std::vector<char> userBuffer(16384);
    if (::getpwuid_r(::geteuid(), &user, userBuffer.data(), userBuffer.size(), &me) != 0 || me == nullptr)
        return false;
    if (std::strcmp(found->gr_name, me->pw_name) != 0 || me->pw_gid != group)
        return false;
    for (char** member = found->gr_mem; *member != nullptr; ++member)
        if (std::strcmp(*member, me->pw_name) != 0)
            return false;
    // The accounts are read once per start, and only when a group-writable
    // folder is met.
    static std::optional<std::pair<gid_t, bool>> nobodyElsesPrimary;
    if (!nobodyElsesPrimary || nobodyElsesPrimary->first != group) {
        bool alone = true;
        ::setpwent();
        while (const struct passwd* other = ::getpwent())
            if (other->pw_gid == group && other->pw_uid != ::geteuid())
                alone = false;
        ::endpwent();
        nobodyElsesPrimary = std::pair(group, alone);
    }
    return nobodyElsesPrimary->second;
}

std::string SystemText(int error)
{
    return std::strerror(error);
}

FileCheck Checked(FileStanding standing, std::string reason)
{
    return FileCheck{standing, std::move(reason)};
}

} // namespace

FileCheck FromError(int error, const std::string& name)
{
    const std::string text = name + ": " + SystemText(error);
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return Checked(FileStanding::Absent, text);
    case EACCES:
    case EPERM:
        return Checked(FileStanding::PermissionDenied, text);
    case ENAMETOOLONG:
        return Checked(FileStanding::NameTooLong, text);
    default:
        return Checked(FileStanding::OtherError, text);
    }
}

namespace {

const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "not a plain file";
}

std::string OctalMode(mode_t mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

std::string Joined(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::deque<std::string> NamesOf(const std::string& path)
{
    std::deque<std::string> names;
    for (std::size_t from = 0; from <= path.size();) {
        std::size_t end = path.find('/', from);
        if (end == std::string::npos)
            end = path.size();
        if (end > from)
            names.push_back(path.substr(from, end - from));
        from = end + 1;
    }
    return names;
}

Descriptor OpenFolder(int at, const char* name)
{
    return Descriptor(::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

} // namespace

namespace {

// A POSIX access list as the kernel keeps it in the folder's extended
// attribute: a version, then entries of tag, permissions and id.
struct AccessEntry {
    std::uint16_t tag;
    std::uint16_t permissions;
    std::uint32_t id;
};
constexpr std::uint16_t kAclUser = 0x02, kAclGroupObject = 0x04, kAclGroup = 0x08, kAclMask = 0x10;
constexpr std::uint16_t kAclWrite = 0x02;
constexpr std::uint32_t kAclVersion = 2;

// The folder's access list, empty when it has none; nothing when it could
// not be read (judged as one that lets others write).
std::optional<std::vector<AccessEntry>> AccessListOf(int fd)
{
    // The walk holds folders by O_PATH descriptors, which the attribute
    // calls do not take; their name under /proc does.
    const std::string name = "/proc/self/fd/" + std::to_string(fd);
    std::vector<unsigned char> raw(4 + 8 * 64);
    ssize_t size = ::getxattr(name.c_str(), "system.posix_acl_access", raw.data(), raw.size());
    if (size < 0 && errno == ERANGE) {
        size = ::getxattr(name.c_str(), "system.posix_acl_access", nullptr, 0);
        if (size > 0) {
            raw.resize(static_cast<std::size_t>(size));
            size = ::getxattr(name.c_str(), "system.posix_acl_access", raw.data(), raw.size());
        }
    }
    if (size < 0)
        return errno == ENODATA || errno == ENOTSUP ? std::optional(std::vector<AccessEntry>{}) : std::nullopt;
    const auto at = [&raw](std::size_t offset, std::size_t bytes) {
        std::uint32_t value = 0;
        for (std::size_t byte = 0; byte < bytes; ++byte) // little-endian, as the kernel stores it
            value |= static_cast<std::uint32_t>(raw[offset + byte]) << (8 * byte);
        return value;
    };
    const std::size_t length = static_cast<std::size_t>(size);
    if (length < 4 || (length - 4) % 8 != 0 || at(0, 4) != kAclVersion)
        return std::nullopt;
    std::vector<AccessEntry> entries;
    for (std::size_t offset = 4; offset < length; offset += 8)
        entries.push_back(AccessEntry{static_cast<std::uint16_t>(at(offset, 2)),
                                      static_cast<std::uint16_t>(at(offset + 2, 2)), at(offset + 4, 4)});
    return entries;
}

} // namespace

// Others' bits, the group's when the group is not the user's own, and an
// access list's named users and groups, through its mask (with a list the
// mode's group bits are the mask, and the owning group's own entry counts).
bool OthersMayWriteFolder(int fd, const struct stat& info)
{
    if ((info.st_mode & S_IWOTH) != 0)
        return true;
    const std::optional<std::vector<AccessEntry>> list = AccessListOf(fd);
    if (!list)
        return true;
    bool groupWrites = (info.st_mode & S_IWGRP) != 0;
    std::uint16_t mask = 07;
    for (const AccessEntry& entry : *list)
        if (entry.tag == kAclMask)
            mask = entry.permissions;
    for (const AccessEntry& entry : *list) {
        const bool writes = (entry.permissions & mask & kAclWrite) != 0;
        if (entry.tag == kAclGroupObject)
            groupWrites = writes;
        else if (entry.tag == kAclUser && writes && !IsTrustedOwner(entry.id))
            return true;
        else if (entry.tag == kAclGroup && writes && !IsUsersOwnGroup(entry.id))
            return true;
    }
    return groupWrites && !IsUsersOwnGroup(info.st_gid);
}

bool IsOfAnotherAccount(const struct stat& info, int fd)
{
    if (!IsTrustedOwner(info.st_uid))
        return true;
    if (!S_ISDIR(info.st_mode) || (info.st_mode & S_ISVTX) != 0)
        return false;
    return OthersMayWriteFolder(fd, info);
}

// Name by name from the root (or the working folder), each folder opened
// without following a link and judged on its descriptor; a link is judged
// by its owner and its text walked in its place.
WalkedPath WalkPath(const std::string& osPath)
{
    WalkedPath walk;
    std::deque<std::string> names = NamesOf(osPath);
    std::string reached = osPath.rfind('/', 0) == 0 ? "/" : ".";
    walk.folder = OpenFolder(AT_FDCWD, reached.c_str());
    int links = 0;
    bool lastWasLink = false;
    while (true) {
        struct stat folderInfo {};
        if (!walk.folder.IsOpen() || ::fstat(walk.folder.Get(), &folderInfo) != 0) {
            walk.check = FromError(errno, reached);
            walk.folder.Reset();
            return walk;
        }
        if (IsOfAnotherAccount(folderInfo, walk.folder.Get())) {
            walk.check = Checked(FileStanding::AnotherAccount,
                                 reached + ": a folder that another account may change (owner uid " +
                                     std::to_string(folderInfo.st_uid) + ", mode " + OctalMode(folderInfo.st_mode) +
                                     ")");
            walk.folder.Reset();
            return walk;
        }
        while (!names.empty() && names.front() == ".")
            names.pop_front();
        if (names.empty()) {
            walk.check = Checked(FileStanding::NotAPlainFile, reached + ": a folder");
            walk.folder.Reset();
            return walk;
        }
        const std::string name = names.front();
        names.pop_front();
        struct stat info {};
        if (::fstatat(walk.folder.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            const int error = errno;
            walk.check = FromError(error, Joined(reached, name));
            if (error == ENOENT && names.empty()) {
                walk.leaf = name; // the folder is there: the name can be created in it
                walk.where = Joined(reached, name);
                if (lastWasLink)
                    walk.check = Checked(FileStanding::DanglingLink, Joined(reached, name) + ": " +
                                                                         SystemText(error) + " (a link points there)");
                return walk;
            }
            walk.folder.Reset();
            return walk;
        }
        const std::string here = Joined(reached, name);
        if (S_ISLNK(info.st_mode)) {
            if (!IsTrustedOwner(info.st_uid)) {
                walk.check = Checked(FileStanding::AnotherAccount,
                                     here + ": a link of another account (uid " + std::to_string(info.st_uid) + ")");
                walk.folder.Reset();
                return walk;
            }
            std::string target(PATH_MAX, '\0');
            const ssize_t length = ::readlinkat(walk.folder.Get(), name.c_str(), target.data(), target.size());
            if (length < 0 || static_cast<std::size_t>(length) >= target.size() || ++links > kMaxLinks) {
                walk.check = FromError(length < 0 ? errno : ELOOP, here);
                walk.folder.Reset();
                return walk;
            }
            target.resize(static_cast<std::size_t>(length));
            lastWasLink = lastWasLink || names.empty(); // the file's own name was a link
            std::deque<std::string> inLink = NamesOf(target);
            names.insert(names.begin(), inLink.begin(), inLink.end());
            if (target.rfind('/', 0) == 0) {
                reached = "/";
                walk.folder = OpenFolder(AT_FDCWD, "/");
            }
            continue;
        }
        if (!names.empty()) {
            if (!S_ISDIR(info.st_mode)) {
                walk.check = FromError(ENOTDIR, here);
                walk.folder.Reset();
                return walk;
            }
            walk.folder = OpenFolder(walk.folder.Get(), name.c_str());
            reached = here;
            continue;
        }
        walk.leaf = name;
        walk.where = here;
        walk.info = info;
        if (!S_ISREG(info.st_mode))
            walk.check = Checked(FileStanding::NotAPlainFile, here + ": " + KindOf(info.st_mode));
        else if (!IsTrustedOwner(info.st_uid))
            walk.check = Checked(FileStanding::AnotherAccount,
                                 here + ": a file of another account (uid " + std::to_string(info.st_uid) + ")");
        else
            walk.check = Checked(FileStanding::PlainFile, here);
        return walk;
    }
}

std::optional<std::string> ReadBounded(int fd, std::size_t limit)
{
    std::string content(limit + 1, '\0');
    std::size_t got = 0;
    while (got < content.size()) {
        const ssize_t read = ::read(fd, content.data() + got, content.size() - got);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    if (got > limit)
        return std::nullopt;
    content.resize(got);
    return content;
}

} // namespace posix

FileCheck CheckFile(const std::string& path)
{
    return posix::WalkPath(posix::AnsiToOs(path)).check;
}

namespace {

// The library renames the file and creates its name again at every
// rollover, where nothing guards the name: in a folder another account may
// write, sticky or not, that account may put a link or a FIFO there in the
// gap. Such a folder is refused as the file's own.
bool InFolderOthersMayWrite(posix::WalkedPath& walk)
{
    struct stat info {};
    if (!walk.folder.IsOpen() || ::fstat(walk.folder.Get(), &info) != 0 ||
        !posix::OthersMayWriteFolder(walk.folder.Get(), info))
        return false;
    const std::string folder = walk.where.substr(0, walk.where.rfind('/'));
    walk.check = FileCheck{FileStanding::AnotherAccount,
                           (folder.empty() ? "/" : folder) +
                               ": a folder that another account may change (mode " + posix::OctalMode(info.st_mode) +
                               "), where the log would be created again at every rollover"};
    return true;
}

} // namespace

// Created where the walk ended, never through a link made meanwhile; one
// made there between the walk and the creation (by the user: nobody else
// may write that folder) is judged afresh.
FileCheck ClaimFile(const std::string& path)
{
    const std::string osPath = posix::AnsiToOs(path);
    for (int attempt = 0; attempt < 2; ++attempt) {
        posix::WalkedPath walk = posix::WalkPath(osPath);
        const bool creatable = walk.check.standing == FileStanding::Absent ||
                               walk.check.standing == FileStanding::DanglingLink;
        if ((creatable || walk.check.IsPlainFile()) && InFolderOthersMayWrite(walk))
            return walk.check;
        if (!creatable || !walk.folder.IsOpen())
            return walk.check;
        const posix::Descriptor created(::openat(walk.folder.Get(), walk.leaf.c_str(),
                                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK |
                                                     O_NOCTTY | O_CLOEXEC,
                                                 0666));
        if (created.IsOpen())
            return FileCheck{FileStanding::PlainFile, walk.where + " (created)"};
        if (errno != EEXIST)
            return posix::FromError(errno, walk.where);
    }
    posix::WalkedPath walk = posix::WalkPath(osPath);
    InFolderOthersMayWrite(walk);
    return walk.check;
}

std::optional<std::string> PinnedFolderName(const std::string& folder)
{
    // Held until the process ends, as the library holds the log open.
    static std::vector<posix::Descriptor> pinned;
    posix::WalkedPath walk = posix::WalkPath(posix::AnsiToOs(folder));
    if (!walk.folder.IsOpen() || walk.leaf.empty() || !S_ISDIR(walk.info.st_mode))
        return std::nullopt;
    posix::Descriptor held(::openat(walk.folder.Get(), walk.leaf.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!held.IsOpen() || ::fstat(held.Get(), &info) != 0 || posix::IsOfAnotherAccount(info, held.Get()))
        return std::nullopt;
    const std::string name = "/proc/self/fd/" + std::to_string(held.Get());
    pinned.push_back(std::move(held));
    return name;
}

CheckedRead ReadCheckedFile(const std::string& path, std::size_t limit)
{
    CheckedRead result;
    posix::WalkedPath walk = posix::WalkPath(posix::AnsiToOs(path));
    result.check = walk.check;
    if (!walk.check.IsPlainFile())
        return result;
    // Opened without waiting, and checked on the descriptor: what is read
    // is the file judged.
    const posix::Descriptor fd(
        ::openat(walk.folder.Get(), walk.leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!fd.IsOpen()) {
        result.check = posix::FromError(errno, walk.where);
        return result;
    }
    if (::fstat(fd.Get(), &info) != 0 || info.st_dev != walk.info.st_dev || info.st_ino != walk.info.st_ino) {
        result.check = FileCheck{FileStanding::OtherError, walk.check.reason + ": changed while it was opened"};
        return result;
    }
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > limit) {
        result.check = FileCheck{FileStanding::TooLarge, walk.check.reason + ": " + std::to_string(info.st_size) +
                                                              " bytes, over " + std::to_string(limit)};
        return result;
    }
    result.content = posix::ReadBounded(fd.Get(), limit);
    if (!result.content)
        result.check = FileCheck{FileStanding::TooLarge, walk.check.reason + ": grew past " + std::to_string(limit) +
                                                              " bytes, or a read failed"};
    return result;
}

} // namespace platform
