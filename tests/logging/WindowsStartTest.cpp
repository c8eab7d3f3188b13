// The bootstrap of the Windows executable: in the user's Documents folder it
// creates the log folder and the program's folder and writes the properties
// file, with backslashes doubled in the log file's name and CR LF line ends;
// whatever stands in its way, the start goes on to Run and what was there
// is left as it was.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <shlobj.h>
#include <windows.h>

#include "e2e/Launch.h"
#include "logging/Obstacles.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

constexpr wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

fs::path DefaultDocuments()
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
std::wstring Long(const fs::path& path)
{
    return L"\\\\?\\" + path.wstring();
}

void MakeFolders(const fs::path& path)
{
    const std::wstring text = path.wstring();
    for (std::size_t end = 3; end <= text.size(); ++end)
        if (end == text.size() || text[end] == L'\\')
            CreateDirectoryW(Long(text.substr(0, end)).c_str(), nullptr);
}

std::string ReadLong(const fs::path& path)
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
void CollectBelow(const fs::path& folder, const std::wstring& prefix, std::vector<std::wstring>& entries)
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

std::vector<std::wstring> Below(const fs::path& folder)
{
    std::vector<std::wstring> entries;
    CollectBelow(folder, L"", entries);
    return entries;
}

class WindowsBootstrap : public ::testing::Test {
protected:
    void SetUp() override
    {
        documents = DefaultDocuments();
        ASSERT_FALSE(documents.empty());
        logFolder = documents / "Kestova" / "SystemLog";
        Clear();
        testsupport::SetVariable("KESTOVA_APPRUN_OUTPUT", report.string());
    }
    void TearDown() override
    {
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

    e2e::LaunchResult Start(const fs::path& program = testsupport::ProgramFolder() / "KestovaLink.exe") const
    {
        e2e::LaunchRequest request;
        request.program = program;
        request.arguments = {"--exit=2"};
        request.workingFolder = scratch.Path();
        return e2e::Launch(request);
    }

    void ExpectRunReached(const e2e::LaunchResult& result) const
    {
        EXPECT_EQ(result.exitCode, 2u);
        EXPECT_TRUE(fs::exists(report));
        std::error_code ignored;
        fs::remove(report, ignored);
    }

    // A folder below the scratch folder whose full path has exactly the
    // given length.
    fs::path FolderOfLength(std::size_t length) const { return testsupport::FolderOfLength(scratch.Path(), length); }

    testsupport::TemporaryFolder scratch;
    fs::path report = scratch.Path() / "run.txt";
    fs::path documents;
    fs::path logFolder;
};

TEST_F(WindowsBootstrap, WritesThePropertiesFileInTheUsersDocuments)
{
    ExpectRunReached(Start());

    EXPECT_TRUE(fs::is_directory(logFolder / "KestovaLink"));
    const std::string text = testsupport::ReadFile(logFolder / "KestovaLink.ini");
    std::string escapedFolder;
    for (char c : logFolder.string() + "\\KestovaLink\\")
        escapedFolder += c == '\\' ? std::string("\\\\") : std::string(1, c);
    const std::regex expected(
        "log4j\\.rootLogger = Info, kAppender\r\n"
        "log4j\\.appender\\.kAppender = org\\.apache\\.log4j\\.RollingFileAppender\r\n"
        "log4j\\.appender\\.kAppender\\.MaxFileSize = 5MB\r\n"
        "log4j\\.appender\\.kAppender\\.MaxBackupIndex = 1\r\n"
        "log4j\\.appender\\.kAppender\\.File = " +
        std::regex_replace(escapedFolder, std::regex(R"([\\.^$|()\[\]{}*+?])"), R"(\$&)") +
        "KestovaLink\\.1\\.0\\.0Log_[0-9]{8}\\.txt\r\n"
        "log4j\\.appender\\.kAppender\\.layout = org\\.apache\\.log4j\\.PatternLayout\r\n"
        "log4j\\.appender\\.kAppender\\.layout\\.ConversionPattern = "
        "%d\\{yyyy-MM-dd HH:mm:ss\\} \\[%5p\\] %f\\(%L\\) %M - %m%n\r\n");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST_F(WindowsBootstrap, JapaneseDocumentsFolderKeepsTheTrailBytesSingle)
{
    // 表 and ソ end in byte 0x5C, which is no backslash there.
    const fs::path moved = scratch.Path() / L"文書表ソ";
    fs::create_directories(moved);
    const MovedDocuments setting(moved);
    ExpectRunReached(Start());

    const fs::path properties = moved / "Kestova" / "SystemLog" / "KestovaLink.ini";
    const std::vector<std::string> lines = testsupport::LinesOf(testsupport::ReadFile(properties));
    ASSERT_EQ(lines.size(), 7u);
    const std::string hyoSo = "\x95\x5C\x83\x5C";
    const std::string folderInLine =
        "\x95\xB6\x8F\x91" + hyoSo + "\\\\Kestova\\\\SystemLog\\\\KestovaLink\\\\KestovaLink.1.0.0Log_";
    EXPECT_NE(lines[4].find("\\\\" + folderInLine), std::string::npos) << lines[4];
    EXPECT_TRUE(fs::is_directory(moved / "Kestova" / "SystemLog" / "KestovaLink"));
    EXPECT_FALSE(fs::exists(logFolder / "KestovaLink.ini"));
}

TEST_F(WindowsBootstrap, MissingDocumentsFolderGivesWayToTheDefaultOne)
{
    // The setting names a folder that is gone (a removed drive, say): it is
    // not created there, and the default Documents folder serves.
    const fs::path gone = scratch.Path() / "gone" / "Documents";
    const MovedDocuments setting(gone);
    ExpectRunReached(Start());
    EXPECT_FALSE(fs::exists(scratch.Path() / "gone"));
    EXPECT_EQ(testsupport::LinesOf(testsupport::ReadFile(logFolder / "KestovaLink.ini")).size(), 7u);
}

TEST_F(WindowsBootstrap, LockedPropertiesFileIsKeptAndTheStartReachesRun)
{
    fs::create_directories(logFolder);
    const fs::path properties = logFolder / "KestovaLink.ini";
    const std::string earlier = "an earlier start's file\r\n";
    std::ofstream(properties, std::ios::binary) << earlier;
    {
        // Open elsewhere without sharing, as an editor or a backup may hold it.
        const HANDLE held = CreateFileW(properties.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        ExpectRunReached(Start());
        CloseHandle(held);
    }
    EXPECT_EQ(testsupport::ReadFile(properties), earlier);
}

TEST_F(WindowsBootstrap, OverrideThatIsAFolderCountsAndNothingIsWritten)
{
    fs::create_directories(logFolder / "KDefault.ini");
    ExpectRunReached(Start());
    EXPECT_FALSE(fs::exists(logFolder / "KestovaLink.ini"));
    EXPECT_FALSE(fs::exists(logFolder / "KestovaLink"));
}

// Processes a test started. Whatever way the test leaves, none outlives it:
// one still running is ended and waited for, so that it cannot write into
// the next test's folders.
class StartedProcesses {
public:
    StartedProcesses() = default;
    ~StartedProcesses()
    {
        for (const HANDLE process : processes_) {
            if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
                TerminateProcess(process, 1);
                WaitForSingleObject(process, 30000);
            }
            CloseHandle(process);
        }
    }
    StartedProcesses(const StartedProcesses&) = delete;
    StartedProcesses& operator=(const StartedProcesses&) = delete;

    // 0 when the process started, else the system's error code.
    DWORD Start(const std::wstring& program, std::wstring line, const fs::path& folder)
    {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            folder.wstring().c_str(), &startup, &process))
            return GetLastError();
        CloseHandle(process.hThread);
        processes_.push_back(process.hProcess);
        return 0;
    }

    const std::vector<HANDLE>& Handles() const { return processes_; }

private:
    std::vector<HANDLE> processes_;
};

TEST_F(WindowsBootstrap, FiftyStartsAtOnceAllFinishAndLeaveACompleteFile)
{
    const std::wstring program = (testsupport::ProgramFolder() / "KestovaLink.exe").wstring();
    StartedProcesses started;
    for (int i = 0; i < 50; ++i) {
        DWORD error = started.Start(program, L"\"" + program + L"\" --exit=9", scratch.Path());
        // With many processes starting at once under load, 64-bit Wine 8 now
        // and then loses a new one before it has finished starting and
        // answers ERROR_INTERNAL_ERROR (2 starts in 3,750 here). That start
        // is made again, twice at most, while the others run, and said.
        for (int again = 0; error == ERROR_INTERNAL_ERROR && again < 2; ++again) {
            std::cerr << "start " << i + 1 << " of 50 failed with error " << error << "; starting it again\n";
            error = started.Start(program, L"\"" + program + L"\" --exit=9", scratch.Path());
        }
        ASSERT_EQ(error, 0u) << "start " << i + 1 << " of 50 failed";
    }
    for (const HANDLE process : started.Handles()) {
        EXPECT_EQ(WaitForSingleObject(process, 120000), WAIT_OBJECT_0);
        DWORD code = 0;
        GetExitCodeProcess(process, &code);
        EXPECT_EQ(code, 9u);
    }
    const std::vector<std::string> lines = testsupport::LinesOf(testsupport::ReadFile(logFolder / "KestovaLink.ini"));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "log4j.rootLogger = Info, kAppender");
    EXPECT_EQ(lines[6].rfind("log4j.appender.kAppender.layout.ConversionPattern = ", 0), 0u);
}

class InTheWay : public WindowsBootstrap, public ::testing::WithParamInterface<loggingtest::Obstacle> {};

TEST_P(InTheWay, StartStillReachesRunAndTheFileIsKept)
{
    const fs::path blocker = loggingtest::PlaceFileInTheWay(logFolder, GetParam());
    ExpectRunReached(Start());
    EXPECT_EQ(testsupport::ReadFile(blocker), loggingtest::kSomeoneElsesFile) << GetParam().what;
    std::error_code ignored;
    fs::remove(blocker, ignored);
}

INSTANTIATE_TEST_SUITE_P(Files, InTheWay, loggingtest::kObstacles);

// Paths at the edge of the 260-byte buffers.
class PathLength : public WindowsBootstrap, public ::testing::WithParamInterface<int> {
protected:
    std::size_t Length() const { return static_cast<std::size_t>(GetParam()); }
    bool Fits() const { return GetParam() < 260; }
};

TEST_P(PathLength, ExecutableStartsOnlyFromAPathThatFits)
{
    // The system starts no program from a path of 260 bytes or more, so the
    // module path the bootstrap reads always fits its buffer here.
    const fs::path folder = FolderOfLength(Length() - 16); // "\KestovaLink.exe"
    MakeFolders(folder);
    const fs::path program = folder / "KestovaLink.exe";
    ASSERT_EQ(program.string().size(), Length());
    for (const char* name : {"KestovaLink.exe", "AppRun.dll", "KestovaSoftware.Kestova.Proxy.manifest"})
        ASSERT_TRUE(CopyFileW(Long(testsupport::ProgramFolder() / name).c_str(), Long(folder / name).c_str(), TRUE));
    const e2e::LaunchResult result = Start(program);
    EXPECT_EQ(result.started, Fits());
    if (Fits())
        ExpectRunReached(result);
    EXPECT_EQ(fs::exists(logFolder / "KestovaLink.ini"), Fits());
}

TEST_P(PathLength, DocumentsFolderThatDoesNotFitGivesWayToTheDefaultOne)
{
    const fs::path moved = FolderOfLength(Length());
    MakeFolders(moved);
    ASSERT_EQ(moved.string().size(), Length());
    const MovedDocuments setting(moved);
    ExpectRunReached(Start());
    // One that fits leaves no room for the files below it.
    EXPECT_EQ(Below(moved), std::vector<std::wstring>{});
    EXPECT_EQ(fs::exists(logFolder / "KestovaLink.ini"), !Fits());
}

TEST_P(PathLength, LogFolderAtTheLimitStillStarts)
{
    const fs::path moved = FolderOfLength(Length() - 18); // "\Kestova\SystemLog"
    fs::create_directories(moved);
    ASSERT_EQ((moved / "Kestova" / "SystemLog").string().size(), Length());
    const MovedDocuments setting(moved);
    ExpectRunReached(Start());
    for (const std::wstring& entry : Below(moved)) {
        if (fs::path(entry).extension() == ".ini") {
            EXPECT_EQ(testsupport::LinesOf(ReadLong(moved / entry)).size(), 7u) << fs::path(entry);
        }
    }
    EXPECT_FALSE(fs::exists(logFolder / "KestovaLink.ini"));
}

INSTANTIATE_TEST_SUITE_P(Limits, PathLength, ::testing::Values(259, 260, 261));

// Wine runs Unix programs as well, and through them these tests put what no
// Windows call makes (a FIFO, a link to a device) in the bootstrap's way. On
// Windows itself the cases that need them are skipped.
std::optional<std::string> UnixPath(const fs::path& path)
{
    using UnixFileName = char*(__cdecl*)(const wchar_t*);
    const auto unixFileName = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* name = unixFileName != nullptr ? unixFileName(path.wstring().c_str()) : nullptr;
    if (name == nullptr)
        return std::nullopt;
    std::string text = name;
    HeapFree(GetProcessHeap(), 0, name);
    return text;
}

// Runs a Unix shell command on the path ("{}" in it) and waits for it to
// end, which Wine does not report: the command marks its end with a file.
bool RunUnixOn(const std::string& command, const fs::path& path)
{
    const std::optional<std::string> unixPath = UnixPath(path);
    if (!unixPath)
        return false;
    const fs::path done = path.string() + ".done";
    std::string script = command;
    script.replace(script.find("{}"), 2, "'" + *unixPath + "'");
    script += "; : > '" + *unixPath + ".done'";
    std::wstring line = L"sh -c \"" + fs::path(script).wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"Z:\\bin\\sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         std::chrono::steady_clock::now() < end; Sleep(20)) {
        if (GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES) {
            DeleteFileW(done.c_str());
            return true;
        }
    }
    return false;
}

DWORD TypeOfFileAt(const fs::path& path)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FILE_TYPE_UNKNOWN;
    const DWORD type = GetFileType(file);
    CloseHandle(file);
    return type;
}

class HostileFiles;

struct HostileCase {
    const char* name;
    void (*arrange)(HostileFiles&);
    void (*check)(const HostileFiles&);
};

void PrintTo(const HostileCase& hostileCase, std::ostream* out)
{
    *out << hostileCase.name;
}

// What stands where the bootstrap reads and writes: the start reaches Run
// before its deadline, writes through no second name, and leaves the files
// of others as they were.
class HostileFiles : public WindowsBootstrap, public ::testing::WithParamInterface<HostileCase> {
public:
    using WindowsBootstrap::logFolder;
    using WindowsBootstrap::scratch;

    fs::path Properties() const { return logFolder / "KestovaLink.ini"; }
    fs::path Override() const { return logFolder / "KDefault.ini"; }

    fs::path PrivateFile()
    {
        const fs::path path = scratch.Path() / "private.txt";
        std::ofstream(path, std::ios::binary) << "private notes\r\n";
        kept.emplace(path, std::string());
        return path;
    }

    void MakeWithUnix(const std::string& command, const fs::path& path)
    {
        fs::create_directories(path.parent_path());
        if (!RunUnixOn(command, path))
            GTEST_SKIP() << "no Unix shell to run " << command << " with";
        made.push_back(path);
    }

    // What Unix made is removed the same way: a FIFO is not for the
    // Windows calls of the clean-up.
    void TearDown() override
    {
        for (const fs::path& path : made)
            RunUnixOn("rm -f {}", path);
        WindowsBootstrap::TearDown();
    }

    void ExpectNothingGenerated() const
    {
        EXPECT_FALSE(fs::exists(Properties()));
        EXPECT_FALSE(fs::exists(logFolder / "KestovaLink"));
    }

    std::map<fs::path, std::string> kept;
    std::vector<fs::path> made;
};

const HostileCase kHostileCases[] = {
    {"UnixLinkToDevZeroAsThePropertiesFile",
     [](HostileFiles& t) { t.MakeWithUnix("ln -s /dev/zero {}", t.Properties()); },
     [](const HostileFiles& t) { EXPECT_EQ(TypeOfFileAt(t.Properties()), static_cast<DWORD>(FILE_TYPE_CHAR)); }},
    {"FifoAsThePropertiesFile",
     [](HostileFiles& t) { t.MakeWithUnix("mkfifo {}", t.Properties()); },
     [](const HostileFiles&) {}},
    {"FifoAsTheOverride",
     [](HostileFiles& t) { t.MakeWithUnix("mkfifo {}", t.Override()); },
     [](const HostileFiles& t) { t.ExpectNothingGenerated(); }},
    {"OverrideOf800kBOfRandomBytes",
     [](HostileFiles& t) {
         fs::create_directories(t.logFolder);
         std::ofstream(t.Override(), std::ios::binary) << loggingtest::RandomBytes(800 * 1000);
         t.kept.emplace(t.Override(), std::string());
     },
     [](const HostileFiles& t) { t.ExpectNothingGenerated(); }},
    {"OverrideInLowerCase",
     [](HostileFiles& t) {
         fs::create_directories(t.logFolder);
         std::ofstream(t.logFolder / "kdefault.ini") << "log4j.rootLogger=Info\n";
     },
     [](const HostileFiles& t) { t.ExpectNothingGenerated(); }},
    {"SecondNameOfAPrivateFileAsThePropertiesFile",
     [](HostileFiles& t) {
         fs::create_directories(t.logFolder);
         ASSERT_TRUE(CreateHardLinkW(t.Properties().c_str(), t.PrivateFile().c_str(), nullptr));
     },
     [](const HostileFiles&) {}},
};

TEST_P(HostileFiles, StartReachesRunAndLeavesOtherFilesAlone)
{
    GetParam().arrange(*this);
    if (IsSkipped())
        return;
    for (auto& [path, bytes] : kept)
        bytes = testsupport::ReadFile(path);
    e2e::LaunchRequest request;
    request.program = testsupport::ProgramFolder() / "KestovaLink.exe";
    request.arguments = {"--exit=2"};
    request.workingFolder = scratch.Path();
    request.deadline = std::chrono::seconds(20);
    const e2e::LaunchResult result = e2e::Launch(request);
    EXPECT_FALSE(result.timedOut);
    ExpectRunReached(result);
    for (const auto& [path, bytes] : kept)
        EXPECT_TRUE(testsupport::ReadFile(path) == bytes) << path << " was changed";
    GetParam().check(*this);
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileFiles, ::testing::ValuesIn(kHostileCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

// The start-up trace of the bootstrap's decisions, to a file whose name
// the ANSI code page cannot hold.
enum class TracedSetup { Nothing, Override, Locked, SecondName };

struct TraceCase {
    const char* name;
    TracedSetup setup;
    std::vector<std::string> lines; // LOG stands for the log folder (UTF-8)
};

class TracedBootstrap : public WindowsBootstrap, public ::testing::WithParamInterface<TraceCase> {};

TEST_P(TracedBootstrap, SaysWhatItChose)
{
    fs::create_directories(logFolder);
    const fs::path properties = logFolder / "KestovaLink.ini";
    HANDLE held = INVALID_HANDLE_VALUE;
    if (GetParam().setup == TracedSetup::Override)
        std::ofstream(logFolder / "KDefault.ini") << "log4j.rootLogger=Info\n";
    if (GetParam().setup == TracedSetup::SecondName) {
        std::ofstream(scratch.Path() / "backup.ini") << "a backup";
        ASSERT_TRUE(CreateHardLinkW(properties.c_str(), (scratch.Path() / "backup.ini").c_str(), nullptr));
    }
    if (GetParam().setup == TracedSetup::Locked) {
        std::ofstream(properties) << "held";
        held = CreateFileW(properties.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
    }
    const fs::path trace = scratch.Path() / u8"追跡 한.log";
    const std::u8string tracePath = trace.u8string();
    testsupport::SetVariable("KESTOVA_TRACE", std::string(tracePath.begin(), tracePath.end()));
    const auto result = Start();
    testsupport::UnsetVariable("KESTOVA_TRACE");
    if (held != INVALID_HANDLE_VALUE)
        CloseHandle(held);
    ExpectRunReached(result);

    const std::string text = testsupport::ReadFile(trace);
    const std::u8string log = logFolder.u8string();
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.rfind("KestovaLink: ", 0), 0u) << line;
        lines.push_back(line.substr(std::min(line.size(), std::string("KestovaLink: ").size())));
    }
    // Each expected line begins a line of the trace (the system's own error
    // text, in the system's language, may follow).
    for (std::string expected : GetParam().lines) {
        for (std::size_t at; (at = expected.find("LOG")) != std::string::npos;)
            expected.replace(at, 3, std::string(log.begin(), log.end()));
        const auto begins = [&expected](const std::string& line) { return line.rfind(expected, 0) == 0; };
        EXPECT_NE(std::find_if(lines.begin(), lines.end(), begins), lines.end()) << expected << "\nin:\n" << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, TracedBootstrap,
    ::testing::Values(
        TraceCase{"Generated", TracedSetup::Nothing,
                  {"log folder: LOG", "override: none", "properties file written: LOG\\KestovaLink.ini",
                   "logging: this build has no logging library; nothing configured", "exit code: 2"}},
        TraceCase{"Override", TracedSetup::Override,
                  {"override found: LOG\\KDefault.ini",
                   "logging: this build has no logging library; nothing configured"}},
        TraceCase{"Locked", TracedSetup::Locked,
                  {"properties file not written: LOG\\KestovaLink.ini: cannot be used (LOG\\KestovaLink.ini: "}},
        TraceCase{"SecondName", TracedSetup::SecondName,
                  {"properties file not written: LOG\\KestovaLink.ini: a file with a second name (a snapshot or "
                   "backup), left alone (LOG\\KestovaLink.ini)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A path of fewer than 260 characters can still take more than 260 bytes in
// code page 932: the module path then comes back cut (under Wine without a
// terminator), and the start goes on without a name rather than read past
// the buffer or take the name of some other program.
TEST_F(WindowsBootstrap, ExecutableWhoseCodePagePathDoesNotFitGoesWithoutAName)
{
    const fs::path folder = scratch.Path() / std::wstring(125, L'\u8868'); // 表, two bytes each
    const fs::path program = folder / "KestovaLink.exe";
    ASSERT_LT(program.wstring().size(), 260u);
    ASSERT_GT(program.wstring().size() + 125, 260u);
    MakeFolders(folder);
    for (const char* name : {"KestovaLink.exe", "AppRun.dll", "KestovaSoftware.Kestova.Proxy.manifest"})
        ASSERT_TRUE(CopyFileW(Long(testsupport::ProgramFolder() / name).c_str(), Long(folder / name).c_str(), TRUE));
    // A Documents folder of its own, so that nothing else's files are met.
    const fs::path moved = scratch.Path() / "docs";
    fs::create_directories(moved);
    const MovedDocuments setting(moved);
    ExpectRunReached(Start(program));
    EXPECT_EQ(Below(moved / "Kestova" / "SystemLog"), std::vector<std::wstring>{L".ini"});
}

} // namespace
