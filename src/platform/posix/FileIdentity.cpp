#include "platform/FileIdentity.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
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

// A group-writable folder is the user's alone when the group is the user's
// own (Debian's one group per user) and lists nobody else.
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
    const bool named = ::getpwuid_r(::geteuid(), &user, userBuffer.data(), userBuffer.size(), &me) == 0 && me;
    for (char** member = found->gr_mem; *member != nullptr; ++member)
        if (!named || std::strcmp(*member, me->pw_name) != 0)
            return false;
    return true;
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

bool IsOfAnotherAccount(const struct stat& info)
{
    if (!IsTrustedOwner(info.st_uid))
        return true;
    if (!S_ISDIR(info.st_mode) || (info.st_mode & S_ISVTX) != 0)
        return false;
    return (info.st_mode & S_IWOTH) != 0 || ((info.st_mode & S_IWGRP) != 0 && !IsUsersOwnGroup(info.st_gid));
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
        if (IsOfAnotherAccount(folderInfo)) {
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

// Created where the walk ended, never through a link made meanwhile; one
// made there between the walk and the creation (by the user: nobody else
// may write that folder, or its sticky bit keeps others out of the user's
// entries) is judged afresh.
FileCheck ClaimFile(const std::string& path)
{
    const std::string osPath = posix::AnsiToOs(path);
    for (int attempt = 0; attempt < 2; ++attempt) {
        posix::WalkedPath walk = posix::WalkPath(osPath);
        const bool creatable = walk.check.standing == FileStanding::Absent ||
                               walk.check.standing == FileStanding::DanglingLink;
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
    return posix::WalkPath(osPath).check;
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
    if (!held.IsOpen() || ::fstat(held.Get(), &info) != 0 || posix::IsOfAnotherAccount(info))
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
