#include "platform/FolderAccess.h"

#include <array>
#include <cstdio>

namespace platform {

namespace {

// Rights as Windows documents them for files and folders.
constexpr std::uint32_t kAddFile = 0x2, kAddSubfolder = 0x4, kDeleteChild = 0x40;
constexpr std::uint32_t kDelete = 0x10000, kWriteDac = 0x40000, kWriteOwner = 0x80000;
constexpr std::uint32_t kGenericRead = 0x80000000, kGenericWrite = 0x40000000, kGenericExecute = 0x20000000,
                        kGenericAll = 0x10000000;
// What the generic rights stand for on a file or folder.
constexpr std::uint32_t kFileGenericRead = 0x120089, kFileGenericWrite = 0x120116, kFileGenericExecute = 0x1200A0,
                        kFileAllAccess = 0x1F01FF;
constexpr std::uint32_t kInheritOnly = 0x8;

constexpr std::string_view kCreatorOwner = "S-1-3-0", kCreatorGroup = "S-1-3-1", kOwnerRights = "S-1-3-4";

std::uint32_t Mapped(std::uint32_t mask)
{
    std::uint32_t rights = mask & 0x0FFFFFFF;
    if ((mask & kGenericRead) != 0)
        rights |= kFileGenericRead;
    if ((mask & kGenericWrite) != 0)
        rights |= kFileGenericWrite;
    if ((mask & kGenericExecute) != 0)
        rights |= kFileGenericExecute;
    if ((mask & kGenericAll) != 0)
        rights |= kFileAllAccess;
    return rights;
}

std::string Hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

} // namespace

FolderJudgement JudgeFolderAccess(const SecurityFacts& facts, std::string_view user)
{
    const std::array<std::string_view, 4> trusted = {user, kAdministratorsAccount, kSystemAccount,
                                                     kTrustedInstallerAccount};
    const auto isTrusted = [&trusted](std::string_view account) {
        for (std::string_view one : trusted)
            if (account == one)
                return true;
        return false;
    };
    if (!isTrusted(facts.owner))
        return {OthersMay::Change, "owned by " + facts.owner};
    if (!facts.hasAccessList)
        return {OthersMay::Change, "no access list: everyone may change it"};
    FolderJudgement judgement;
    for (const AccessRule& rule : facts.rules) {
        // The creator and owner entries stand for the user here (the owner
        // is trusted by now); an inherit-only one is for what is made below.
        if (rule.kind != AccessRule::Kind::Allow || (rule.flags & kInheritOnly) != 0 || isTrusted(rule.account) ||
            rule.account == kCreatorOwner || rule.account == kCreatorGroup || rule.account == kOwnerRights)
            continue;
        const std::uint32_t rights = Mapped(rule.mask);
        if ((rights & (kDelete | kDeleteChild | kWriteDac | kWriteOwner)) != 0)
            return {OthersMay::Change, rule.account + " may remove or rename entries or change the rules (" +
                                           Hex(rule.mask) + ")"};
        if ((rights & (kAddFile | kAddSubfolder)) != 0 && judgement.others == OthersMay::Nothing)
            judgement = {OthersMay::Add, rule.account + " may add entries (" + Hex(rule.mask) + ")"};
    }
    return judgement;
}

} // namespace platform
