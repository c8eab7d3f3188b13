#include "platform/OwnModule.h"

#include <windows.h>

#include <cstring>
#include <optional>
#include <vector>

#include "platform/AsciiCase.h"
#include "platform/Trace.h"
#include "platform/Utf.h"
#include "platform/win32/LoaderSearch.h"
#include "platform/win32/PeFile.h"
#include "platform/win32/SystemText.h"

namespace platform {

void OwnModuleTraits::Close(ModuleHandle module)
{
    ::FreeLibrary(static_cast<HMODULE>(module));
}

namespace {

#if defined(_WIN64)
constexpr WORD kOwnMachine = IMAGE_FILE_MACHINE_AMD64;
#else
constexpr WORD kOwnMachine = IMAGE_FILE_MACHINE_I386;
#endif

// How many libraries of the module's own folder the search for a missing
// one looks into (liblog4cxx.dll needs libstdc++-6.dll, which needs libgcc
// and libwinpthread): a bound against a folder of libraries that need each
// other round and round.
constexpr std::size_t kDeepestImport = 8;

std::string MachineName(WORD machine)
{
    switch (machine) {
    case IMAGE_FILE_MACHINE_I386:
        return "x86 (32-bit)";
    case IMAGE_FILE_MACHINE_AMD64:
        return "x86-64 (64-bit)";
    case IMAGE_FILE_MACHINE_ARM64:
        return "ARM64";
    default:
        return "machine " + HexCode(machine);
    }
}

// The executable's folder with its closing separator, read as UTF-16, so a
// folder the ANSI code page cannot name comes out right, and at any length.
std::optional<std::wstring> ExecutableFolder(DWORD& error)
{
    std::wstring path(MAX_PATH + 1, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            error = ::GetLastError();
            return std::nullopt;
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        if (path.size() > 32768) {
            error = ERROR_FILENAME_EXCED_RANGE;
            return std::nullopt;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t end = path.find_last_of(L"\\/");
    if (end == std::wstring::npos) {
        error = ERROR_PATH_NOT_FOUND;
        return std::nullopt;
    }
    path.resize(end + 1);
    return path;
}

bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// No system dialog while the module loads, whatever stands at the name (a
// damaged image, a drive with no medium); the thread's own mode comes back
// after. The thread's mode, not the process's: other threads keep theirs.
class QuietErrors {
public:
    QuietErrors()
    {
        set_ = ::SetThreadErrorMode(::GetThreadErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX,
                                    &old_) != FALSE;
    }
    ~QuietErrors()
    {
        if (set_)
            ::SetThreadErrorMode(old_, nullptr);
    }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    DWORD old_ = 0;
    bool set_ = false;
};

struct Loaded {
    HMODULE module;
    DWORD error;
};

// By full path, so the module itself is only ever the one in its folder; its
// own imports from that folder or the system folder only (not the
// executable's folder, which the search flags leave out).
Loaded LoadByFullPath(const std::wstring& path)
{
    if (win32::LoaderTakesSearchFlags()) {
        const HMODULE module =
            ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
        return {module, module != nullptr ? ERROR_SUCCESS : ::GetLastError()};
    }
    // A system without the search flags (Windows 7 without its loader
    // update) would refuse them. The altered search then looks for the module's
    // imports in its own folder first, then in the system folders and the
    // Windows folder, and then in the folders on PATH (the current folder
    // is out after SetDllDirectory("")): there a library the module needs
    // that is missing from its folder may still be taken from PATH.
    const HMODULE module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    return {module, module != nullptr ? ERROR_SUCCESS : ::GetLastError()};
}

// The API sets the system resolves by name, without a file of that name.
bool IsApiSet(std::string_view name)
{
    return SameIgnoringAsciiCase(name.substr(0, 7), "api-ms-") || SameIgnoringAsciiCase(name.substr(0, 7), "ext-ms-");
}

bool SamePath(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

struct ImportSearch {
    std::wstring folder; // the module's, with its separator
    std::wstring system;
    std::vector<std::wstring> seen;
};

// The first library in the module's import tree that the load cannot take,
// and why: one neither in the process already, nor in the module's folder,
// nor in the system folder, or one in the module's folder built for another
// machine ("X.dll, which Y.dll needs, is ..."). The libraries of the
// module's folder are searched in turn; the system's are not. Nothing when
// each one is there and of this program's machine.
std::optional<std::string> UnfitImport(const std::wstring& module, ImportSearch& search)
{
    search.seen.push_back(module);
    const std::wstring_view moduleName = std::wstring_view(module).substr(search.folder.size());
    for (const std::string& name : win32::PeFile(module).ImportNames()) {
        const std::wstring wide = Utf8ToUtf16<wchar_t>(name);
        if (IsApiSet(name) || ::GetModuleHandleW(wide.c_str()) != nullptr)
            continue;
        const std::string needed = name + ", which " + Utf16ToUtf8(moduleName) + " needs, is ";
        const std::wstring beside = search.folder + wide;
        if (Exists(beside)) {
            const std::optional<WORD> machine = win32::PeFile(beside).Machine();
            if (machine && *machine != kOwnMachine)
                return needed + "built for " + MachineName(*machine);
            bool seen = false;
            for (const std::wstring& earlier : search.seen)
                seen = seen || SamePath(earlier, beside);
            if (!seen && search.seen.size() < kDeepestImport)
                if (std::optional<std::string> unfit = UnfitImport(beside, search))
                    return unfit;
            continue;
        }
        if (!Exists(search.system + wide))
            return needed + "in neither the module's folder nor the system folder";
    }
    return std::nullopt;
}

// The file version of the module's version block ("1.2.3.4"), read from its
// resources through kernel32 alone: version.dll is no known library of the
// system, so the executable does not import it.
std::string FileVersion(HMODULE module)
{
    const HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), MAKEINTRESOURCEW(16)); // RT_VERSION
    if (found == nullptr)
        return {};
    const DWORD size = ::SizeofResource(module, found);
    const HGLOBAL loaded = ::LoadResource(module, found);
    const auto* bytes = static_cast<const unsigned char*>(loaded != nullptr ? ::LockResource(loaded) : nullptr);
    // VS_VERSIONINFO: its length, the fixed part's length and its type
    // (three WORDs), the key L"VS_VERSION_INFO" with its terminator, then
    // the fixed part on the next 32-bit boundary.
    constexpr wchar_t kKey[] = L"VS_VERSION_INFO";
    constexpr std::size_t kFixedAt = (6 + sizeof kKey + 3) / 4 * 4;
    VS_FIXEDFILEINFO fixed{};
    WORD fixedLength = 0;
    if (bytes == nullptr || size < kFixedAt + sizeof fixed)
        return {};
    std::memcpy(&fixedLength, bytes + 2, sizeof fixedLength);
    std::memcpy(&fixed, bytes + kFixedAt, sizeof fixed);
    if (std::memcmp(bytes + 6, kKey, sizeof kKey) != 0 || fixedLength < sizeof fixed ||
        fixed.dwSignature != 0xFEEF04BD)
        return {};
    return std::to_string(HIWORD(fixed.dwFileVersionMS)) + '.' + std::to_string(LOWORD(fixed.dwFileVersionMS)) + '.' +
           std::to_string(HIWORD(fixed.dwFileVersionLS)) + '.' + std::to_string(LOWORD(fixed.dwFileVersionLS));
}

OwnModule Refused(ModuleReport report, ModuleFault fault, DWORD error, const std::string& what)
{
    report.fault = fault;
    report.error = error;
    report.cause = what + " (" + win32::ErrorWithText(error) + ")";
    return OwnModule(std::move(report), nullptr, nullptr);
}

// Why the system refused to load the module at path; unfitImport is what
// UnfitImport found, if it was asked.
OwnModule RefusedLoad(ModuleReport report, const std::wstring& path, DWORD error,
                      const std::optional<std::string>& unfitImport)
{
    const std::string shown = report.path;
    switch (error) {
    case ERROR_MOD_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        if (!Exists(path))
            return Refused(std::move(report), ModuleFault::Missing, error, shown + ": no such file");
        return Refused(std::move(report), ModuleFault::DependencyMissing, error,
                       shown + ": " + unfitImport.value_or("a library it needs is missing"));
    case ERROR_BAD_EXE_FORMAT: {
        const std::optional<WORD> machine = win32::PeFile(path).Machine();
        if (machine && *machine != kOwnMachine)
            return Refused(std::move(report), ModuleFault::NotLoadable, error,
                           shown + ": built for " + MachineName(*machine) + ", this program is " +
                               MachineName(kOwnMachine));
        return Refused(std::move(report), ModuleFault::NotLoadable, error,
                       shown + ": " +
                           unfitImport.value_or("it or a library it needs is not a whole module (cut short or "
                                                "damaged)"));
    }
    case ERROR_PROC_NOT_FOUND:
        return Refused(std::move(report), ModuleFault::NotLoadable, error,
                       shown + ": a library it needs lacks a function it imports");
    default:
        return Refused(std::move(report), ModuleFault::NotLoadable, error, shown + ": not loaded");
    }
}

} // namespace

OwnModule LoadOwnModule(std::string_view folder, std::string_view file, const char* entry)
{
    ModuleReport report;
    report.name = std::string(file);
    for (const std::string_view name : {folder, file})
        if (!IsPlainModuleName(name))
            return Refused(std::move(report), ModuleFault::NotAPlainName, ERROR_INVALID_NAME,
                           "\"" + std::string(name) + "\" is not a plain file name");
    DWORD error = ERROR_SUCCESS;
    const std::optional<std::wstring> programFolder = ExecutableFolder(error);
    if (!programFolder)
        return Refused(std::move(report), ModuleFault::NoFolder, error, "the executable's folder cannot be named");
    const std::wstring moduleFolder = *programFolder + Utf8ToUtf16<wchar_t>(folder) + L'\\';
    const std::wstring path = moduleFolder + Utf8ToUtf16<wchar_t>(file);
    report.path = Utf16ToUtf8(std::wstring_view(path));

    // Not from the current folder, neither the imports on a system without
    // the search flags nor any library loaded later. (Wine 8 ignores this.)
    ::SetDllDirectoryW(L"");
    Loaded loaded{};
    std::optional<std::string> unfitImport;
    {
        const QuietErrors quiet;
        loaded = LoadByFullPath(path);
        // The system names no library when one the module needs is missing
        // or of the other word size: they are looked for here.
        if ((loaded.error == ERROR_MOD_NOT_FOUND || loaded.error == ERROR_BAD_EXE_FORMAT) && Exists(path)) {
            ImportSearch search{moduleFolder, win32::SystemFolder(), {}};
            unfitImport = UnfitImport(path, search);
        }
    }
    if (loaded.module == nullptr)
        return RefusedLoad(std::move(report), path, loaded.error, unfitImport);

    UniqueHandle<OwnModuleTraits> module(loaded.module);
    const FARPROC found = entry != nullptr ? ::GetProcAddress(loaded.module, entry) : nullptr;
    if (found == nullptr) {
        const DWORD missing = entry != nullptr ? ::GetLastError() : ERROR_INVALID_PARAMETER;
        report.version = FileVersion(loaded.module);
        // The version says which build it is: an older one, most likely.
        const std::string what = report.path + (report.version.empty() ? "" : ", version " + report.version) +
                                 ": lacks the entry " + (entry != nullptr ? entry : "(none named)");
        return Refused(std::move(report), ModuleFault::EntryMissing, missing, what);
    }
    // Only the trace shows it: a start without the trace reads no resources.
    if (TraceIsOn())
        report.version = FileVersion(loaded.module);
    report.fault = ModuleFault::None;
    return OwnModule(std::move(report), module.Release(), reinterpret_cast<ProcAddress>(found));
}

ModuleReport LoadedModuleReport(std::string_view file)
{
    ModuleReport report;
    report.name = std::string(file);
    const HMODULE module = IsPlainModuleName(file) ? ::GetModuleHandleW(Utf8ToUtf16<wchar_t>(file).c_str()) : nullptr;
    if (module == nullptr) {
        report.fault = ModuleFault::Missing;
        report.error = ::GetLastError();
        report.cause = "no module of that name is loaded (" + win32::ErrorWithText(report.error) + ")";
        return report;
    }
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    report.fault = ModuleFault::None;
    report.path = Utf16ToUtf8(std::wstring_view(path));
    report.version = FileVersion(module);
    return report;
}

} // namespace platform
