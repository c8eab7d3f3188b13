// The launcher started as its own process with the real logging library,
// in a home folder of its own: the fixture of the bootstrap's start tests.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "e2e/Launch.h"
#include "logging/LogFolderWords.h"
#include "platform/Text.h"
#include "support/Sanitizer.h"
#include "support/TestEnvironment.h"

namespace loggingtest {

namespace fs = std::filesystem;

inline fs::path U8(const std::string& text)
{
    return fs::path(std::u8string(text.begin(), text.end()));
}

// Everything below a folder, as paths relative to it.
inline std::set<std::string> Tree(const fs::path& root)
{
    std::set<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::u8string relative = fs::relative(entry.path(), root).u8string();
        entries.emplace(relative.begin(), relative.end());
    }
    return entries;
}

// Members are public: the shared cases' rows reach them (StartFixtureInterface.h).
class Bootstrap : public ::testing::Test, public LogFolderWords<Bootstrap> {
public:
    void UseDocuments(const std::string& name)
    {
        documents = home.Path() / U8(name);
        fs::create_directories(documents);
        fs::create_directories(home.Path() / ".config");
        std::ofstream(home.Path() / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/" << name << "\"\n";
        logFolder = documents / "Kestova" / "SystemLog";
    }

    void SetUp() override
    {
        UseDocuments("Documents");
        testsupport::SetVariable("HOME", home.Path().string());
        unsetenv("XDG_CONFIG_HOME");
        testsupport::SetVariable("LC_ALL", "C.UTF-8");
        testsupport::SetVariable("KESTOVA_APPRUN_OUTPUT", (home.Path() / "run.txt").string());
    }

    void TearDown() override
    {
        testsupport::SetVariable("HOME", savedHome);
        testsupport::SetVariable("KESTOVA_APPRUN_OUTPUT", "");
    }

    // A start of the program (by default the built one) as the tests make it.
    e2e::LaunchRequest Request(const fs::path& program = testsupport::ProgramFolder() / "KestovaLink") const
    {
        e2e::LaunchRequest request;
        request.program = program;
        request.workingFolder = home.Path();
        request.arguments = {"--exit=" + std::to_string(kRunResult)};
        request.user = user;
        request.deadline = deadline;
        request.fileSizeLimit = fileSizeLimit;
        return request;
    }
    e2e::LaunchResult Start(const fs::path& program = testsupport::ProgramFolder() / "KestovaLink") const
    {
        return e2e::Launch(Request(program));
    }

    fs::path TestFolder() const { return home.Path(); }

    // What the cases both targets share need of the target (the Windows
    // side is WindowsStartFixture.h).
    static std::string ProgramFileName() { return "KestovaLink"; }
    static constexpr bool kStartsFromLongPaths = true; // the system starts a program from any path
    static constexpr unsigned kRunResult = 4;          // what Run returns in the tests' starts (--exit=N)
    static constexpr char kLineEnd[] = "\n";           // the library's line end here
    // A start that waits on nothing ends well within this; the library alone
    // reading an override of 800 kB takes 8 s.
    static constexpr std::chrono::seconds kStartWithoutWaiting{5};

    void ExpectRunReached(const e2e::LaunchResult& result) const
    {
        EXPECT_EQ(result.exitCode, kRunResult);
        EXPECT_TRUE(fs::exists(home.Path() / "run.txt"));
    }

    // A folder below home whose full path has exactly the given length.
    fs::path FolderOfLength(std::size_t length) const { return testsupport::FolderOfLength(home.Path(), length); }
    static void MakeFolders(const fs::path& folder) { fs::create_directories(folder); }
    static std::string ReadAnyLength(const fs::path& path) { return testsupport::ReadFile(path); }

    // Everything below a folder, as paths relative to it.
    static std::vector<fs::path> Below(const fs::path& folder)
    {
        std::vector<fs::path> entries;
        if (!fs::is_directory(folder))
            return entries;
        for (const std::string& entry : Tree(folder))
            entries.push_back(U8(entry));
        return entries;
    }

    // The desktop's settings name this folder as the Documents folder.
    void MoveDocuments(const fs::path& folder) const
    {
        std::ofstream(home.Path() / ".config" / "user-dirs.dirs")
            << "XDG_DOCUMENTS_DIR=\"" << folder.string() << "\"\n";
    }

    // The program and its component copied into a folder, as an installer
    // puts them; gives the program's path.
    static fs::path InstallCopy(const fs::path& folder)
    {
        fs::create_directories(folder);
        fs::copy_file(testsupport::ProgramFolder() / "KestovaLink", folder / "KestovaLink");
        fs::copy_file(testsupport::ProgramFolder() / "AppRun.so", folder / "AppRun.so");
        return folder / "KestovaLink";
    }

    // Whether the default log folder was left as it was.
    bool DefaultLogFolderUnused() const { return !fs::exists(logFolder); }

    // The objects of the hostile rows, and whether they are still there.
    static void LinkToDevZero(const fs::path& path)
    {
        fs::create_directories(path.parent_path());
        fs::create_symlink("/dev/zero", path);
    }
    static void MakeFifo(const fs::path& path)
    {
        fs::create_directories(path.parent_path());
        ASSERT_EQ(mkfifo(path.c_str(), 0666), 0) << path;
    }
    static void ExpectDeviceLinkKept(const fs::path& path)
    {
        std::error_code error;
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path)) && fs::read_symlink(path, error) == "/dev/zero") << path;
    }
    static void ExpectFifoKept(const fs::path& path)
    {
        EXPECT_EQ(fs::symlink_status(path).type(), fs::file_type::fifo) << path;
    }

    // The single log file of a program, by the name the properties give it.
    fs::path LogFileNamedIn(const std::string& properties) const
    {
        const std::vector<std::string> lines = testsupport::LinesOf(properties);
        const std::string prefix = "log4j.appender.kAppender.File = ";
        if (lines.size() != 7 || lines[4].rfind(prefix, 0) != 0)
            return {};
        return U8(platform::AnsiToUtf8(lines[4].substr(prefix.size()))); // the file is in code page 932
    }

    std::optional<unsigned> user; // whom the launcher runs as, when not as this process's user
    std::chrono::milliseconds deadline{60000 * testsupport::kDeadlineStretch};
    std::optional<unsigned long> fileSizeLimit;
    std::string savedHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    testsupport::TemporaryFolder home;
    fs::path documents;
    fs::path logFolder;
};

// What the launcher's user may not write. Root writes anywhere, so when the
// tests run as root the launcher runs as an ordinary user, who is given the
// home folder.
class NoWriteAccess : public Bootstrap {
public:
    static constexpr unsigned kOrdinaryUser = 54321;
    static constexpr unsigned kAnotherAccount = 65534; // nobody

    // Made by another account, once the home is handed over: a link or a
    // file it could have put in a folder where it may create entries.
    void GiveToAnotherAccount(const fs::path& path) { others.push_back(path); }

    void HandOver() const
    {
        if (!user) {
            if (!others.empty())
                GTEST_SKIP() << "another account's objects need root to make";
            return;
        }
        ASSERT_EQ(lchown(home.Path().c_str(), *user, *user), 0);
        for (const auto& entry : fs::recursive_directory_iterator(home.Path()))
            ASSERT_EQ(lchown(entry.path().c_str(), *user, *user), 0) << entry.path();
        for (const fs::path& path : others)
            ASSERT_EQ(lchown(path.c_str(), kAnotherAccount, kAnotherAccount), 0) << path;
    }

    std::vector<fs::path> others;

protected:
    void SetUp() override
    {
        Bootstrap::SetUp();
        if (geteuid() == 0)
            user = kOrdinaryUser;
    }
};

} // namespace loggingtest
