#include "platform/posix/JudgedPath.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

#include "platform/PathNames.h"
#include "platform/posix/JudgedFolders.h"
#include "platform/posix/OsFile.h"

namespace platform::posix {

FileCheck FromError(int error, const std::string& name)
{
    const std::string text = name + ": " + std::strerror(error);
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FileCheck{FileStanding::Absent, text};
    case EACCES:
    case EPERM:
        return FileCheck{FileStanding::PermissionDenied, text};
    case ENAMETOOLONG:
        return FileCheck{FileStanding::NameTooLong, text};
    default:
        return FileCheck{FileStanding::OtherError, text};
    }
}

namespace {

// Links followed on one walk before giving up, as the kernel does.
constexpr int kMaxLinks = 40;

// Opens a name where the walk stands as itself: a link is not followed, a
// FIFO or device not opened for reading or writing.
constexpr int kLookFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;
constexpr int kIoFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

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
    if (S_ISREG(mode))
        return "a plain file";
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

std::deque<std::string> NamesOf(std::string_view path)
{
    return platform::NamesOf(path, std::string_view("/"));
}

bool SameObject(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

FileCheck Refused(const std::string& why)
{
    return FileCheck{FileStanding::AnotherAccount, why};
}

std::string FolderOthersMayChange(const std::string& where, const struct stat& info)
{
    return where + ": a folder that another account may change (owner uid " + std::to_string(info.st_uid) +
           ", mode " + OctalMode(info.st_mode) + ")";
}

class Walk {
public:
    Walk(JudgedFolders& judged, const JudgedRequest& request) : judged_(judged), request_(request) {}

    Judged Run(const std::string& osPath);

private:
    // An openat that, when descriptors are wanting, gives up the folders
    // held for later walks (all but the one it opens in) and tries again.
    int OpenAt(int at, const char* name, int flags, mode_t mode = 0)
    {
        int fd = ::openat(at, name, flags, mode);
        if (fd < 0 && (errno == EMFILE || errno == ENFILE)) {
            judged_.ForgetFolders(at);
            fd = ::openat(at, name, flags, mode);
        }
        return fd;
    }

    bool Trusted(uid_t owner) const { return judged_.Trusted().IsTrusted(owner); }

    // Why a folder may not be walked through (or, as the object's own
    // folder, hold the object): nothing when it may.
    std::optional<FileCheck> FolderRefusal(JudgedFolder& folder, const std::string& where, bool own)
    {
        if (!Trusted(folder.info.st_uid))
            return Refused(FolderOthersMayChange(where, folder.info));
        if ((folder.info.st_mode & S_ISVTX) != 0 && !own)
            return std::nullopt;
        if (judged_.OthersMayWrite(folder))
            return Refused(FolderOthersMayChange(where, folder.info) +
                           (own && (folder.info.st_mode & S_ISVTX) != 0
                                ? ", where the object would be created again and renamed, which its sticky bit "
                                  "does not guard"
                                : ""));
        return std::nullopt;
    }

    // Stands the walk in the folder opened as fd at where, once judged fit.
    std::optional<FileCheck> Enter(Descriptor fd, const struct stat& info, const std::string& where)
    {
        JudgedFolder folder{std::move(fd), info, std::nullopt};
        if (std::optional<FileCheck> refusal = FolderRefusal(folder, where, false))
            return refusal;
        Stand(std::move(folder), where);
        return std::nullopt;
    }

    void Stand(JudgedFolder folder, const std::string& where)
    {
        // Only a folder reached by an absolute path is kept by that path:
        // the working folder may change between walks.
        if (where.front() == '/') {
            here_ = &judged_.Keep(where, std::move(folder));
        } else {
            unkept_ = std::move(folder);
            here_ = &unkept_;
        }
        where_ = where;
    }

    std::optional<FileCheck> EnterRoot(const std::string& where)
    {
        if (JudgedFolder* kept = judged_.Find(where)) {
            here_ = kept;
            where_ = where;
            return std::nullopt;
        }
        Descriptor fd(OpenAt(AT_FDCWD, where.c_str(), kLookFlags | O_DIRECTORY));
        struct stat info {};
        if (!fd.IsOpen() || ::fstat(fd.Get(), &info) != 0)
            return FromError(errno, where);
        return Enter(std::move(fd), info, where);
    }

    Judged Result(FileCheck check, const std::string& where, int error = 0)
    {
        Judged judged;
        judged.check = std::move(check);
        judged.where = where;
        judged.error = error;
        return judged;
    }

    Judged Failed(int error, const std::string& where) { return Result(FromError(error, where), where, error); }

    Judged AtObject(Descriptor fd, const struct stat& info, const std::string& where);
    Judged AtFolder(Descriptor fd, const struct stat& info, const std::string& where, bool created);
    Judged AtNothing(const std::string& name, const std::string& where, bool throughLink);
    Judged OpenAsWanted(Judged judged, const std::string& name);

    JudgedFolders& judged_;
    const JudgedRequest& request_;
    JudgedFolder* here_ = nullptr; // where the walk stands
    JudgedFolder unkept_;
    std::string where_;
    bool retried_ = false; // the object, created meanwhile, looked at again
};

Judged Walk::Run(const std::string& osPath)
{
    std::deque<std::string> names = NamesOf(osPath);
    if (std::optional<FileCheck> refusal = EnterRoot(osPath.rfind('/', 0) == 0 ? "/" : "."))
        return Result(std::move(*refusal), osPath.rfind('/', 0) == 0 ? "/" : ".");
    int links = 0;
    bool lastIsLink = false; // the path's own last name is a link being followed
    std::string created;     // a folder this walk made, looked at once more
    while (true) {
        while (!names.empty() && names.front() == ".")
            names.pop_front();
        if (names.empty()) {
            // The path ends at the folder the walk stands in (the root, or
            // a trailing "/."): taken as it was judged.
            if (request_.want != Want::Folder)
                return Result(FileCheck{FileStanding::NotAPlainFile, where_ + ": a folder"}, where_);
            if (request_.ownFolder && judged_.OthersMayWrite(*here_))
                return Result(Refused(FolderOthersMayChange(where_, here_->info)), where_);
            Judged judged = Result(FileCheck{FileStanding::Folder, where_}, where_);
            judged.info = here_->info;
            if (request_.holdFolder)
                judged.object.Reset(::fcntl(here_->fd.Get(), F_DUPFD_CLOEXEC, 0));
            return judged;
        }
        const std::string name = names.front();
        names.pop_front();
        const bool last = names.empty();
        const std::string where = Joined(where_, name);
        if (JudgedFolder* kept = !last || request_.want == Want::Folder ? judged_.Find(where) : nullptr) {
            here_ = kept;
            where_ = where;
            if (last)
                names.push_back("."); // the folder itself, as judged
            continue;
        }
        // A folder is held open to walk on from; what the path names is
        // only looked at, and opened below for what is wanted once judged.
        const bool object = last && request_.want != Want::Folder;
        Descriptor fd(object ? -1 : OpenAt(here_->fd.Get(), name.c_str(), kLookFlags));
        struct stat info {};
        const bool found = object ? ::fstatat(here_->fd.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0
                                  : fd.IsOpen() && ::fstat(fd.Get(), &info) == 0;
        if (!found) {
            const int error = errno;
            const bool makeFolder = last ? request_.want == Want::Folder && request_.create != Create::Nothing
                                         : request_.create == Create::Everything;
            if (error == ENOENT && makeFolder && created != where) {
                // Made where the walk stands, then looked at as if found.
                if (::mkdirat(here_->fd.Get(), name.c_str(), kOwnFolderMode) != 0 && errno != EEXIST)
                    return Failed(errno, where);
                created = where;
                names.push_front(name);
                continue;
            }
            if (error == ENOENT && last)
                return AtNothing(name, where, lastIsLink);
            return Failed(error, where);
        }
        if (S_ISLNK(info.st_mode)) {
            if (!Trusted(info.st_uid))
                return Result(Refused(where + ": a link of another account (uid " + std::to_string(info.st_uid) + ")"),
                              where);
            // A library renames and creates the name it is handed again in
            // the folder that holds it, the link's as much as its target's.
            if (last && request_.ownFolder && judged_.OthersMayWrite(*here_))
                return Result(Refused(FolderOthersMayChange(where_, here_->info) +
                                      ", where the link's name would be created again and renamed"),
                              where);
            std::string target(PATH_MAX, '\0');
            const ssize_t length = fd.IsOpen() ? ::readlinkat(fd.Get(), "", target.data(), target.size())
                                               : ::readlinkat(here_->fd.Get(), name.c_str(), target.data(), target.size());
            if (length < 0 || static_cast<std::size_t>(length) >= target.size() || ++links > kMaxLinks)
                return Failed(length < 0 ? errno : ELOOP, where);
            target.resize(static_cast<std::size_t>(length));
            lastIsLink = lastIsLink || last;
            const std::deque<std::string> inLink = NamesOf(target);
            names.insert(names.begin(), inLink.begin(), inLink.end());
            if (target.front() == '/')
                if (std::optional<FileCheck> refusal = EnterRoot("/"))
                    return Result(std::move(*refusal), "/");
            continue;
        }
        if (last)
            return request_.want == Want::Folder ? AtFolder(std::move(fd), info, where, created == where)
                                                 : AtObject(std::move(fd), info, where);
        if (!S_ISDIR(info.st_mode)) {
            if (!Trusted(info.st_uid))
                return Result(Refused(where + ": " + KindOf(info.st_mode) + " of another account (uid " +
                                      std::to_string(info.st_uid) + ") where a folder should be"),
                              where);
            return Failed(ENOTDIR, where);
        }
        if (std::optional<FileCheck> refusal = Enter(std::move(fd), info, where))
            return Result(std::move(*refusal), where);
    }
}

// The folder the path names, for Want::Folder.
Judged Walk::AtFolder(Descriptor fd, const struct stat& info, const std::string& where, bool created)
{
    Judged judged = Result(FileCheck{FileStanding::Folder, where}, where);
    judged.info = info;
    judged.created = created;
    if (!S_ISDIR(info.st_mode)) {
        judged.error = ENOTDIR;
        judged.check = Trusted(info.st_uid) ? FromError(ENOTDIR, where)
                                            : Refused(where + ": " + KindOf(info.st_mode) + " of another account (uid " +
                                                      std::to_string(info.st_uid) + ")");
        return judged;
    }
    JudgedFolder folder{std::move(fd), info, std::nullopt};
    if (std::optional<FileCheck> refusal = FolderRefusal(folder, where, request_.ownFolder)) {
        judged.check = std::move(*refusal);
        return judged;
    }
    if (request_.holdFolder)
        judged.object = std::move(folder.fd);
    else
        Stand(std::move(folder), where);
    return judged;
}

// Something stands at the path's last name: a plain file of a trusted
// owner is what every want but Folder needs.
Judged Walk::AtObject(Descriptor fd, const struct stat& info, const std::string& where)
{
    Judged judged = Result(FileCheck{FileStanding::PlainFile, where}, where);
    judged.info = info;
    if (!S_ISREG(info.st_mode))
        judged.check = FileCheck{FileStanding::NotAPlainFile, where + ": " + KindOf(info.st_mode)};
    else if (!Trusted(info.st_uid))
        judged.check = Refused(where + ": a file of another account (uid " + std::to_string(info.st_uid) + ")");
    else if (request_.ownFolder && judged_.OthersMayWrite(*here_))
        judged.check = Refused(FolderOthersMayChange(where_, here_->info) +
                               ", where the file would be created again and renamed");
    if (!judged.check.IsPlainFile())
        return judged;
    fd.Reset();
    return OpenAsWanted(std::move(judged), where.substr(where.rfind('/') + 1));
}

// Nothing at the path's last name, in the folder the walk stands in: made
// there when wanted, and then looked at as if found.
Judged Walk::AtNothing(const std::string& name, const std::string& where, bool throughLink)
{
    const FileCheck absent = throughLink ? FileCheck{FileStanding::DanglingLink,
                                                     where + ": " + std::strerror(ENOENT) + " (a link points there)"}
                                         : FromError(ENOENT, where);
    const Want want = request_.want;
    if (request_.create == Create::Nothing || (want != Want::Rewrite && want != Want::Append && want != Want::Claim))
        return Result(absent, where);
    if (request_.ownFolder && judged_.OthersMayWrite(*here_))
        return Result(Refused(FolderOthersMayChange(where_, here_->info) +
                              ", where the file would be created again and renamed"),
                      where);
    const int access = want == Want::Append ? O_WRONLY | O_APPEND : O_WRONLY;
    Descriptor fd(OpenAt(here_->fd.Get(), name.c_str(), access | O_CREAT | O_EXCL | kIoFlags, 0666));
    if (!fd.IsOpen()) {
        const int error = errno;
        if (error == EEXIST && !retried_) {
            // Made meanwhile (by the user, or another account where the
            // folder's sticky bit lets it add names): judged as found.
            retried_ = true;
            Descriptor again(OpenAt(here_->fd.Get(), name.c_str(), kLookFlags));
            struct stat info {};
            if (again.IsOpen() && ::fstat(again.Get(), &info) == 0)
                return AtObject(std::move(again), info, where);
        }
        return Failed(error, where);
    }
    Judged judged = Result(FileCheck{FileStanding::PlainFile, where + " (created)"}, where);
    judged.created = true;
    if (::fstat(fd.Get(), &judged.info) != 0) {
        judged.check = FromError(errno, where);
        return judged;
    }
    if (want != Want::Claim)
        judged.object = std::move(fd);
    return judged;
}

// The plain file judged, opened for what is wanted in the folder the walk
// stands in, and the very file judged.
Judged Walk::OpenAsWanted(Judged judged, const std::string& name)
{
    const Opening opening = OpeningFor(request_.want);
    if (opening == Opening::Nothing)
        return judged;
    const int access = opening == Opening::Reading   ? O_RDONLY
                       : opening == Opening::Writing ? O_WRONLY
                                                     : O_WRONLY | O_APPEND;
    Descriptor fd(OpenAt(here_->fd.Get(), name.c_str(), access | kIoFlags));
    struct stat info {};
    if (!fd.IsOpen()) {
        judged.error = errno;
        judged.check = FromError(judged.error, judged.where);
        return judged;
    }
    if (::fstat(fd.Get(), &info) != 0 || !SameObject(info, judged.info)) {
        judged.check = FileCheck{FileStanding::OtherError, judged.where + ": changed while it was opened"};
        return judged;
    }
    judged.info = info;
    // Code runs as the user: a library whose bytes another account may
    // change is as good as one it put there.
    if (request_.want == Want::Load && judged_.OthersMayWrite(fd.Get(), info)) {
        judged.check = Refused(judged.where + ": a file another account may change (owner uid " +
                               std::to_string(info.st_uid) + ", mode " + OctalMode(info.st_mode) + ")");
        return judged;
    }
    // In a folder others may add names to (a sticky one), a second name
    // of the user's file may be one another account made there, choosing
    // which of the user's files runs. Elsewhere nobody else can have made
    // the name the walk went by.
    if (request_.want == Want::Load && info.st_nlink > 1 && judged_.OthersMayWrite(*here_)) {
        judged.check = Refused(judged.where + ": a file with " + std::to_string(info.st_nlink) +
                               " names, in a folder others may add names to");
        return judged;
    }
    judged.object = std::move(fd);
    return judged;
}

} // namespace

Judged OpenJudged(const std::string& osPath, const JudgedRequest& request)
{
    if (osPath.empty()) {
        Judged nothing;
        nothing.check = FromError(ENOENT, osPath);
        nothing.error = ENOENT;
        return nothing;
    }
    JudgedFolders* start = JudgedFolders::OfTheStart();
    std::optional<JudgedFolders> own;
    if (start == nullptr)
        start = &own.emplace();
    return Walk(*start, request).Run(osPath);
}

void ForgetJudgedFolders()
{
    if (JudgedFolders* start = JudgedFolders::OfTheStart())
        start->ForgetFolders();
}

} // namespace platform::posix
