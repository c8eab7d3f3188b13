// Who else may write an object: its mode and its POSIX access list, as the
// kernel keeps the list in the extended attribute "system.posix_acl_access"
// (read without libacl). With a list, the mode's group bits are its mask,
// which bounds every entry but the owner's and others': an object whose
// group bits give no write lets no named user or group write either, and
// its list need not be read.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <vector>

#include "platform/posix/Accounts.h"

namespace platform::posix {

struct AccessEntry {
    std::uint16_t tag;
    std::uint16_t permissions;
    std::uint32_t id;
};

// The entries of the attribute's bytes (a version, then tag, permissions
// and id per entry, little-endian); nothing for bytes of another form.
std::optional<std::vector<AccessEntry>> ParseAccessList(std::string_view raw);

// Whether the list lets an account other than the user or root write an
// object of this mode and group: a named user, a named group that is not
// the user's own, or the owning group when it is not, each through the
// mask. Others' bits are not looked at here.
bool ListLetsOthersWrite(const struct stat& info, const std::vector<AccessEntry>& list, const Accounts& accounts);

// Reads access lists, remembering the file systems that keep none.
class AccessListReader {
public:
    // The list of the object held by fd (an O_PATH descriptor will do, or
    // one open for reading when readable is set), empty when it has none;
    // nothing when it could not be read.
    std::optional<std::vector<AccessEntry>> Read(int fd, const struct stat& info, bool readable);

private:
    std::vector<dev_t> withoutLists_;
};

// Whether another account may write the object (for a folder: create,
// remove or rename its entries), sticky bit or not: others' bits, or the
// group's and the list's as above. A list that cannot be read counts as
// one that lets others write.
bool OthersMayWrite(int fd, const struct stat& info, bool readable, const Accounts& accounts,
                    AccessListReader& lists);

} // namespace platform::posix
