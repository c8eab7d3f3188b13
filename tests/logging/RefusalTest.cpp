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

#include "logging/StartFixture.h"

namespace {

namespace fs = std::filesystem;
using loggingtest::NoWriteAccess;

class Refusals;

struct RefusalCase {
    const char* name;
    void (*arrange)(Refusals&);
    // The file the line names, and its words after the name; none for a
    // start that logs and says nothing.
    fs::path (*file)(const Refusals&);
    const char* why;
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
     "not used: its log file is refused: another account could have put it there ("},
    {"OwnLogInDocumentsOfAGroupThatMayNotWrite", [](Refusals& t) { t.ShareDocuments(02755); }, nullptr, nullptr},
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
    if (GetParam().file == nullptr) {
        EXPECT_EQ(result.standardError, "");
        const bool overridden = fs::exists(Override());
        if (overridden) {
            ExpectSharedLog();
        } else {
            ExpectOneInfoLine(LogFileNamedIn(testsupport::ReadFile(Properties())));
        }
        return;
    }
    const std::string line = "KestovaLink: logging: " + GetParam().file(*this).string() + ": " + GetParam().why;
    EXPECT_EQ(result.standardError.rfind(line, 0), 0u) << result.standardError;
    EXPECT_TRUE(result.standardError.ends_with("; the library gets no settings\n")) << result.standardError;
    EXPECT_EQ(std::count(result.standardError.begin(), result.standardError.end(), '\n'), 1) << result.standardError;
    EXPECT_FALSE(fs::exists(SharedLog()));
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
