// The logging bootstrap of the real launcher, started as its own process
// with the real logging library, in a home folder of its own. (The fifty
// starts, the obstacles, the hostile files and the path limits are cases
// both targets share: StartCasesTest.cpp.)
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <unistd.h>

#include "e2e/Launch.h"
#include "logging/StartFixture.h"
#include "platform/Text.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

using loggingtest::Bootstrap;
using loggingtest::NoWriteAccess;
using loggingtest::Tree;
using loggingtest::U8;

TEST_F(Bootstrap, GeneratedConfigurationSendsInfoToTheDatedFile)
{
    const auto result = Start();
    EXPECT_EQ(result.exitCode, 4u);
    const std::string properties = testsupport::ReadFile(logFolder / "KestovaLink.ini");
    const fs::path logFile = LogFileNamedIn(properties);
    ASSERT_FALSE(logFile.empty()) << properties;
    EXPECT_EQ(logFile.parent_path(), logFolder / "KestovaLink");
    EXPECT_TRUE(std::regex_match(logFile.filename().string(), std::regex(R"(KestovaLink\.1\.0\.0Log_\d{8}\.txt)")));
    ExpectComponentLogIn(logFile);
}

TEST_F(Bootstrap, JapaneseDocumentsFolderGetsTheLogAndNothingLandsElsewhere)
{
    UseDocuments("書類 表ソ");
    const auto result = Start();
    EXPECT_EQ(result.exitCode, 4u);
    const fs::path logFile = LogFileNamedIn(testsupport::ReadFile(logFolder / "KestovaLink.ini"));
    EXPECT_EQ(logFile.parent_path(), logFolder / "KestovaLink");
    ExpectComponentLogIn(logFile);
    for (const std::string& entry : Tree(home.Path())) {
        const bool expected = entry.rfind("Documents", 0) == 0 || entry.rfind("書類 表ソ", 0) == 0 ||
                              entry.rfind(".config", 0) == 0 || entry == "run.txt";
        EXPECT_TRUE(expected) << "stray entry " << entry;
    }
}

// A backslash is an ordinary byte of a POSIX name, in every path call of
// the launcher: a Documents folder whose name holds one gets the log folder
// below it, and ".." after a backslash is part of a name, no step up.
class BackslashInDocuments : public Bootstrap, public ::testing::WithParamInterface<const char*> {};

TEST_P(BackslashInDocuments, EverythingStaysInsideTheDocumentsFolder)
{
    // "{home}" stands for the home folder's own name, so that a step out of
    // it would land in a folder of a name no one else uses.
    std::string name = GetParam();
    const std::string outside = home.Path().filename().string() + "-outside";
    if (const std::size_t at = name.find("{home}"); at != std::string::npos)
        name.replace(at, 6, outside);
    documents = home.Path() / name;
    fs::create_directories(documents);
    logFolder = documents / "Kestova" / "SystemLog";
    std::string escaped; // user-dirs.dirs takes a backslash escaped
    for (const char c : name)
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    std::ofstream(home.Path() / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/" << escaped << "\"\n";

    EXPECT_EQ(Start().exitCode, 4u);
    EXPECT_FALSE(fs::exists(home.Path().parent_path() / outside));
    EXPECT_EQ(testsupport::LinesOf(testsupport::ReadFile(logFolder / "KestovaLink.ini")).size(), 7u);
    std::vector<fs::path> logs;
    if (fs::is_directory(logFolder / "KestovaLink"))
        for (const auto& entry : fs::directory_iterator(logFolder / "KestovaLink"))
            logs.push_back(entry.path());
    ASSERT_EQ(logs.size(), 1u);
    ExpectComponentLogIn(logs[0]);
    for (const std::string& entry : Tree(home.Path())) {
        const bool expected = entry.rfind(name, 0) == 0 || entry.rfind("Documents", 0) == 0 ||
                              entry.rfind(".config", 0) == 0 || entry == "run.txt";
        EXPECT_TRUE(expected) << "stray entry " << entry;
    }
}

INSTANTIATE_TEST_SUITE_P(Names, BackslashInDocuments,
                         ::testing::Values("My\\Docs", "My\\..\\..\\{home}", "Docs\\", "\\\\srv\\share"));

TEST_F(Bootstrap, JapaneseDocumentsFolderInThePlainCLocale)
{
    testsupport::SetVariable("LC_ALL", "C");
    UseDocuments("書類 表ソ");
    EXPECT_EQ(Start().exitCode, 4u);
    const fs::path logFile = LogFileNamedIn(testsupport::ReadFile(logFolder / "KestovaLink.ini"));
    EXPECT_EQ(logFile.parent_path(), logFolder / "KestovaLink");
    ExpectComponentLogIn(logFile);
}

struct OverrideCase {
    const char* documents;
    const char* logName;
};

class Override : public Bootstrap, public ::testing::WithParamInterface<OverrideCase> {};

TEST_P(Override, ConfiguresFromTheSharedFileAndWritesNothing)
{
    UseDocuments(GetParam().documents);
    fs::create_directories(logFolder / "KestovaLink");
    const std::string earlier = "left by an earlier start\r\n";
    std::ofstream(logFolder / "KestovaLink.ini") << earlier;
    // The shared file's own content is the library's to read (as ISO-8859-1),
    // so its log goes to an ASCII path; what varies is where the file lies.
    const fs::path overrideLog = home.Path() / GetParam().logName;
    std::ofstream(Bootstrap::Override()) << loggingtest::OverrideText(loggingtest::ValueOf(overrideLog));
    const auto before = Tree(home.Path());

    EXPECT_EQ(Start().exitCode, 4u);
    EXPECT_EQ(testsupport::ReadFile(logFolder / "KestovaLink.ini"), earlier);
    EXPECT_TRUE(fs::is_empty(logFolder / "KestovaLink"));
    const std::string log = testsupport::ReadFile(overrideLog);
    EXPECT_EQ(log.rfind("shared INFO Run: ", 0), 0u) << log;
    auto after = Tree(home.Path());
    after.erase("run.txt");
    const std::u8string logRelative = fs::relative(overrideLog, home.Path()).u8string();
    after.erase(std::string(logRelative.begin(), logRelative.end()));
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Folders, Override,
                         ::testing::Values(OverrideCase{"Documents", "shared.log"},
                                           OverrideCase{"書類 表ソ", "shared.log"}));

TEST_F(Bootstrap, ProgramGoesByTheNameItWasStartedFrom)
{
    testsupport::TemporaryFolder installed;
    const fs::path renamed = installed.Path() / "Other Link";
    fs::copy_file(testsupport::ProgramFolder() / "KestovaLink", renamed);
    fs::copy_file(testsupport::ProgramFolder() / "AppRun.so", installed.Path() / "AppRun.so");
    EXPECT_EQ(Start(renamed).exitCode, 4u);
    const fs::path logFile = LogFileNamedIn(testsupport::ReadFile(logFolder / "Other Link.ini"));
    EXPECT_EQ(logFile.parent_path(), logFolder / "Other Link");
    EXPECT_EQ(logFile.filename().string().rfind("Other Link.1.0.0Log_", 0), 0u);
    EXPECT_FALSE(fs::exists(logFolder / "KestovaLink.ini"));
}

TEST_F(Bootstrap, ProgramNameTooLongForItsFilesStillReachesRun)
{
    testsupport::TemporaryFolder installed;
    const fs::path program = installed.Path() / std::string(255, 'k'); // NAME.ini cannot be named
    fs::copy_file(testsupport::ProgramFolder() / "KestovaLink", program);
    fs::copy_file(testsupport::ProgramFolder() / "AppRun.so", installed.Path() / "AppRun.so");
    EXPECT_EQ(Start(program).exitCode, 4u);
}

// A log folder of 257 to 259 bytes: the per-program folder's path is cut to
// 260 bytes, and its folder part then to 256, naming "SystemLo", "SystemL"
// or "System" beside the log folder. None of them may appear.
class LongLogFolder : public Bootstrap, public ::testing::WithParamInterface<int> {};

TEST_P(LongLogFolder, LeavesNoFolderWithAShortenedName)
{
    const fs::path docs = FolderOfLength(static_cast<std::size_t>(GetParam()));
    fs::create_directories(docs);
    std::ofstream(home.Path() / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << docs.string() << "\"\n";
    EXPECT_EQ(Start().exitCode, 4u);
    // The override's path no longer fits: nothing is written at all, and
    // above all no folder of a shortened name.
    std::set<std::string> beside;
    for (const auto& entry : fs::recursive_directory_iterator(docs))
        beside.insert(fs::relative(entry.path(), docs).string());
    EXPECT_EQ(beside, std::set<std::string>{});
}

// Where the override's path stops fitting, the start stops writing: at one
// byte short of the limit the override is found and used; at the limit it
// cannot be looked for, and nothing is written beside it.
class OverrideAtThePathLimit : public Bootstrap, public ::testing::WithParamInterface<int> {};

TEST_P(OverrideAtThePathLimit, IsUsedOrLeftWithNothingWrittenBesideIt)
{
    const std::size_t overrideLength = static_cast<std::size_t>(GetParam());
    const fs::path docs = FolderOfLength(overrideLength - 18 - 13);
    const fs::path folder = docs / "Kestova" / "SystemLog";
    ASSERT_EQ((folder / "KDefault.ini").string().size(), overrideLength);
    fs::create_directories(folder);
    const fs::path shared = SharedLog();
    const std::string text = loggingtest::OverrideText(loggingtest::ValueOf(shared));
    std::ofstream(folder / "KDefault.ini", std::ios::binary) << text;
    std::ofstream(home.Path() / ".config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << docs.string() << "\"\n";
    EXPECT_EQ(Start().exitCode, 4u);
    std::set<std::string> beside;
    for (const auto& entry : fs::directory_iterator(folder))
        beside.insert(entry.path().filename().string());
    EXPECT_EQ(beside, std::set<std::string>{"KDefault.ini"});
    EXPECT_EQ(testsupport::ReadFile(folder / "KDefault.ini"), text);
    const bool fits = overrideLength < 260;
    EXPECT_EQ(fs::exists(shared), fits);
}

INSTANTIATE_TEST_SUITE_P(Documents, OverrideAtThePathLimit, ::testing::Values(259, 260));

INSTANTIATE_TEST_SUITE_P(Documents, LongLogFolder, ::testing::Values(239, 240, 241));

constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kExecute = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

TEST_F(NoWriteAccess, ReadOnlyLogFolderIsLeftEmptyAndTheStartReachesRun)
{
    fs::create_directories(logFolder);
    HandOver();
    fs::permissions(logFolder, kReadOnly | kExecute);
    EXPECT_EQ(Start().exitCode, 4u);
    EXPECT_TRUE(fs::exists(home.Path() / "run.txt"));
    EXPECT_TRUE(fs::is_empty(logFolder));
}

TEST_F(NoWriteAccess, ReadOnlyPropertiesFileIsKeptAndStillConfiguresTheLibrary)
{
    // An earlier start's file, made read-only since: it stays byte for byte,
    // and the library is configured from it.
    const fs::path earlierLog = home.Path() / "earlier.log";
    const std::string earlier = "log4j.rootLogger = Info, kAppender\r\n"
                                "log4j.appender.kAppender = org.apache.log4j.FileAppender\r\n"
                                "log4j.appender.kAppender.File = " + earlierLog.string() + "\r\n"
                                "log4j.appender.kAppender.layout = org.apache.log4j.PatternLayout\r\n"
                                "log4j.appender.kAppender.layout.ConversionPattern = "
                                "%d{yyyy-MM-dd HH:mm:ss} [%5p] %f(%L) %M - %m%n\r\n";
    fs::create_directories(logFolder);
    const fs::path properties = logFolder / "KestovaLink.ini";
    std::ofstream(properties, std::ios::binary) << earlier;
    HandOver();
    fs::permissions(properties, kReadOnly);
    EXPECT_EQ(Start().exitCode, 4u);
    EXPECT_EQ(testsupport::ReadFile(properties), earlier);
    ExpectComponentLogIn(earlierLog);
}

} // namespace
