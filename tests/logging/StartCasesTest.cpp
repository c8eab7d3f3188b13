// Start cases both targets hold, one body each, through the target's
// fixture (StartHere.h: the program, the Documents folder and the log
// folder as the target has them; what it gives: StartFixtureInterface.h):
// many starts at once, files in the bootstrap's way, the hostile-files
// table and paths at the edge of the 260-byte buffers. Whatever comes, the
// start reaches Run.
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "HostileRowsHere.h"
#include "StartHere.h"
#include "e2e/Launch.h"
#include "logging/HostileRows.h"
#include "logging/Obstacles.h"
#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

class Starts : public loggingtest::StartHere {};

TEST_F(Starts, FiftyAtOnceAllFinishAndLeaveACompleteFile)
{
    e2e::LaunchRequest request = Request();
    request.arguments = {"--exit=9"};
    request.deadline = std::chrono::minutes(2);
    const std::vector<e2e::LaunchResult> results = e2e::LaunchAtOnce(request, 50);
    ASSERT_EQ(results.size(), 50u);
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_TRUE(results[i].started) << "start " << i + 1;
        EXPECT_FALSE(results[i].timedOut) << "start " << i + 1;
        EXPECT_EQ(results[i].exitCode, 9u) << "start " << i + 1;
    }
    const std::vector<std::string> lines = testsupport::LinesOf(testsupport::ReadFile(Properties()));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "log4j.rootLogger = Info, kAppender");
    EXPECT_EQ(lines[4].rfind("log4j.appender.kAppender.File = ", 0), 0u) << lines[4];
    EXPECT_EQ(lines[6].rfind("log4j.appender.kAppender.layout.ConversionPattern = ", 0), 0u) << lines[6];
}

// Whatever stands in the bootstrap's way, the start goes on to Run, and
// what was there before is left as it was.
class InTheWay : public loggingtest::StartHere, public ::testing::WithParamInterface<loggingtest::Obstacle> {};

TEST_P(InTheWay, StartStillReachesRunAndTheFileIsKept)
{
    const fs::path blocker = loggingtest::PlaceFileInTheWay(logFolder, GetParam());
    ExpectRunReached(Start());
    EXPECT_EQ(testsupport::ReadFile(blocker), loggingtest::kSomeoneElsesFile) << GetParam().what;
    std::error_code ignored;
    fs::remove(blocker, ignored);
}

INSTANTIATE_TEST_SUITE_P(Files, InTheWay, loggingtest::kObstacles);

// What stands where the bootstrap reads and writes (HostileRows.h): the
// start reaches Run before its deadline, writes through no link or second
// name, and leaves the files of others as they were; each row then checks
// what the start made of it.
using HostileCase = loggingtest::HostileCase<loggingtest::HostileHere>;

class HostileFiles : public loggingtest::HostileHere, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileFiles, StartReachesRunAndLeavesOtherFilesAlone)
{
    GetParam().arrange(*this);
    HandOver();
    if (IsSkipped() || HasFatalFailure())
        return;
    RememberKept();
    e2e::LaunchRequest request = Request();
    request.deadline = kStartWithoutWaiting;
    request.fileSizeLimit = GetParam().fileSizeLimit;
    request.fileSizeSignalIgnored = GetParam().fileSizeLimit.has_value();
    const e2e::LaunchResult result = e2e::Launch(request);

    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.signal, 0);
    ExpectRunReached(result);
    ExpectKeptAndAbsent();
    GetParam().check(*this);
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileFiles,
                         ::testing::ValuesIn(loggingtest::HostileRows(loggingtest::OwnHostileRows())),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

// Paths at the edge of the 260-byte buffers: the start reaches Run whatever
// fits, and a properties file that gets written is whole.
class PathLength : public loggingtest::StartHere, public ::testing::WithParamInterface<int> {
protected:
    std::size_t Length() const { return static_cast<std::size_t>(GetParam()); }
    bool Fits() const { return GetParam() < 260; }
};

TEST_P(PathLength, ExecutableAtTheLimit)
{
    const fs::path program = InstallCopy(FolderOfLength(Length() - 1 - ProgramFileName().size()));
    ASSERT_EQ(program.string().size(), Length());
    const e2e::LaunchResult result = Start(program);
    const bool starts = Fits() || kStartsFromLongPaths;
    EXPECT_EQ(result.started, starts);
    if (starts)
        ExpectRunReached(result);
    // A path cut to 259 bytes would name the program "KestovaLin": the
    // start goes without a name instead.
    EXPECT_EQ(fs::exists(Properties()), Fits());
    EXPECT_EQ(fs::exists(logFolder / ".ini"), starts && !Fits());
    EXPECT_FALSE(fs::exists(logFolder / "KestovaLin.ini"));
}

TEST_P(PathLength, DocumentsFolderThatDoesNotFitGivesWayToTheDefaultOne)
{
    // The Documents folder's path goes through a 260-byte buffer: one that
    // does not fit is not taken, and the default Documents folder serves.
    // One that fits leaves no room for the log folder below it, which the
    // system cannot create: nothing is written, and the start goes on.
    const fs::path moved = FolderOfLength(Length());
    MakeFolders(moved);
    ASSERT_EQ(moved.string().size(), Length());
    MoveDocuments(moved);
    ExpectRunReached(Start());
    EXPECT_EQ(Below(moved), std::vector<fs::path>{});
    if (Fits())
        EXPECT_TRUE(DefaultLogFolderUnused());
    else
        ExpectGeneratedIn(logFolder);
}

TEST_P(PathLength, LogFolderAtTheLimitStillStarts)
{
    // The log folder is the Documents folder and 18 more bytes.
    const fs::path moved = FolderOfLength(Length() - 18);
    MakeFolders(moved);
    ASSERT_EQ((moved / "Kestova" / "SystemLog").string().size(), Length());
    MoveDocuments(moved);
    ExpectRunReached(Start());
    for (const fs::path& entry : Below(moved)) {
        if (entry.extension() == ".ini") {
            EXPECT_EQ(testsupport::LinesOf(ReadAnyLength(moved / entry)).size(), 7u) << entry;
        }
    }
    EXPECT_TRUE(DefaultLogFolderUnused());
}

INSTANTIATE_TEST_SUITE_P(Limits, PathLength, ::testing::Values(259, 260, 261));

} // namespace
