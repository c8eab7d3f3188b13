// Who else may change a Windows folder, judged from its owner and access
// list against the accounts the judged walk trusts: the user, the
// Administrators group, SYSTEM and TrustedInstaller. Pure: the Windows half
// reads the facts from the folder's security descriptor, the tests build
// them from descriptors written as SDDL (platform/Sddl.h), on every target.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One entry of an access list, its account as an "S-1-..." string.
struct AccessRule {
    enum class Kind { Allow, Deny, Other } kind = Kind::Allow;
    std::uint32_t flags = 0; // the ACE header's: inheritance and the like
    std::uint32_t mask = 0;  // the rights, generic ones not yet mapped
    std::string account;
};

struct SecurityFacts {
    std::string owner;            // "S-1-..."
    bool hasAccessList = true;    // false: a null list, which lets everyone do anything
    std::vector<AccessRule> rules; // the list, in its order
};

// What others may do to the folder's entries: nothing, add their own (as
// below a drive root, or a folder others may only write), or also remove,
// rename or replace the user's, or rewrite the folder's rules.
enum class OthersMay { Nothing, Add, Change };

struct FolderJudgement {
    OthersMay others = OthersMay::Nothing;
    std::string why; // for the trace: the account and what it may do
};

// The rules that apply to the folder itself (not only to what it hands
// down), of accounts neither trusted nor standing for the creator or the
// owner; deny rules are not subtracted (a refusal too many at worst).
FolderJudgement JudgeFolderAccess(const SecurityFacts& facts, std::string_view user);

// The well-known accounts this judgement names, as "S-1-..." strings.
inline constexpr std::string_view kAdministratorsAccount = "S-1-5-32-544";
inline constexpr std::string_view kSystemAccount = "S-1-5-18";
inline constexpr std::string_view kTrustedInstallerAccount =
    "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

} // namespace platform
