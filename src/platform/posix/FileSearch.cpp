// Directory search with the results of Windows: the whole listing is read
// at the start, matched with the Windows wildcard rules and walked in a
// fixed order; each entry is described when it is fetched.
#include "platform/FileSearch.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

#include "platform/AnsiCharacters.h"
#include "platform/LastError.h"
#include "platform/Text.h"
#include "platform/posix/Descriptor.h"
#include "platform/posix/JudgedPath.h"
#include "platform/posix/ListingOrder.h"
#include "platform/posix/OsFile.h"
#include "platform/posix/OsPath.h"
#include "platform/posix/OsText.h"
#include "platform/posix/Wildcard.h"

namespace platform {
namespace {

constexpr std::uint32_t kIO_REPARSE_TAG_SYMLINK = 0xA000000C;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDifference = 11644473600;
// The longest system name a listing keeps (a name the system itself could
// not hold), and how far its buffer may grow before entries can no longer
// point into it.
constexpr std::size_t kMaxNameBytes = 0xFFFF;
constexpr std::size_t kMaxListingBytes = 0xFFFFFFFFu - 2 * (kMaxNameBytes + 1);

struct Search {
    explicit Search(std::string systemFolder)
        : folder(std::move(systemFolder)),
          descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
          openError(descriptor.IsOpen() ? 0 : errno)
    {
    }
    std::string folder; // system form, ending in '/'
    // Entries are described relative to it, without building their paths;
    // a folder that may be passed but not read has none, and openError
    // says why (errno).
    posix::Descriptor descriptor;
    int openError;
    // The names one after another, each zero-terminated, so that a listing
    // of many entries costs a few large blocks rather than one string per
    // entry. A system name that is ASCII is its code page 932 name and is
    // not kept twice.
    std::string names;
    std::vector<posix::ListedEntry> entries; // in walk order once sorted
    std::size_t next = 0;

    std::string_view Name(const posix::ListedEntry& entry) const
    {
        return std::string_view(names).substr(entry.name, entry.nameLength);
    }
    const char* OsName(const posix::ListedEntry& entry) const
    {
        return names.c_str() + entry.name + (entry.osNameLength == 0 ? 0 : entry.nameLength + 1u);
    }
    // False when the listing has grown past what an entry can point into.
    bool Add(std::string_view name, std::string_view osName)
    {
        // Such a name fits no record: the entry would be passed over anyway.
        if (name.size() >= sizeof(FindData::cFileName) || osName.size() > kMaxNameBytes)
            return true;
        if (names.size() > kMaxListingBytes)
            return false;
        const auto offset = static_cast<std::uint32_t>(names.size());
        names.append(name).push_back('\0');
        const bool same = osName == name;
        if (!same)
            names.append(osName).push_back('\0');
        entries.push_back(posix::MakeListedEntry(name, offset, static_cast<std::uint16_t>(same ? 0 : osName.size())));
        return true;
    }
};

// Open searches, so that a stale or foreign handle fails instead of crashing.
std::mutex searchesMutex;
std::unordered_set<Search*> searches;

Search* Registered(SearchHandle handle)
{
    std::lock_guard lock(searchesMutex);
    auto* search = static_cast<Search*>(handle);
    return searches.count(search) != 0 ? search : nullptr;
}

FileTime ToFileTime(std::int64_t seconds, std::uint32_t nanoseconds)
{
    // File times cannot go before 1601; such times read as the start.
    std::uint64_t value = 0;
    if (seconds >= -kEpochDifference) {
        const auto since1601 = static_cast<std::uint64_t>(seconds + kEpochDifference);
        value = since1601 * 10000000u + nanoseconds / 100u;
    }
    return {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
}

struct Status {
    bool isDirectory = false;
    bool isLink = false;
    bool ownerMayWrite = true;
    std::uint64_t size = 0;
    FileTime creation{}, access{}, write{};
};

// The entry itself first (to see a link), then what a link points to.
bool ReadStatus(const Search& search, const char* osName, Status& status)
{
    const int at = search.descriptor.Get();
    const std::string whole = at >= 0 ? std::string() : search.folder + osName;
    const char* path = at >= 0 ? osName : whole.c_str();
    const int from = at >= 0 ? at : AT_FDCWD;
    struct statx info {};
    if (statx(from, path, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
        return false;
    if (S_ISLNK(info.stx_mode)) {
        status.isLink = true;
        struct statx target {};
        // A dangling link is described by the link itself.
        if (statx(from, path, 0, STATX_BASIC_STATS | STATX_BTIME, &target) == 0)
            info = target;
    }
    status.isDirectory = S_ISDIR(info.stx_mode);
    status.ownerMayWrite = (info.stx_mode & S_IWUSR) != 0;
    status.size = status.isDirectory ? 0 : info.stx_size;
    // Creation time: the birth time where the file system keeps one, else
    // the last status change, the nearest the system offers.
    const struct statx_timestamp& created =
        (info.stx_mask & STATX_BTIME) != 0 ? info.stx_btime : info.stx_ctime;
    status.creation = ToFileTime(created.tv_sec, created.tv_nsec);
    status.access = ToFileTime(info.stx_atime.tv_sec, info.stx_atime.tv_nsec);
    status.write = ToFileTime(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
    return true;
}

// Fills the record for one entry; false when it has gone since the listing
// (a name that does not fit the record was never listed).
bool Describe(const Search& search, const posix::ListedEntry& entry, FindData* data)
{
    const std::string_view name = search.Name(entry);
    Status status;
    if (!ReadStatus(search, search.OsName(entry), status))
        return false;
    std::memset(data, 0, sizeof *data);
    std::uint32_t attributes = status.isDirectory ? kFILE_ATTRIBUTE_DIRECTORY : kFILE_ATTRIBUTE_ARCHIVE;
    if (!status.isDirectory && !status.ownerMayWrite)
        attributes |= kFILE_ATTRIBUTE_READONLY;
    if (name.size() > 1 && name[0] == '.' && !posix::IsDotName(name))
        attributes |= kFILE_ATTRIBUTE_HIDDEN;
    if (status.isLink) {
        attributes |= kFILE_ATTRIBUTE_REPARSE_POINT;
        data->dwReserved0 = kIO_REPARSE_TAG_SYMLINK;
    }
    data->dwFileAttributes = attributes;
    data->ftCreationTime = status.creation;
    data->ftLastAccessTime = status.access;
    data->ftLastWriteTime = status.write;
    data->nFileSizeHigh = static_cast<std::uint32_t>(status.size >> 32);
    data->nFileSizeLow = static_cast<std::uint32_t>(status.size);
    std::memcpy(data->cFileName, name.data(), name.size() + 1); // the terminator follows it
    return true;
}

// Each fetch asks the system about one entry, and the system's work pushes
// the listing out of the processor's caches: the entries a few fetches
// ahead, and their names, are asked for early so that they are there.
// (Kept in this function: GCC drops a call to a function that does nothing
// but prefetch.)
bool FetchNext(Search& search, FindData* data)
{
    constexpr std::size_t kEntriesAhead = 8, kNamesAhead = 2;
    while (search.next < search.entries.size()) {
        if (search.next + kEntriesAhead < search.entries.size())
            __builtin_prefetch(&search.entries[search.next + kEntriesAhead]);
        if (search.next + kNamesAhead < search.entries.size())
            __builtin_prefetch(search.OsName(search.entries[search.next + kNamesAhead]));
        if (Describe(search, search.entries[search.next++], data))
            return true;
    }
    return false;
}

// The position after the last separator that is not a trail byte (a
// slash: the only separator here).
std::size_t NameStart(std::string_view pattern)
{
    const std::size_t last = FindLastCharacter(pattern, '/');
    return last == std::string_view::npos ? 0 : last + 1;
}

bool HasWildcard(std::string_view name)
{
    return name.find_first_of("*?") != std::string_view::npos;
}

// A folder's size in bytes is near what its names take on most file
// systems (some count less, such as tmpfs's 20 bytes an entry). Room for
// that much is set aside at once, so that a large listing is not copied
// again and again as it grows; the system backs only the part used.
void ReserveForListing(Search& search, int folder)
{
    constexpr std::uint64_t kMostBytes = 4u << 20;
    struct stat status {};
    if (fstat(folder, &status) != 0 || status.st_size <= 0)
        return;
    const std::uint64_t bytes = std::min<std::uint64_t>(static_cast<std::uint64_t>(status.st_size), kMostBytes);
    // Only a hint: a folder that claims a size it does not hold must not
    // fail a search where memory is short.
    try {
        search.names.reserve(bytes);
        search.entries.reserve(bytes / 16);
    } catch (const std::bad_alloc&) {
    }
}

// The matching entries; false with the last error set when the folder
// cannot be read.
bool List(Search& search, const std::string& pattern)
{
    posix::Descriptor copy(search.descriptor.IsOpen() ? dup(search.descriptor.Get()) : -1);
    DIR* folder = copy.IsOpen() ? fdopendir(copy.Get()) : nullptr;
    if (folder == nullptr) {
        SetLastError(posix::ErrorFromErrno(search.descriptor.IsOpen() ? errno : search.openError));
        return false;
    }
    const int descriptor = copy.Release(); // the stream's from here
    std::unique_ptr<DIR, int (*)(DIR*)> closer(folder, closedir);
    ReserveForListing(search, descriptor);
    while (const dirent* entry = readdir(folder)) {
        const std::string_view osName(entry->d_name);
        // ASCII is the same in every charset: no conversion.
        const bool ascii = std::all_of(osName.begin(), osName.end(), [](char c) { return (c & 0x80) == 0; });
        bool added = true;
        if (ascii) {
            if (posix::MatchesWildcard(pattern, osName))
                added = search.Add(osName, osName);
        } else if (const std::string name = posix::AnsiFromOs(osName); posix::MatchesWildcard(pattern, name)) {
            added = search.Add(name, osName);
        }
        if (!added) {
            SetLastError(kERROR_NOT_ENOUGH_MEMORY);
            return false;
        }
    }
    posix::SortInWalkOrder(search.entries, search.names);
    return true;
}

// The last component as Windows reads it: trailing periods and spaces
// dropped, but a pattern with wildcards keeps one final period, which
// matches names without an extension ("*.").
std::string TrimmedName(std::string_view name)
{
    std::size_t end = name.size();
    while (end > 0 && (name[end - 1] == '.' || name[end - 1] == ' '))
        --end;
    std::string trimmed(name.substr(0, end));
    if (HasWildcard(trimmed) && !name.empty() && name.back() == '.')
        trimmed += '.';
    return trimmed;
}

} // namespace

SearchHandle FindFirstFileA(const char* pattern, FindData* data)
{
    if (pattern == nullptr || data == nullptr) {
        SetLastError(kERROR_INVALID_PARAMETER);
        return kINVALID_HANDLE_VALUE;
    }
    if (*pattern == '\0') {
        SetLastError(kERROR_PATH_NOT_FOUND);
        return kINVALID_HANDLE_VALUE;
    }
    // The pattern's folders resolved as Windows resolves them, by the text
    // alone: "x/d/." names d, "x/d/.." names x.
    const std::string full = posix::FullPath(pattern);
    if (full.empty()) {
        SetLastError(kERROR_PATH_NOT_FOUND);
        return kINVALID_HANDLE_VALUE;
    }
    const std::size_t nameStart = NameStart(full);
    const std::string_view given = std::string_view(full).substr(nameStart);
    std::string name = TrimmedName(given);
    // Periods alone name nothing on Windows; a POSIX entry of that name is
    // still reached by its exact name, never by matching.
    const bool exactOnly = name.empty() && !given.empty();
    // A name that ends in a period or a space is a name like any other here
    // (a Documents folder "Docs."): an entry of exactly the name given is
    // the one found; the Windows reading is for names not there as given.
    struct stat exact {};
    const bool givenExists =
        !HasWildcard(given) && name != given &&
        lstat((posix::OsPathFromAnsi(full.substr(0, nameStart)) + posix::OsPathFromAnsi(given)).c_str(), &exact) == 0;
    if (exactOnly || givenExists)
        name = given;
    // A pattern that ends in a separator names no entry.
    if (name.empty()) {
        SetLastError(kERROR_FILE_NOT_FOUND);
        return kINVALID_HANDLE_VALUE;
    }
    auto search = std::make_unique<Search>(posix::OsPathFromAnsi(full.substr(0, nameStart)));

    // A plain name is looked up directly (so a folder that may be passed but
    // not listed still works), and only then without regard to case.
    const std::string osName = posix::OsPathFromAnsi(name);
    struct stat ignored {};
    if (!HasWildcard(name) && lstat((search->folder + osName).c_str(), &ignored) == 0) {
        search->Add(name, osName);
    } else if (exactOnly) {
        SetLastError(kERROR_FILE_NOT_FOUND);
        return kINVALID_HANDLE_VALUE;
    } else if (!List(*search, name)) {
        return kINVALID_HANDLE_VALUE;
    }
    if (!FetchNext(*search, data)) {
        SetLastError(kERROR_FILE_NOT_FOUND);
        return kINVALID_HANDLE_VALUE;
    }
    std::lock_guard lock(searchesMutex);
    searches.insert(search.get());
    return search.release();
}

bool FindNextFileA(SearchHandle handle, FindData* data)
{
    Search* search = Registered(handle);
    if (search == nullptr || data == nullptr) {
        SetLastError(search == nullptr ? kERROR_INVALID_HANDLE : kERROR_INVALID_PARAMETER);
        return false;
    }
    if (!FetchNext(*search, data)) {
        SetLastError(kERROR_NO_MORE_FILES);
        return false;
    }
    return true;
}

bool FindClose(SearchHandle handle)
{
    std::unique_ptr<Search> search;
    {
        std::lock_guard lock(searchesMutex);
        auto* registered = static_cast<Search*>(handle);
        if (searches.erase(registered) == 0) {
            SetLastError(kERROR_INVALID_HANDLE);
            return false;
        }
        search.reset(registered);
    }
    return true;
}

// Created in the folder the judged walk reached (platform/posix/
// JudgedPath.h), never through a link another account put on the way, and
// never open to the group or others, whatever the umask: the folders this
// program makes hold only this user's files.
bool CreateDirectoryA(const char* path)
{
    if (path == nullptr) {
        SetLastError(kERROR_INVALID_PARAMETER);
        return false;
    }
    const posix::Judged judged =
        posix::OpenJudged(posix::OsPathFromAnsi(path), {Want::Folder, Create::Object, false, false});
    if (judged.created)
        return true;
    if (judged.check.standing == FileStanding::Folder || (judged.error == ENOTDIR && judged.info.st_mode != 0))
        SetLastError(kERROR_ALREADY_EXISTS);
    else
        SetLastError(judged.error != 0 ? posix::ErrorFromErrno(judged.error) : kERROR_ACCESS_DENIED);
    return false;
}

} // namespace platform
