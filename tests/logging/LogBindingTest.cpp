// The launcher's side of the binding's C interface: a table of an older
// build is refused for the stand-in, said in the trace; the stand-in says
// through the caller's trace that nothing was configured, and keeps nothing.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "logging/LogBinding.h"

namespace {

void Record(void* context, KestovaLogText line)
{
    static_cast<std::vector<std::string>*>(context)->emplace_back(line.data, line.size);
}

struct TableCase {
    const char* name;
    std::uint32_t version;
    std::uint32_t size;
    bool usable;
};

void PrintTo(const TableCase& row, std::ostream* out)
{
    *out << row.name;
}

class BindingTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(BindingTable, IsUsedOnlyWhenItHoldsEveryEntry)
{
    KestovaLogBinding table = StandInLogBinding();
    table.version = GetParam().version;
    table.size = GetParam().size;
    std::vector<std::string> lines;
    const KestovaLogBinding& usable = UsableLogBinding(&table, KestovaLogTrace{Record, &lines});
    EXPECT_EQ(&usable == &table, GetParam().usable);
    EXPECT_EQ(&usable == &StandInLogBinding(), !GetParam().usable);
    if (GetParam().usable) {
        EXPECT_EQ(lines, std::vector<std::string>{});
    } else {
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "logging: the logging library's binding is of an older build (version " +
                                std::to_string(GetParam().version) + ", " + std::to_string(GetParam().size) +
                                " bytes of entries; this launcher calls version " +
                                std::to_string(KESTOVA_LOG_BINDING_VERSION) + ", " +
                                std::to_string(sizeof(KestovaLogBinding)) + " bytes): not used");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BindingTable,
    ::testing::Values(TableCase{"ThisBuilds", KESTOVA_LOG_BINDING_VERSION, sizeof(KestovaLogBinding), true},
                      TableCase{"ALaterOneWithMoreEntries", KESTOVA_LOG_BINDING_VERSION + 1,
                                sizeof(KestovaLogBinding) + sizeof(void*), true},
                      TableCase{"AnOlderVersion", KESTOVA_LOG_BINDING_VERSION - 1, sizeof(KestovaLogBinding), false},
                      TableCase{"ShortOfTheLastEntry", KESTOVA_LOG_BINDING_VERSION,
                                sizeof(KestovaLogBinding) - sizeof(void*), false}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return info.param.name; });

TEST(BindingTable, NoneAtAllIsTheStandIn)
{
    std::vector<std::string> lines;
    EXPECT_EQ(&UsableLogBinding(nullptr, KestovaLogTrace{Record, &lines}), &StandInLogBinding());
    EXPECT_EQ(lines, std::vector<std::string>{"logging: the logging library's binding gave no table"});
}

TEST(StandInBinding, SaysThroughTheCallersTraceThatNothingWasConfigured)
{
    const KestovaLogBinding& standIn = StandInLogBinding();
    std::vector<std::string> lines;
    const KestovaLogTrace trace{Record, &lines};
    const KestovaLogText path{"KDefault.ini", 12};
    const KestovaLogSetting setting{path, path};
    standIn.ApplyNothing(path, 1, &trace);
    standIn.ApplyForeign(path, path, path, &trace);
    standIn.ApplyOwn(&setting, 1, path, path, &trace);
    const std::string line = "logging: no logging library loaded; nothing configured";
    EXPECT_EQ(lines, (std::vector<std::string>{line, line, line}));
    EXPECT_EQ(standIn.IsConfigured(), 0);
    EXPECT_EQ(standIn.LibraryVersion().size, 0u);
    // A trace that is off takes nothing.
    const KestovaLogTrace off{nullptr, &lines};
    standIn.ApplyNothing(path, 0, &off);
    EXPECT_EQ(lines.size(), 3u);
}

} // namespace
