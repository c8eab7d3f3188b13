// The accounts the judged walk trusts: the user it runs as and root. Read
// once for a set of walks (a start), and what the group database says of a
// group read only when a folder that group may write is met.
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace platform::posix {

// What decides whether a group is the user's personal one (Debian's one
// group per user), as the account databases give it.
struct GroupFacts {
    gid_t group = 0;
    std::string name;                 // the group's name
    std::vector<std::string> members; // the names the group lists
    bool someoneElsesPrimary = false; // another account has it as its primary group
};

struct UserFacts {
    uid_t user = 0;
    gid_t group = 0;   // the group the process runs with
    std::string name;  // the user's name
    gid_t primary = 0; // the user's primary group by the account database
};

// A group counts as the user's alone when it is the group the process runs
// with, named as the user, the user's primary group, listing nobody else,
// and nobody else's primary group. A shared group (`users`, a project's)
// lets its members write.
bool IsPersonalGroup(const GroupFacts& group, const UserFacts& user);

class Accounts {
public:
    // The user the process runs as (its effective ids), read now.
    Accounts();

    // The user or root: who may make what the walk follows.
    bool IsTrusted(uid_t owner) const { return owner == user_ || owner == 0; }

    // IsPersonalGroup, with the databases read at the first question about
    // a group and the answer kept for the next.
    bool IsUsersOwnGroup(gid_t group) const;

private:
    uid_t user_;
    gid_t group_;
    mutable std::vector<std::pair<gid_t, bool>> answers_;
};

} // namespace platform::posix
