#include "platform/win32/FolderSecurity.h"

#include <aclapi.h>
#include <sddl.h>
#include <vector>

#include "platform/UniqueHandle.h"
#include "platform/win32/FileHandle.h"
#include "platform/Utf.h"

namespace platform::win32 {

namespace {

struct TokenTraits {
    using Handle = HANDLE;
    static HANDLE Invalid() { return nullptr; }
    static void Close(HANDLE handle) { CloseHandle(handle); }
};
using Token = UniqueHandle<TokenTraits>;

std::string SidText(PSID sid)
{
    wchar_t* text = nullptr;
    if (sid == nullptr || !ConvertSidToStringSidW(sid, &text))
        return {};
    const LocalMemory owned(text);
    return Utf16ToUtf8(std::wstring_view(text));
}

// The account an entry names, where its type puts it: after the rights in
// the plain and callback forms, after the object types present in the
// object forms.
PSID AccountOf(const ACE_HEADER* header)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(header);
    switch (header->AceType) {
    case ACCESS_ALLOWED_ACE_TYPE:
    case ACCESS_DENIED_ACE_TYPE:
    case ACCESS_ALLOWED_CALLBACK_ACE_TYPE:
    case ACCESS_DENIED_CALLBACK_ACE_TYPE:
        return const_cast<BYTE*>(bytes + sizeof(ACE_HEADER) + sizeof(ACCESS_MASK));
    case ACCESS_ALLOWED_OBJECT_ACE_TYPE:
    case ACCESS_DENIED_OBJECT_ACE_TYPE:
    case ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE:
    case ACCESS_DENIED_CALLBACK_OBJECT_ACE_TYPE: {
        const DWORD flags = *reinterpret_cast<const DWORD*>(bytes + sizeof(ACE_HEADER) + sizeof(ACCESS_MASK));
        std::size_t offset = sizeof(ACE_HEADER) + sizeof(ACCESS_MASK) + sizeof(DWORD);
        if ((flags & ACE_OBJECT_TYPE_PRESENT) != 0)
            offset += sizeof(GUID);
        if ((flags & ACE_INHERITED_OBJECT_TYPE_PRESENT) != 0)
            offset += sizeof(GUID);
        return const_cast<BYTE*>(bytes + offset);
    }
    default:
        return nullptr;
    }
}

AccessRule::Kind KindOf(BYTE type)
{
    switch (type) {
    case ACCESS_ALLOWED_ACE_TYPE:
    case ACCESS_ALLOWED_CALLBACK_ACE_TYPE:
    case ACCESS_ALLOWED_OBJECT_ACE_TYPE:
    case ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE:
        return AccessRule::Kind::Allow;
    case ACCESS_DENIED_ACE_TYPE:
    case ACCESS_DENIED_CALLBACK_ACE_TYPE:
    case ACCESS_DENIED_OBJECT_ACE_TYPE:
    case ACCESS_DENIED_CALLBACK_OBJECT_ACE_TYPE:
        return AccessRule::Kind::Deny;
    default:
        return AccessRule::Kind::Other;
    }
}

std::string ReadUserAccount()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    const Token owned(token);
    union {
        TOKEN_USER user;
        char bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    } buffer{};
    DWORD size = 0;
    return GetTokenInformation(token, TokenUser, &buffer, sizeof buffer, &size) ? SidText(buffer.user.User.Sid)
                                                                                : std::string();
}

} // namespace

const std::string& UserAccount()
{
    static const std::string account = ReadUserAccount();
    return account;
}

// Read into room enough for an ordinary descriptor, so that one call to
// the system serves (asking for the size first would take two).
std::optional<SecurityFacts> SecurityFactsOf(HANDLE object)
{
    constexpr SECURITY_INFORMATION wanted = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    std::vector<BYTE> descriptor(4096);
    DWORD needed = 0;
    while (!GetKernelObjectSecurity(object, wanted, descriptor.data(), static_cast<DWORD>(descriptor.size()), &needed)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= descriptor.size())
            return std::nullopt;
        descriptor.resize(needed);
    }
    return FactsOfDescriptor(descriptor.data());
}

std::optional<SecurityFacts> FactsOfDescriptor(PSECURITY_DESCRIPTOR descriptor)
{
    PSID owner = nullptr;
    PACL list = nullptr;
    BOOL defaulted = FALSE;
    BOOL present = FALSE;
    if (!GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) ||
        !GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted))
        return std::nullopt;
    SecurityFacts facts;
    facts.owner = SidText(owner);
    if (facts.owner.empty())
        return std::nullopt;
    facts.hasAccessList = present && list != nullptr;
    for (DWORD index = 0; list != nullptr && index < list->AceCount; ++index) {
        void* entry = nullptr;
        if (!GetAce(list, index, &entry))
            return std::nullopt;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        AccessRule rule;
        rule.kind = KindOf(header->AceType);
        rule.flags = header->AceFlags;
        if (rule.kind != AccessRule::Kind::Other) {
            rule.mask = *reinterpret_cast<const ACCESS_MASK*>(static_cast<const BYTE*>(entry) + sizeof(ACE_HEADER));
            rule.account = SidText(AccountOf(header));
            if (rule.account.empty())
                return std::nullopt;
        }
        facts.rules.push_back(std::move(rule));
    }
    return facts;
}

PSECURITY_DESCRIPTOR OwnFolderSecurity()
{
    static const LocalMemory security = [] {
        PSECURITY_DESCRIPTOR built = nullptr;
        const std::wstring text = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;" +
                                  Utf8ToUtf16<wchar_t>(UserAccount()) + L")";
        if (UserAccount().empty() ||
            !ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1, &built, nullptr))
            return LocalMemory(nullptr);
        return LocalMemory(built);
    }();
    return security.Get();
}

} // namespace platform::win32
