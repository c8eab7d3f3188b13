#include "platform/posix/AccessList.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/xattr.h>

#include "platform/posix/Descriptor.h"

namespace platform::posix {

namespace {

constexpr char kAttribute[] = "system.posix_acl_access";
constexpr std::uint32_t kVersion = 2;
constexpr std::uint16_t kUser = 0x02, kGroupObject = 0x04, kGroup = 0x08, kMask = 0x10;
constexpr std::uint16_t kWrite = 0x02;

std::uint32_t LittleEndian(std::string_view raw, std::size_t offset, std::size_t bytes)
{
    std::uint32_t value = 0;
    for (std::size_t byte = 0; byte < bytes; ++byte)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(raw[offset + byte])) << (8 * byte);
    return value;
}

// The attribute's bytes, through getter (a name or a descriptor), grown to
// the size the system asks for.
template <class Getter>
ssize_t ReadAttribute(std::string& raw, Getter get)
{
    raw.resize(4 + 8 * 32);
    ssize_t size = get(raw.data(), raw.size());
    if (size < 0 && errno == ERANGE) {
        size = get(nullptr, 0);
        if (size > 0) {
            raw.resize(static_cast<std::size_t>(size));
            size = get(raw.data(), raw.size());
        }
    }
    return size;
}

} // namespace

std::optional<std::vector<AccessEntry>> ParseAccessList(std::string_view raw)
{
    if (raw.size() < 4 || (raw.size() - 4) % 8 != 0 || LittleEndian(raw, 0, 4) != kVersion)
        return std::nullopt;
    std::vector<AccessEntry> entries;
    for (std::size_t offset = 4; offset < raw.size(); offset += 8)
        entries.push_back(AccessEntry{static_cast<std::uint16_t>(LittleEndian(raw, offset, 2)),
                                      static_cast<std::uint16_t>(LittleEndian(raw, offset + 2, 2)),
                                      LittleEndian(raw, offset + 4, 4)});
    return entries;
}

bool ListLetsOthersWrite(const struct stat& info, const std::vector<AccessEntry>& list, const Accounts& accounts)
{
    std::uint16_t mask = 07;
    for (const AccessEntry& entry : list)
        if (entry.tag == kMask)
            mask = entry.permissions;
    bool groupWrites = (info.st_mode & S_IWGRP) != 0;
    for (const AccessEntry& entry : list) {
        const bool writes = (entry.permissions & mask & kWrite) != 0;
        if (entry.tag == kGroupObject)
            groupWrites = writes;
        else if (entry.tag == kUser && writes && !accounts.IsTrusted(entry.id))
            return true;
        else if (entry.tag == kGroup && writes && !accounts.IsUsersOwnGroup(entry.id))
            return true;
    }
    return groupWrites && !accounts.IsUsersOwnGroup(info.st_gid);
}

// An O_PATH descriptor through its name under /proc, as the attribute
// calls take none; where /proc is not mounted, through the folder opened
// for reading (only one the user may read).
std::optional<std::vector<AccessEntry>> AccessListReader::Read(int fd, const struct stat& info, bool readable)
{
    if (std::find(withoutLists_.begin(), withoutLists_.end(), info.st_dev) != withoutLists_.end())
        return std::vector<AccessEntry>{};
    std::string raw;
    const auto fromDescriptor = [&raw](int open) {
        return ReadAttribute(raw, [open](char* out, std::size_t room) {
            return ::fgetxattr(open, kAttribute, out, room);
        });
    };
    ssize_t size = -1;
    if (readable) {
        size = fromDescriptor(fd);
    } else {
        const std::string name = "/proc/self/fd/" + std::to_string(fd);
        size = ReadAttribute(raw, [&name](char* out, std::size_t room) {
            return ::getxattr(name.c_str(), kAttribute, out, room);
        });
        if (size < 0 && errno == ENOENT && S_ISDIR(info.st_mode)) {
            const Descriptor folder(::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (!folder.IsOpen())
                return std::nullopt;
            size = fromDescriptor(folder.Get());
        }
    }
    if (size < 0) {
        if (errno == ENOTSUP)
            withoutLists_.push_back(info.st_dev);
        return errno == ENODATA || errno == ENOTSUP ? std::optional(std::vector<AccessEntry>{}) : std::nullopt;
    }
    raw.resize(static_cast<std::size_t>(size));
    return ParseAccessList(raw);
}

bool OthersMayWrite(int fd, const struct stat& info, bool readable, const Accounts& accounts,
                    AccessListReader& lists)
{
    if ((info.st_mode & S_IWOTH) != 0)
        return true;
    if ((info.st_mode & S_IWGRP) == 0)
        return false;
    const std::optional<std::vector<AccessEntry>> list = lists.Read(fd, info, readable);
    return !list || ListLetsOthersWrite(info, *list, accounts);
}

} // namespace platform::posix
