#include "platform/posix/Accounts.h"

#include <algorithm>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace platform::posix {

namespace {

constexpr std::size_t kEntryBuffer = 16384;

std::optional<UserFacts> ReadUser(uid_t user, gid_t group)
{
    std::vector<char> buffer(kEntryBuffer);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return std::nullopt;
    return UserFacts{user, group, found->pw_name, found->pw_gid};
}

std::optional<GroupFacts> ReadGroup(gid_t group, uid_t user)
{
    std::vector<char> buffer(kEntryBuffer);
    struct group entry {};
    struct group* found = nullptr;
    if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return std::nullopt;
    GroupFacts facts{group, found->gr_name, {}, false};
    for (char** member = found->gr_mem; *member != nullptr; ++member)
        facts.members.emplace_back(*member);
    ::setpwent();
    while (const struct passwd* other = ::getpwent())
        if (other->pw_gid == group && other->pw_uid != user)
            facts.someoneElsesPrimary = true;
    ::endpwent();
    return facts;
}

} // namespace

bool IsPersonalGroup(const GroupFacts& group, const UserFacts& user)
{
    return group.group == user.group && group.name == user.name && user.primary == group.group &&
           !group.someoneElsesPrimary &&
           std::all_of(group.members.begin(), group.members.end(),
                       [&user](const std::string& member) { return member == user.name; });
}

Accounts::Accounts() : user_(::geteuid()), group_(::getegid()) {}

bool Accounts::IsUsersOwnGroup(gid_t group) const
{
    for (const auto& [asked, answer] : answers_)
        if (asked == group)
            return answer;
    // Only the group the process runs with can be the user's own: the
    // databases are not read for any other.
    bool answer = false;
    if (group == group_) {
        const std::optional<UserFacts> user = ReadUser(user_, group_);
        const std::optional<GroupFacts> facts = user ? ReadGroup(group, user_) : std::nullopt;
        answer = facts && IsPersonalGroup(*facts, *user);
    }
    answers_.emplace_back(group, answer);
    return answer;
}

} // namespace platform::posix
