// The Windows executable started as its own process, in the user's
// Documents folder (the prefix's, under Wine): the fixture of the
// bootstrap's Windows start tests.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <shlobj.h>
#include <string>
#include <vector>
#include <windows.h>

#include "e2e/Launch.h"
#include "logging/LogFolderWords.h"
#include "logging/win32/LoggingModules.h"
#include "support/TestEnvironment.h"
#include "support/WineUnix.h"

namespace loggingtest {

namespace fs = std::filesystem;

inline constexpr wchar_t kShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

inline fs::path DefaultDocuments()
{
    wchar_t documents[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents)))
        return {};
    return documents;
}

// Points the user's Documents folder elsewhere for as long as it lives, the
// way a user who moved the folder has it, and puts the old setting back.
class MovedDocuments {
public:
    explicit MovedDocuments(const fs::path& folder)
    {
        RegCreateKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_,
                        nullptr);
        wchar_t old[1024];
        DWORD size = sizeof old;
        DWORD type = 0;
        if (RegQueryValueExW(key_, L"Personal", nullptr, &type, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS)
            old_.emplace(old, size / sizeof(wchar_t));
        oldType_ = type;
        Set(folder.wstring(), REG_EXPAND_SZ);
    }
    ~MovedDocuments()
    {
        if (old_)
            RegSetValueExW(key_, L"Personal", 0, oldType_, reinterpret_cast<const BYTE*>(old_->data()),
                           static_cast<DWORD>(old_->size() * sizeof(wchar_t)));
        else
            RegDeleteValueW(key_, L"Personal");
        RegCloseKey(key_);
    }
    MovedDocuments(const MovedDocuments&) = delete;
    MovedDocuments& operator=(const MovedDocuments&) = delete;

private:
    void Set(const std::wstring& value, DWORD type)
    {
        RegSetValueExW(key_, L"Personal", 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
    HKEY key_ = nullptr;
    std::optional<std::wstring> old_;
    DWORD oldType_ = REG_EXPAND_SZ;
};

// The test's own access to paths of any length: the C++ library keeps to
// 260 characters here, the system's wide calls do not with this prefix.
inline std::wstring Long(const fs::path& path)
{
    return L"\\\\?\\" + path.wstring();
}

inline void MakeFolders(const fs::path& path)
{
    const std::wstring text = path.wstring();
    for (std::size_t end = 3; end <= text.size(); ++end)
        if (end == text.size() || text[end] == L'\\')
            CreateDirectoryW(Long(text.substr(0, end)).c_str(), nullptr);
}

inline std::string ReadLong(const fs::path& path)
{
    const HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    std::string content;
    if (file == INVALID_HANDLE_VALUE)
        return content;
    char buffer[4096];
    for (DWORD got = 0; ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0;)
        content.append(buffer, got);
    CloseHandle(file);
    return content;
}

// Everything below a folder, as paths relative to it.
inline void CollectBelow(const fs::path& folder, const std::wstring& prefix, std::vector<std::wstring>& entries)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((Long(folder) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        entries.push_back(prefix + name);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CollectBelow(folder / name, prefix + name + L"\\", entries);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

inline std::vector<fs::path> Below(const fs::path& folder)
{
    std::vector<std::wstring> entries;
    CollectBelow(folder, L"", entries);
    return {entries.begin(), entries.end()};
}

// What a program wrote to the debug output (OutputDebugString) from its
// start to its end, run as a debuggee; its exit code once it ended.
struct DebugOutput {
    std::vector<std::string> lines; // UTF-8, each as the program gave it
    bool ended = false;
    DWORD exitCode = 0;
};

inline std::string DebugString(HANDLE process, const OUTPUT_DEBUG_STRING_INFO& info)
{
    const std::size_t unit = info.fUnicode ? sizeof(wchar_t) : 1;
    std::string bytes(info.nDebugStringLength * unit, '\0');
    SIZE_T read = 0;
    if (!ReadProcessMemory(process, info.lpDebugStringData, bytes.data(), bytes.size(), &read))
        return "(unreadable)";
    std::wstring text;
    if (info.fUnicode) {
        text.assign(reinterpret_cast<const wchar_t*>(bytes.data()), read / sizeof(wchar_t));
    } else {
        text.resize(read);
        text.resize(static_cast<std::size_t>(
            MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(read), text.data(), static_cast<int>(read))));
    }
    if (!text.empty() && text.back() == L'\0')
        text.pop_back();
    const std::u8string utf8 = fs::path(text).u8string();
    return std::string(utf8.begin(), utf8.end());
}

inline DebugOutput RunUnderDebugger(const fs::path& program, const std::wstring& arguments, const fs::path& folder)
{
    DebugOutput output;
    std::wstring line = L"\"" + program.wstring() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr,
                        folder.wstring().c_str(), &startup, &process)) {
        ADD_FAILURE() << "could not start " << program << ": error " << GetLastError();
        return output;
    }
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         !output.ended && std::chrono::steady_clock::now() < end;) {
        DEBUG_EVENT event{};
        if (!WaitForDebugEvent(&event, 1000))
            continue;
        DWORD status = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
            if (event.u.CreateProcessInfo.hFile != nullptr)
                CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            if (event.u.LoadDll.hFile != nullptr)
                CloseHandle(event.u.LoadDll.hFile);
            break;
        case EXCEPTION_DEBUG_EVENT:
            // The system's breakpoint at the start is the debugger's; any
            // other exception is the program's own to handle.
            if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
                status = DBG_EXCEPTION_NOT_HANDLED;
            break;
        case OUTPUT_DEBUG_STRING_EVENT:
            output.lines.push_back(DebugString(process.hProcess, event.u.DebugString));
            break;
        case EXIT_PROCESS_DEBUG_EVENT:
            output.exitCode = event.u.ExitProcess.dwExitCode;
            output.ended = true;
            break;
        default:
            break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    }
    if (!output.ended)
        TerminateProcess(process.hProcess, 1); // ends with this debugger too
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return output;
}

inline DWORD TypeOfFileAt(const fs::path& path)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FILE_TYPE_UNKNOWN;
    const DWORD type = GetFileType(file);
    CloseHandle(file);
    return type;
}

// Members are public: the shared cases' rows reach them (StartFixtureInterface.h).
class WindowsBootstrap : public ::testing::Test, public LogFolderWords<WindowsBootstrap> {
public:
    void SetUp() override
    {
        documents = DefaultDocuments();
        ASSERT_FALSE(documents.empty());
        logFolder = documents / "Kestova" / "SystemLog";
        Clear();
        startedProgram = InstallWithLogging(scratch.Path() / "installed");
        testsupport::SetVariable("KESTOVA_APPRUN_OUTPUT", report.string());
    }
    // What Unix made is removed the same way: a FIFO is not for the
    // Windows calls of the clean-up.
    void TearDown() override
    {
        for (const fs::path& path : madeWithUnix)
            testsupport::RunUnixOn("rm -f {}", path);
        testsupport::SetVariable("KESTOVA_APPRUN_OUTPUT", "");
        Clear();
    }

    // What earlier starts and tests left in the default log folder.
    void Clear() const
    {
        std::error_code ignored;
        for (const char* name : {"KestovaLink.ini", "KDefault.ini", "kdefault.ini", "KestovaLink"})
            fs::remove_all(logFolder / name, ignored);
        if (fs::is_regular_file(logFolder, ignored))
            fs::remove(logFolder, ignored);
    }

    // A start of the program (by default the installed copy whose
    // component logs) as the tests make it.
    e2e::LaunchRequest Request(const fs::path& program) const
    {
        e2e::LaunchRequest request;
        request.program = program;
        request.arguments = {"--exit=" + std::to_string(kRunResult)};
        request.workingFolder = scratch.Path();
        return request;
    }
    e2e::LaunchRequest Request() const { return Request(startedProgram); }
    e2e::LaunchResult Start(const fs::path& program) const { return e2e::Launch(Request(program)); }
    e2e::LaunchResult Start() const { return Start(startedProgram); }

    fs::path TestFolder() const { return scratch.Path(); }

    void ExpectRunReached(const e2e::LaunchResult& result) const
    {
        EXPECT_EQ(result.exitCode, kRunResult);
        EXPECT_TRUE(fs::exists(report));
        std::error_code ignored;
        fs::remove(report, ignored);
    }

    // What the cases both targets share need of the target (the POSIX side
    // is StartFixture.h).
    static std::string ProgramFileName() { return "KestovaLink.exe"; }
    // The system starts no program from a path of 260 bytes or more, so the
    // module path the bootstrap reads always fits its buffer here.
    static constexpr bool kStartsFromLongPaths = false;
    static constexpr unsigned kRunResult = 2;  // what Run returns in the tests' starts (--exit=N)
    static constexpr char kLineEnd[] = "\r\n"; // the library's line end here
    // Under Wine, with the machine shared, a start that waits on nothing ends
    // well within this.
    static constexpr std::chrono::seconds kStartWithoutWaiting{20};

    // The start runs as the test's own user: nothing to hand over.
    void HandOver() const {}

    // What no Windows call makes is made through Wine's Unix side; skipped
    // where there is none.
    void MakeWithUnix(const std::string& command, const fs::path& path)
    {
        fs::create_directories(path.parent_path());
        if (!testsupport::RunUnixOn(command, path))
            GTEST_SKIP() << "no Unix shell to run " << command << " with";
        madeWithUnix.push_back(path);
    }
    void LinkToDevZero(const fs::path& path) { MakeWithUnix("ln -s /dev/zero {}", path); }
    void MakeFifo(const fs::path& path) { MakeWithUnix("mkfifo {}", path); }
    static void ExpectDeviceLinkKept(const fs::path& path)
    {
        EXPECT_EQ(TypeOfFileAt(path), static_cast<DWORD>(FILE_TYPE_CHAR)) << path;
    }
    // Wine's file calls do not see a FIFO: the Unix side looks (and marks
    // its end only when it is one).
    static void ExpectFifoKept(const fs::path& path)
    {
        EXPECT_TRUE(testsupport::RunUnixOn("test -p {} || exit", path)) << path;
    }

    // A folder below the scratch folder whose full path has exactly the
    // given length.
    fs::path FolderOfLength(std::size_t length) const { return testsupport::FolderOfLength(scratch.Path(), length); }
    static void MakeFolders(const fs::path& folder) { loggingtest::MakeFolders(folder); }
    static std::string ReadAnyLength(const fs::path& path) { return ReadLong(path); }
    static std::vector<fs::path> Below(const fs::path& folder) { return loggingtest::Below(folder); }

    // The user's Documents folder is moved there until the test ends.
    void MoveDocuments(const fs::path& folder) { movedDocuments.emplace(folder); }

    // The program, its component and its manifest copied into a folder, as
    // an installer puts them; gives the program's path. The component is
    // the plain sample, which loads without the logging modules: the rows
    // that install a copy of their own look at what the program's own path
    // makes of the start, not at the log, and the rows on the modules take
    // them away or break them.
    static fs::path InstallCopy(const fs::path& folder)
    {
        loggingtest::MakeFolders(folder);
        for (const char* name : {"KestovaLink.exe", "AppRun.dll", "KestovaSoftware.Kestova.Proxy.manifest"})
            EXPECT_TRUE(CopyFileW(Long(testsupport::ProgramFolder() / name).c_str(), Long(folder / name).c_str(), TRUE))
                << name;
        return folder / "KestovaLink.exe";
    }

    // The same with the logging modules in their subfolder and the
    // component that logs its Run line through the launcher's library (and
    // keeps its logger to the end of the process, as components do): what
    // the fixture's starts start.
    static fs::path InstallWithLogging(const fs::path& folder)
    {
        const fs::path program = InstallCopy(folder);
        AddLoggingModules(folder);
        fs::copy_file(testsupport::ProgramFolder() / "logging-component" / "AppRun.dll", folder / "AppRun.dll",
                      fs::copy_options::overwrite_existing);
        return program;
    }

    // Whether the default log folder was left as it was.
    bool DefaultLogFolderUnused() const { return !fs::exists(logFolder / "KestovaLink.ini"); }

    testsupport::TemporaryFolder scratch;
    fs::path startedProgram;
    fs::path report = scratch.Path() / "run.txt";
    fs::path documents;
    fs::path logFolder;
    std::optional<MovedDocuments> movedDocuments;
    std::vector<fs::path> madeWithUnix;
};

} // namespace loggingtest
