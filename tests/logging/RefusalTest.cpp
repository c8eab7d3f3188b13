// A refusal that ends the start's logging is said without the trace: one
// line on the standard error naming the file and why, beside the trace's
// line of the same words. Each refusal beside its legitimate neighbour just
// past the same boundary, which logs and says nothing. The case that asked
// for it: a Documents folder shared through a group (setgid, umask 002,
// the group with other members) ended all logging, the administrator's
// override included, and nothing said so.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "logging/StartFixture.h"

namespace {

namespace fs = std::filesystem;
using loggingtest::NoWriteAccess;

class Refusals;

struct RefusalCase {
    const char* name;
    void (*arrange)(Refusals&);
    // The file the line that ends the logging names, and its words after
    // the name; none for a start that logs.
    fs::path (*file)(const Refusals&);
    const char* why;
    // The words after the properties file's name, where it is refused for
    // who could have put it there (said first); none when it is not.
    const char* propertiesWhy = nullptr;
};

void PrintTo(const RefusalCase& row, std::ostream* out)
{
    *out << row.name;
}

constexpr gid_t kSharedGroup = 100; // users, which other accounts are in

class Refusals : public NoWriteAccess, public ::testing::WithParamInterface<RefusalCase> {
public:
    using NoWriteAccess::documents;
    using NoWriteAccess::GiveToAnotherAccount;
    using NoWriteAccess::home;
    using NoWriteAccess::logFolder;
    using NoWriteAccess::Override;
    using NoWriteAccess::Properties;
    using NoWriteAccess::SharedLog;

    // The Documents folder, once handed over, in the shared group: setgid,
    // so that what is made below it is the group's too, and the group may
    // write it or not.
    void ShareDocuments(mode_t mode) { sharedDocuments = mode; }

    void Arrange()
    {
        HandOver();
        if (sharedDocuments) {
            ASSERT_EQ(chown(documents.c_str(), *user, kSharedGroup), 0);
            ASSERT_EQ(chmod(documents.c_str(), *sharedDocuments), 0);
        }
    }

    std::optional<mode_t> sharedDocuments;
};

fs::path TheOverride(const Refusals& t)
{
    return t.Override();
}

fs::path TheProperties(const Refusals& t)
{
    return t.Properties();
}

const RefusalCase kRefusals[] = {
    {"OverrideOfAnotherAccount",
     [](Refusals& t) {
         t.WriteOverride();
         t.GiveToAnotherAccount(t.Override());
     },
     TheOverride, "refused: another account could have put it there ("},
    {"OverrideOfTheUser", [](Refusals& t) { t.WriteOverride(); }, nullptr, nullptr},
    {"OverrideInDocumentsSharedThroughAGroup",
     [](Refusals& t) {
         t.WriteOverride();
         t.ShareDocuments(02775);
     },
     TheOverride, "refused: another account could have put it there ("},
    {"OverrideInDocumentsOfAGroupThatMayNotWrite",
     [](Refusals& t) {
         t.WriteOverride();
         t.ShareDocuments(02755);
     },
     nullptr, nullptr},
    {"OwnLogInDocumentsSharedThroughAGroup", [](Refusals& t) { t.ShareDocuments(02775); }, TheProperties,
     "not used: its log file is refused: another account could have put it there (",
     "refused: another account could have put it there ("},
    // The properties file is written no more, and the start logs from the
    // settings it holds in memory: said, as nothing else shows why the file
    // stays as it is.
    {"PropertiesFileOfAnotherAccount",
     [](Refusals& t) {
         fs::create_directories(t.logFolder);
         std::ofstream(t.Properties()) << "theirs\n";
         t.GiveToAnotherAccount(t.Properties());
     },
     nullptr, nullptr, "refused: another account could have put it there ("},
    {"PropertiesFileOfTheUser",
     [](Refusals& t) {
         fs::create_directories(t.logFolder);
         std::ofstream(t.Properties()) << "an earlier start's\n";
     },
     nullptr, nullptr},
    {"OwnLogInDocumentsOfAGroupThatMayNotWrite", [](Refusals& t) { t.ShareDocuments(02755); }, nullptr, nullptr},
    // The user's own link at the log file's name: followed only into a
    // folder no other account may write, as the library renames and
    // creates names in the folder it writes in.
    {"OwnLogFileTheUsersLinkIntoAStickyFolderEveryoneMayWrite",
     [](Refusals& t) {
         const fs::path shared = t.home.Path() / "shared";
         fs::create_directories(shared);
         fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
         fs::create_directories(t.logFolder / "KestovaLink");
         for (const std::string& date : testsupport::DatesAroundToday())
             fs::create_symlink(shared / (date + ".txt"),
                                t.logFolder / "KestovaLink" / ("KestovaLink.1.0.0Log_" + date + ".txt"));
     },
     TheProperties, "not used: its log file is refused: another account could have put it there ("},
    {"OwnLogFileTheUsersLinkIntoTheUsersFolder",
     [](Refusals& t) {
         const fs::path own = t.home.Path() / "own";
         fs::create_directories(own);
         fs::create_directories(t.logFolder / "KestovaLink");
         for (const std::string& date : testsupport::DatesAroundToday())
             fs::create_symlink(own / (date + ".txt"),
                                t.logFolder / "KestovaLink" / ("KestovaLink.1.0.0Log_" + date + ".txt"));
     },
     nullptr, nullptr},
    {"OwnLogFileAFifo",
     [](Refusals& t) {
         fs::create_directories(t.logFolder / "KestovaLink");
         for (const std::string& date : testsupport::DatesAroundToday())
             ASSERT_EQ(mkfifo((t.logFolder / "KestovaLink" / ("KestovaLink.1.0.0Log_" + date + ".txt")).c_str(), 0666), 0);
     },
     TheProperties, "not used: its log file is not a plain file ("},
};

TEST_P(Refusals, AreSaidOnTheStandardErrorWithTheFileAndWhy)
{
    GetParam().arrange(*this);
    if (HasFatalFailure())
        return;
    if (!user)
        GTEST_SKIP() << "another account's folders and files need root to make";
    Arrange();
    if (IsSkipped() || HasFatalFailure())
        return;
    const mode_t previous = umask(002);
    deadline = std::chrono::seconds(20); // only turns a hang into a failure
    const e2e::LaunchResult result = Start();
    umask(previous);

    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 4u);
    std::vector<std::string> expected;
    if (GetParam().propertiesWhy != nullptr)
        expected.push_back("KestovaLink: properties file not written: " + Properties().string() + ": " +
                           GetParam().propertiesWhy);
    if (GetParam().file != nullptr)
        expected.push_back("KestovaLink: logging: " + GetParam().file(*this).string() + ": " + GetParam().why);
    std::vector<std::string> said;
    for (std::size_t at = 0, end; (end = result.standardError.find('\n', at)) != std::string::npos; at = end + 1)
        said.push_back(result.standardError.substr(at, end - at));
    ASSERT_EQ(said.size(), expected.size()) << result.standardError;
    EXPECT_TRUE(result.standardError.ends_with("\n") || result.standardError.empty()) << result.standardError;
    for (std::size_t line = 0; line < said.size(); ++line)
        EXPECT_EQ(said[line].rfind(expected[line], 0), 0u) << said[line];
    if (GetParam().file != nullptr) {
        EXPECT_TRUE(said.back().ends_with("; the library gets no settings")) << said.back();
        EXPECT_FALSE(fs::exists(SharedLog()));
        return;
    }
    if (fs::exists(Override())) {
        ExpectSharedLog();
    } else if (GetParam().propertiesWhy != nullptr) {
        EXPECT_EQ(testsupport::ReadFile(Properties()), "theirs\n");
        ExpectComponentLogIn(logFolder / "KestovaLink" /
                          ("KestovaLink.1.0.0Log_" + testsupport::DatesAroundToday()[1] + ".txt"));
    } else {
        ExpectComponentLogIn(LogFileNamedIn(testsupport::ReadFile(Properties())));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Refusals, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// With the trace on standard error, the line is said there once.
TEST_F(NoWriteAccess, RefusalTracedToStandardErrorIsSaidOnce)
{
    fs::create_directories(logFolder / "KDefault.ini");
    testsupport::SetVariable("KESTOVA_TRACE", "1");
    const e2e::LaunchResult result = Start();
    testsupport::UnsetVariable("KESTOVA_TRACE");
    EXPECT_EQ(result.exitCode, 4u);
    const std::string line = "KestovaLink: logging: " + (logFolder / "KDefault.ini").string() + ": not a plain file (";
    const std::size_t at = result.standardError.find(line);
    EXPECT_NE(at, std::string::npos) << result.standardError;
    EXPECT_EQ(result.standardError.find(line, at + 1), std::string::npos) << result.standardError;
}

} // namespace
