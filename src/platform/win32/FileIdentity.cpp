#include "platform/FileIdentity.h"

#include <aclapi.h>
#include <windows.h>

#include "platform/Text.h"
#include "platform/UniqueHandle.h"
#include "platform/win32/FileHandle.h"
#include "platform/win32/LocalMemory.h"
#include "platform/win32/SystemText.h"

namespace platform {

namespace win32 {

namespace {

struct TokenTraits {
    using Handle = HANDLE;
    static HANDLE Invalid() { return nullptr; }
    static void Close(HANDLE handle) { CloseHandle(handle); }
};
using Token = UniqueHandle<TokenTraits>;

// Whether the user or an administrator owns the link at the name; an
// owner that cannot be read is not trusted.
bool IsTrustedOwnerOfLink(const std::string& path)
{
    const FileHandle object(CreateFileA(path.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!object.IsOpen())
        return false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(object.Get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return false;
    const LocalMemory owned(descriptor);
    if (owner == nullptr)
        return false;
    if (IsWellKnownSid(owner, WinBuiltinAdministratorsSid) ||
        IsWellKnownSid(owner, WinLocalSystemSid))
        return true;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    const Token ownedToken(token);
    union {
        TOKEN_USER user;
        char bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    } buffer{};
    DWORD size = 0;
    return GetTokenInformation(token, TokenUser, &buffer, sizeof buffer, &size) &&
           EqualSid(owner, buffer.user.User.Sid);
}

} // namespace

// The path as the trace shows it (UTF-8).
std::string Shown(const std::string& path)
{
    return AnsiToUtf8(path);
}

FileCheck FromError(DWORD error, const std::string& path)
{
    const std::string text = Shown(path) + ": " + SystemText(error);
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return FileCheck{FileStanding::Absent, text};
    case ERROR_ACCESS_DENIED:
        return FileCheck{FileStanding::PermissionDenied, text};
    case ERROR_FILENAME_EXCED_RANGE:
        return FileCheck{FileStanding::NameTooLong, text};
    default:
        return FileCheck{FileStanding::OtherError, text};
    }
}

// The name itself opened, a reparse point not followed; a name surrogate of
// the user's or an administrator's is followed once, as any program
// follows it, and what it leads to judged.
JudgedFile JudgeFile(const std::string& path)
{
    JudgedFile judged;
    constexpr DWORD kAllShares = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    FileHandle name(CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, kAllShares, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!name.IsOpen()) {
        judged.check = FromError(GetLastError(), path);
        return judged;
    }
    // A device (NUL, a console) has no file information to read.
    if (GetFileType(name.Get()) != FILE_TYPE_DISK) {
        judged.check = FileCheck{FileStanding::NotAPlainFile, Shown(path) + ": a device"};
        return judged;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(name.Get(), &info)) {
        judged.check = FromError(GetLastError(), path);
        return judged;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        FILE_ATTRIBUTE_TAG_INFO tag{};
        if (!GetFileInformationByHandleEx(name.Get(), FileAttributeTagInfo, &tag, sizeof tag)) {
            judged.check = FromError(GetLastError(), path);
            return judged;
        }
        if (ClassifyReparseTag(tag.ReparseTag) == ReparseKind::NameSurrogate) {
            if (!IsTrustedOwnerOfLink(path)) {
                judged.check = FileCheck{FileStanding::AnotherAccount, Shown(path) + ": a link of another account"};
                return judged;
            }
            judged.throughLink = true;
            name = FileHandle(CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, kAllShares, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
            if (!name.IsOpen()) {
                const DWORD error = GetLastError();
                judged.check = FromError(error, path);
                if (judged.check.standing == FileStanding::Absent)
                    judged.check = FileCheck{FileStanding::DanglingLink, Shown(path) + ": " + SystemText(error)};
                return judged;
            }
            if (GetFileType(name.Get()) != FILE_TYPE_DISK) {
                judged.check = FileCheck{FileStanding::NotAPlainFile, Shown(path) + ": a device"};
                return judged;
            }
            if (!GetFileInformationByHandle(name.Get(), &info)) {
                judged.check = FromError(GetLastError(), path);
                return judged;
            }
        }
    }
    judged.info = info;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        judged.check = FileCheck{FileStanding::NotAPlainFile, Shown(path) + ": a folder"};
    else
        judged.check = FileCheck{FileStanding::PlainFile, Shown(path)};
    return judged;
}

} // namespace win32

FileCheck CheckFile(const std::string& path)
{
    return win32::JudgeFile(path).check;
}

FileCheck ClaimFile(const std::string& path)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const win32::JudgedFile judged = win32::JudgeFile(path);
        if (judged.check.standing != FileStanding::Absent && judged.check.standing != FileStanding::DanglingLink)
            return judged.check;
        // CREATE_NEW fails on any name already there, a link made meanwhile included.
        const win32::FileHandle created(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (created.IsOpen())
            return FileCheck{FileStanding::PlainFile, win32::Shown(path) + " (created)"};
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return judged.check;
    }
    return win32::JudgeFile(path).check;
}

std::optional<std::string> PinnedFolderName(const std::string& folder)
{
    return folder; // the separator itself
}

CheckedRead ReadCheckedFile(const std::string& path, std::size_t limit)
{
    CheckedRead result;
    const win32::JudgedFile judged = win32::JudgeFile(path);
    result.check = judged.check;
    if (!judged.check.IsPlainFile())
        return result;
    const win32::FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.IsOpen() || !GetFileInformationByHandle(file.Get(), &info)) {
        result.check = win32::FromError(GetLastError(), path);
        return result;
    }
    if (!win32::IsSameFile(info, judged.info) || GetFileType(file.Get()) != FILE_TYPE_DISK) {
        result.check = FileCheck{FileStanding::OtherError, win32::Shown(path) + ": changed while it was opened"};
        return result;
    }
    if (info.nFileSizeHigh != 0 || info.nFileSizeLow > limit) {
        result.check = FileCheck{FileStanding::TooLarge, win32::Shown(path) + ": over " + std::to_string(limit) + " bytes"};
        return result;
    }
    result.content = win32::ReadBounded(file.Get(), limit);
    if (!result.content)
        result.check = FileCheck{FileStanding::TooLarge, win32::Shown(path) + ": grew past the limit, or a read failed"};
    return result;
}

} // namespace platform
