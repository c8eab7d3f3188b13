#include "platform/win32/JudgedPath.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>
#include <winioctl.h>

#include "platform/LinkTarget.h"
#include "platform/PathNames.h"
#include "platform/Text.h"
#include "platform/Trace.h"
#include "platform/Utf.h"
#include "platform/win32/FolderSecurity.h"
#include "platform/win32/NtFile.h"
#include "platform/win32/SystemText.h"

namespace platform::win32 {

namespace {

// Links followed on one walk before giving up, as the POSIX half does.
constexpr int kMaxLinks = 40;
constexpr DWORD kLookAccess = READ_CONTROL | FILE_READ_ATTRIBUTES;
constexpr DWORD kAllShares = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kShared = FILE_SHARE_READ | FILE_SHARE_WRITE; // what _SH_DENYNO gives

std::string Utf8(std::wstring_view text)
{
    return Utf16ToUtf8(text);
}

std::wstring Joined(const std::wstring& folder, const std::wstring& name)
{
    return folder.back() == L'\\' ? folder + name : folder + L'\\' + name;
}

std::deque<std::wstring> NamesOf(std::wstring_view path)
{
    return platform::NamesOf(path, std::wstring_view(L"\\/"));
}

// The root a full path starts from ("C:\", "\\server\share\", their
// "\\?\" forms, "\\?\Volume{...}\") and the names after it; nothing for a
// device path ("\\.\...") or a form not known.
std::optional<std::pair<std::wstring, std::wstring>> SplitRoot(std::wstring_view full)
{
    const auto afterSeparators = [&full](std::size_t from, int count) {
        for (std::size_t at = from; at < full.size(); ++at)
            if (full[at] == L'\\' && --count == 0)
                return at + 1;
        return full.size();
    };
    std::size_t end = 0;
    if (full.rfind(L"\\\\?\\UNC\\", 0) == 0)
        end = afterSeparators(8, 2);
    else if (full.rfind(L"\\\\?\\", 0) == 0)
        end = afterSeparators(4, 1);
    else if (full.rfind(L"\\\\.\\", 0) == 0)
        return std::nullopt;
    else if (full.rfind(L"\\\\", 0) == 0)
        end = afterSeparators(2, 2);
    else if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\')
        end = 3;
    else
        return std::nullopt;
    std::wstring root(full.substr(0, end));
    if (root.back() != L'\\')
        root += L'\\';
    return std::pair(root, std::wstring(full.substr(end)));
}

std::optional<std::wstring> FullPath(std::wstring_view path)
{
    const std::wstring given(path);
    const DWORD size = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return std::nullopt;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(given.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return std::nullopt;
    full.resize(length);
    return full;
}

// Where a trusted link leads, read from the link itself; nothing (and the
// system's error, if one) when it does not read as a link.
std::optional<LinkTarget> ReadLink(HANDLE link, DWORD& error)
{
    std::vector<std::uint8_t> data(16 * 1024);
    DWORD got = 0;
    if (!DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(), static_cast<DWORD>(data.size()),
                         &got, nullptr)) {
        error = GetLastError();
        return std::nullopt;
    }
    data.resize(got);
    return ParseLinkTarget(data);
}

// Whether an open file is on the volume of one looked at before: asked
// only where a followed open may have left the folder's volume, as the
// question is slow.
bool OnVolumeOf(HANDLE file, const BY_HANDLE_FILE_INFORMATION& before)
{
    BY_HANDLE_FILE_INFORMATION now{};
    return GetFileInformationByHandle(file, &now) && now.dwVolumeSerialNumber == before.dwVolumeSerialNumber;
}

FileCheck Refused(const std::string& why)
{
    return FileCheck{FileStanding::AnotherAccount, why};
}

// How a plain file is opened for what is wanted: shared as _SH_DENYNO
// shares it, and for appending with every share, as starts share a trace.
RelativeOpen OpenFor(Opening opening)
{
    return {opening == Opening::Reading   ? GENERIC_READ
            : opening == Opening::Writing ? GENERIC_WRITE
                                          : FILE_APPEND_DATA,
            opening == Opening::Appending ? kAllShares : kShared, kFileOpen, kNonDirectoryFile, nullptr};
}

bool IsTrusted(const std::string& account)
{
    return account == UserAccount() || account == kAdministratorsAccount || account == kSystemAccount ||
           account == kTrustedInstallerAccount;
}

// A folder judged fit to walk through, held open.
struct Step {
    FileHandle handle{INVALID_HANDLE_VALUE};
    std::wstring where;
    FolderJudgement judgement;
};

// The folders judged, by the path the walk reached them by.
using Steps = std::map<std::wstring, Step>;

// The folders of the open platform::JudgedWalks scope, if one is open.
std::unique_ptr<Steps>& ScopeSteps()
{
    static std::unique_ptr<Steps> steps;
    return steps;
}

class Walk {
public:
    explicit Walk(const JudgedRequest& request)
        : request_(request), steps_(ScopeSteps() ? *ScopeSteps() : ownSteps_)
    {
    }

    Judged Run(std::wstring_view path);

private:
    Judged Result(FileCheck check, const std::wstring& where, DWORD error = 0)
    {
        Judged judged;
        judged.check = std::move(check);
        judged.where = Utf8(where);
        judged.error = error;
        return judged;
    }
    Judged Failed(DWORD error, const std::wstring& where) { return Result(FromError(error, Utf8(where)), where, error); }

    // Why the folder held by handle may not be walked through (or hold the
    // object, as its own folder); nothing when it may.
    std::optional<FileCheck> FolderRefusal(HANDLE handle, const std::wstring& where, bool own, FolderJudgement& judged)
    {
        const std::optional<SecurityFacts> facts = SecurityFactsOf(handle);
        if (!facts)
            return Refused(Utf8(where) + ": a folder whose owner and access list cannot be read");
        judged = JudgeFolderAccess(*facts, UserAccount());
        if (judged.others == OthersMay::Change || (own && judged.others == OthersMay::Add))
            return Refused(Utf8(where) + ": a folder that another account may change (" + judged.why + ")");
        return std::nullopt;
    }

    std::optional<FileCheck> OwnerRefusal(HANDLE handle, const std::wstring& where, const char* what)
    {
        const std::optional<SecurityFacts> facts = SecurityFactsOf(handle);
        if (!facts)
            return Refused(Utf8(where) + ": " + what + " whose owner cannot be read");
        if (!IsTrusted(facts->owner))
            return Refused(Utf8(where) + ": " + what + " of another account (owner " + facts->owner + ")");
        return std::nullopt;
    }

    std::optional<FileCheck> Enter(FileHandle handle, const std::wstring& where)
    {
        Step step{std::move(handle), where, {}};
        if (std::optional<FileCheck> refusal = FolderRefusal(step.handle.Get(), where, false, step.judgement))
            return refusal;
        chain_.push_back(&steps_.insert_or_assign(where, std::move(step)).first->second);
        return std::nullopt;
    }

    // Stands the walk in the folder judged before at where, if it was.
    bool EnterJudged(const std::wstring& where)
    {
        const auto found = steps_.find(where);
        if (found == steps_.end())
            return false;
        chain_.push_back(&found->second);
        return true;
    }

    std::optional<FileCheck> EnterRoot(const std::wstring& root)
    {
        chain_.clear();
        if (EnterJudged(root))
            return std::nullopt;
        FileHandle handle(CreateFileW(root.c_str(), kLookAccess, kAllShares, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!handle.IsOpen())
            return FromError(GetLastError(), Utf8(root));
        return Enter(std::move(handle), root);
    }

    Step& Here() { return *chain_.back(); }

    Judged AtObject(FileHandle handle, const FileFacts& info, const std::wstring& name, const std::wstring& where);
    Judged AtFolder(FileHandle handle, const FileFacts& info, const std::wstring& where, bool created);
    Judged AtNothing(const std::wstring& name, const std::wstring& where, bool throughLink);

    const JudgedRequest& request_;
    Steps ownSteps_; // outside a scope: this walk's alone
    Steps& steps_;
    std::vector<Step*> chain_; // the folders from the root to where the walk stands
    bool retried_ = false;
};

Judged Walk::Run(std::wstring_view path)
{
    const std::optional<std::wstring> full = FullPath(path);
    if (!full)
        return Failed(GetLastError() != 0 ? GetLastError() : ERROR_INVALID_NAME, std::wstring(path));
    std::optional<std::pair<std::wstring, std::wstring>> split = SplitRoot(*full);
    if (!split)
        return Result(FileCheck{FileStanding::NotAPlainFile, Utf8(*full) + ": a device"}, *full);
    std::deque<std::wstring> names = NamesOf(split->second);
    if (std::optional<FileCheck> refusal = EnterRoot(split->first))
        return Result(std::move(*refusal), split->first);
    int links = 0;
    bool lastIsLink = false;
    std::wstring created; // a folder this walk made, looked at once more
    while (true) {
        if (names.empty()) {
            // The path ends at the folder the walk stands in (a root, or one
            // judged by an earlier walk), taken as it was judged.
            if (request_.want != Want::Folder)
                return Result(FileCheck{FileStanding::NotAPlainFile, Utf8(Here().where) + ": a folder"}, Here().where);
            if (request_.ownFolder && Here().judgement.others != OthersMay::Nothing)
                return Result(Refused(Utf8(Here().where) + ": a folder that another account may change (" +
                                      Here().judgement.why + ")"),
                              Here().where);
            Judged judged = Result(FileCheck{FileStanding::Folder, Utf8(Here().where)}, Here().where);
            judged.found = true;
            return judged;
        }
        const std::wstring name = names.front();
        names.pop_front();
        const bool last = names.empty();
        if (name == L".")
            continue;
        if (name == L"..") { // in a link's text, as the system reads it
            if (chain_.size() > 1)
                chain_.pop_back();
            continue;
        }
        const std::wstring where = Joined(Here().where, name);
        if ((!last || request_.want == Want::Folder) && EnterJudged(where)) {
            if (last)
                names.push_back(L"."); // the folder itself, as judged
            continue;
        }
        // Every name is opened first for its attributes and access list
        // alone, as itself: such an open reads no data, so it neither waits
        // on an oplock another account holds nor breaks one. Only what the
        // judgement lets through is then opened for data (AtObject).
        const RelativeOpen look{kLookAccess, kAllShares, kFileOpen, kOpenReparsePoint};
        FileHandle handle(INVALID_HANDLE_VALUE);
        DWORD error = OpenRelative(Here().handle.Get(), name, look, handle);
        if (error != 0) {
            const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
            const bool makeFolder = last ? request_.want == Want::Folder && request_.create != Create::Nothing
                                         : request_.create == Create::Everything;
            if (missing && makeFolder && created != where) {
                // Made in the folder just judged, then looked at as if found.
                FileHandle made(INVALID_HANDLE_VALUE);
                const DWORD failed = OpenRelative(Here().handle.Get(), name,
                                                  {kLookAccess, kAllShares, kFileCreate, kDirectoryFile, OwnFolderSecurity()},
                                                  made);
                if (failed != 0 && failed != ERROR_ALREADY_EXISTS && failed != ERROR_FILE_EXISTS)
                    return Failed(failed, where);
                created = where;
                names.push_front(name);
                continue;
            }
            if (missing && last)
                return AtNothing(name, where, lastIsLink);
            return Failed(error, where);
        }
        // Its attributes and reparse tag; only what the path names needs its
        // identity too. (A name in a folder is no device: relative names are
        // not the Win32 device names.)
        FILE_ATTRIBUTE_TAG_INFO tag{};
        if (!GetFileInformationByHandleEx(handle.Get(), FileAttributeTagInfo, &tag, sizeof tag))
            return Failed(GetLastError(), where);
        if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
            ClassifyReparseTag(tag.ReparseTag) == ReparseKind::NameSurrogate) {
            if (std::optional<FileCheck> refusal = OwnerRefusal(handle.Get(), where, "a link"))
                return Result(std::move(*refusal), where);
            // A library renames and creates the name it is handed again in
            // the folder that holds it, the link's as much as its target's.
            if (last && request_.ownFolder && Here().judgement.others != OthersMay::Nothing)
                return Result(Refused(Utf8(Here().where) + ": a folder that another account may change (" +
                                      Here().judgement.why + "), where the link's name would be created again and renamed"),
                              where);
            if (++links > kMaxLinks)
                return Failed(ERROR_CANT_RESOLVE_FILENAME, where);
            lastIsLink = lastIsLink || last;
            // A name surrogate of a kind not read here (or whose data will
            // not read) leads nobody knows where: refused, not followed as
            // the system would follow it, nor taken for what it stands on.
            DWORD readError = 0;
            const std::optional<LinkTarget> target = ReadLink(handle.Get(), readError);
            if (!target)
                return Result(FileCheck{FileStanding::NotAPlainFile,
                                        Utf8(where) + ": a link of a kind not followed here (reparse tag " +
                                            HexCode(tag.ReparseTag) + ")" +
                                            (readError != 0 ? ": " + SystemText(readError) : std::string())},
                              where, readError);
            std::wstring text(target->text.begin(), target->text.end());
            if (target->from == LinkFrom::OwnRoot) {
                if (text.rfind(L"\\??\\", 0) == 0)
                    text.replace(0, 4, L"\\\\?\\");
                split = SplitRoot(text);
                if (!split)
                    return Result(FileCheck{FileStanding::NotAPlainFile, Utf8(where) + ": a link to a device"},
                                  where);
                if (std::optional<FileCheck> refusal = EnterRoot(split->first))
                    return Result(std::move(*refusal), split->first);
                text = split->second;
            } else if (target->from == LinkFrom::VolumeRoot) {
                chain_.resize(1); // the root of the volume the link is on
            }
            const std::deque<std::wstring> inLink = NamesOf(text);
            names.insert(names.begin(), inLink.begin(), inLink.end());
            continue;
        }
        if (!last) {
            if ((tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                if (std::optional<FileCheck> refusal = OwnerRefusal(handle.Get(), where, "a file where a folder should be"))
                    return Result(std::move(*refusal), where);
                return Failed(ERROR_PATH_NOT_FOUND, where);
            }
            if (std::optional<FileCheck> refusal = Enter(std::move(handle), where))
                return Result(std::move(*refusal), where);
            continue;
        }
        FileFacts info;
        if (const DWORD failed = FactsOf(handle.Get(), info); failed != 0)
            return Failed(failed, where);
        return request_.want == Want::Folder ? AtFolder(std::move(handle), info, where, created == where)
                                             : AtObject(std::move(handle), info, name, where);
    }
}

// The folder the path names, for Want::Folder.
Judged Walk::AtFolder(FileHandle handle, const FileFacts& info, const std::wstring& where, bool created)
{
    Judged judged = Result(FileCheck{FileStanding::Folder, Utf8(where)}, where);
    judged.info = info;
    judged.found = true;
    judged.created = created;
    if ((info.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        judged.error = ERROR_ALREADY_EXISTS;
        judged.check = FromError(ERROR_DIRECTORY, Utf8(where));
        if (std::optional<FileCheck> refusal = OwnerRefusal(handle.Get(), where, "a file"))
            judged.check = std::move(*refusal);
        return judged;
    }
    FolderJudgement folder;
    if (std::optional<FileCheck> refusal = FolderRefusal(handle.Get(), where, request_.ownFolder, folder)) {
        judged.check = std::move(*refusal);
        return judged;
    }
    if (request_.holdFolder)
        judged.object = std::move(handle);
    else
        steps_.insert_or_assign(where, Step{std::move(handle), where, folder});
    return judged;
}

// Something stands at the path's last name: a plain file of a trusted
// owner is what every want but Folder needs, then opened as wanted in the
// folder the walk stands in, and the very file judged.
Judged Walk::AtObject(FileHandle handle, const FileFacts& info, const std::wstring& name, const std::wstring& where)
{
    Judged judged = Result(FileCheck{FileStanding::PlainFile, Utf8(where)}, where);
    judged.info = info;
    judged.found = true;
    if ((info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        judged.check = FileCheck{FileStanding::NotAPlainFile, Utf8(where) + ": a folder"};
        return judged;
    }
    if (std::optional<FileCheck> refusal = OwnerRefusal(handle.Get(), where, "a file")) {
        judged.check = std::move(*refusal);
        return judged;
    }
    if (request_.ownFolder && Here().judgement.others != OthersMay::Nothing) {
        judged.check = Refused(Utf8(Here().where) + ": a folder that another account may change (" +
                               Here().judgement.why + "), where the file would be created again and renamed");
        return judged;
    }
    const Opening opening = OpeningFor(request_.want);
    if (opening == Opening::Nothing)
        return judged;
    RelativeOpen how = OpenFor(opening);
    // A plain file is opened again as itself, so that what is opened is an
    // entry of the folder held, on its volume, whose file number then tells
    // whether it is the file judged (held open meanwhile, so that its
    // number cannot pass to another file). A cloud-storage placeholder is
    // let go first and opened as a program opens it, which fills it in: it
    // is the file judged only on the same volume too.
    const bool placeholder = (info.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    std::optional<BY_HANDLE_FILE_INFORMATION> judgedPlaceholder;
    if (placeholder) {
        BY_HANDLE_FILE_INFORMATION looked{};
        if (GetFileInformationByHandle(handle.Get(), &looked))
            judgedPlaceholder = looked;
        handle.Reset();
    } else {
        how.options |= kOpenReparsePoint;
    }
    FileHandle file(INVALID_HANDLE_VALUE);
    if (const DWORD error = OpenRelative(Here().handle.Get(), name, how, file); error != 0) {
        judged.error = error;
        judged.check = FromError(error, Utf8(where));
        return judged;
    }
    FileFacts opened;
    if (FactsOf(file.Get(), opened) != 0 || opened.index != info.index ||
        (placeholder && !(judgedPlaceholder && OnVolumeOf(file.Get(), *judgedPlaceholder)))) {
        judged.check = FileCheck{FileStanding::OtherError, Utf8(where) + ": changed while it was opened"};
        return judged;
    }
    judged.info = opened;
    judged.object = std::move(file);
    return judged;
}

// Nothing at the path's last name, in the folder the walk stands in: made
// there when wanted, and then looked at as if found.
Judged Walk::AtNothing(const std::wstring& name, const std::wstring& where, bool throughLink)
{
    const FileCheck absent = throughLink ? FileCheck{FileStanding::DanglingLink,
                                                     Utf8(where) + ": " + SystemText(ERROR_FILE_NOT_FOUND) +
                                                         " (a link points there)"}
                                         : FromError(ERROR_FILE_NOT_FOUND, Utf8(where));
    const Want want = request_.want;
    if (request_.create == Create::Nothing || (want != Want::Rewrite && want != Want::Append && want != Want::Claim))
        return Result(absent, where, ERROR_FILE_NOT_FOUND);
    if (request_.ownFolder && Here().judgement.others != OthersMay::Nothing)
        return Result(Refused(Utf8(Here().where) + ": a folder that another account may change (" +
                              Here().judgement.why + "), where the file would be created again and renamed"),
                      where);
    const RelativeOpen how{(want == Want::Append ? FILE_APPEND_DATA : GENERIC_WRITE) | kLookAccess,
                           want == Want::Append ? kAllShares : kShared, kFileCreate, kNonDirectoryFile, nullptr};
    FileHandle file(INVALID_HANDLE_VALUE);
    if (const DWORD error = OpenRelative(Here().handle.Get(), name, how, file); error != 0) {
        if ((error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) && !retried_) {
            // Made meanwhile (by the user, or by another account where the
            // folder lets others add entries): judged as found.
            retried_ = true;
            FileHandle again(INVALID_HANDLE_VALUE);
            FileFacts info;
            if (OpenRelative(Here().handle.Get(), name, {kLookAccess, kAllShares, kFileOpen, kOpenReparsePoint}, again) == 0 &&
                FactsOf(again.Get(), info) == 0)
                return AtObject(std::move(again), info, name, where);
        }
        return Failed(error, where);
    }
    Judged judged = Result(FileCheck{FileStanding::PlainFile, Utf8(where) + " (created)"}, where);
    judged.created = true;
    judged.found = true;
    if (const DWORD failed = FactsOf(file.Get(), judged.info); failed != 0)
        return Failed(failed, where);
    if (want != Want::Claim)
        judged.object = std::move(file);
    return judged;
}

} // namespace

// The path as the trace shows it (UTF-8).
std::string Shown(const std::string& path)
{
    return AnsiToUtf8(path);
}

FileCheck FromError(DWORD error, const std::string& shown)
{
    const std::string text = shown + ": " + SystemText(error);
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
        return FileCheck{FileStanding::Absent, text};
    case ERROR_ACCESS_DENIED:
        return FileCheck{FileStanding::PermissionDenied, text};
    case ERROR_FILENAME_EXCED_RANGE:
        return FileCheck{FileStanding::NameTooLong, text};
    default:
        return FileCheck{FileStanding::OtherError, text};
    }
}

Judged OpenJudged(std::wstring_view path, const JudgedRequest& request)
{
    return Walk(request).Run(path);
}

Judged OpenJudged(const std::string& ansiPath, const JudgedRequest& request)
{
    const std::wstring path = AnsiToWstring(ansiPath);
    if (path.size() >= MAX_PATH) {
        Judged judged;
        judged.error = ERROR_FILENAME_EXCED_RANGE;
        judged.check = FromError(ERROR_FILENAME_EXCED_RANGE, Shown(ansiPath));
        judged.where = Shown(ansiPath);
        return judged;
    }
    return OpenJudged(std::wstring_view(path), request);
}

void ForgetJudgedFolders()
{
    if (ScopeSteps())
        ScopeSteps()->clear();
}

} // namespace platform::win32

namespace platform {

JudgedWalks::JudgedWalks() : outermost_(win32::ScopeSteps() == nullptr)
{
    if (outermost_)
        win32::ScopeSteps() = std::make_unique<win32::Steps>();
}

JudgedWalks::~JudgedWalks()
{
    if (outermost_)
        win32::ScopeSteps().reset();
}

} // namespace platform
