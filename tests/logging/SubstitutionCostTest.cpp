// The cost of the logging library's "${name}" substitution, found without
// doing it: the graph of references, cycles, growth and depth.
#include <gtest/gtest.h>
#include <map>
#include <pthread.h>
#include <string>
#include <vector>

#include "logging/SubstitutionCost.h"

namespace {

using Names = std::map<std::string, std::string, std::less<>>;

SubstitutionCost Measure(const std::vector<std::string>& values, const Names& names)
{
    return MeasureSubstitution(values, [&names](std::string_view name) -> std::optional<std::string> {
        const auto found = names.find(name);
        return found == names.end() ? std::nullopt : std::optional<std::string>(found->second);
    });
}

// Built by appending: GCC 12 warns (-Wrestrict) about a copy it imagines
// inside `"${" + std::to_string(...)`, which cannot overlap.
std::string Name(char letter, int number)
{
    return std::string(1, letter).append(std::to_string(number));
}

std::string Reference(char letter, int number)
{
    return std::string("${").append(Name(letter, number)).append("}");
}

// Each name twice the one before, for levels names.
Names Doubling(int levels)
{
    Names names{{"d0", "x"}};
    for (int i = 1; i <= levels; ++i)
        names[Name('d', i)] = Reference('d', i - 1).append(Reference('d', i - 1));
    return names;
}

Names Chain(int length)
{
    Names names{{"c0", "x"}};
    for (int i = 1; i < length; ++i)
        names[Name('c', i)] = Reference('c', i - 1);
    return names;
}

struct CostCase {
    const char* what;
    std::vector<std::string> values;
    Names names;
    bool endless;
    std::uint64_t work;
    std::size_t depth;
};

class Costs : public ::testing::TestWithParam<CostCase> {};

TEST_P(Costs, AreWhatTheSubstitutionWouldDo)
{
    const CostCase& c = GetParam();
    const SubstitutionCost cost = Measure(c.values, c.names);
    EXPECT_EQ(cost.endless, c.endless);
    if (!c.endless) {
        EXPECT_EQ(cost.work, c.work);
        EXPECT_EQ(cost.depth, c.depth);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Graphs, Costs,
    ::testing::Values(CostCase{"no references", {"abc", "de"}, {}, false, 5, 0},
                      CostCase{"one reference", {"${a}!"}, {{"a", "xyz"}}, false, 5 + 3 + 3, 1},
                      CostCase{"an unknown name stands for nothing", {"${a}"}, {}, false, 4, 1},
                      CostCase{"a name used twice costs twice", {"${a}${a}"}, {{"a", "${b}"}, {"b", "12"}}, false,
                               8 + 2 * ((4 + 2 + 2) + 2), 2},
                      CostCase{"a name that refers to itself", {"${x}"}, {{"x", "${x}"}}, true, 0, 0},
                      CostCase{"a cycle through two names", {"${a}"}, {{"a", "1${b}"}, {"b", "2${a}"}}, true, 0, 0},
                      CostCase{"a cycle behind a name read", {"${a}"}, {{"a", "${b}"}, {"b", "${c}"}, {"c", "${b}"}},
                               true, 0, 0},
                      CostCase{"a cycle no value read reaches", {"plain"}, {{"a", "${a}"}}, false, 5, 0},
                      CostCase{"an unclosed reference ends the search", {"${a"}, {{"a", "${a}"}}, false, 3, 0},
                      CostCase{"a name up to the first closing brace", {"${a${b}}"}, {{"a${b", "1"}}, false, 8 + 1 + 1, 1},
                      // Each level copies the 1000 characters it expanded into the one above.
                      CostCase{"a chain copies its expansion at each level",
                               {"${c2}"},
                               {{"c0", std::string(1000, 'x')}, {"c1", "${c0}"}, {"c2", "${c1}"}},
                               false,
                               5 + (5 + (5 + 1000 + 1000) + 1000) + 1000,
                               3}));

// The environment answers before the properties (the lookup given says
// so): a property "X=${X}" whose name the environment sets is no cycle.
TEST(SubstitutionCost, NameTheLookupAnswersFromTheEnvironmentIsNoCycle)
{
    EXPECT_FALSE(Measure({"${X}/logs"}, {{"X", "/home/user"}}).endless);
    EXPECT_TRUE(Measure({"${X}/logs"}, {{"X", "${X}"}}).endless);
}

TEST(SubstitutionCost, DoublingIsBoundedWithoutExpanding)
{
    const SubstitutionCost sixteen = Measure({"${d16}"}, Doubling(16));
    EXPECT_TRUE(sixteen.WithinBounds());
    EXPECT_GE(sixteen.work, 1u << 16);
    const SubstitutionCost forty = Measure({"${d40}"}, Doubling(40)); // a terabyte, were it expanded
    EXPECT_FALSE(forty.endless);
    EXPECT_EQ(forty.work, kMaxSubstitutionWork + 1);
    EXPECT_FALSE(forty.WithinBounds());
}

// 1 MiB doubled three times stays under the bound, but a chain of 100
// names over it would copy those 8 MiB a hundred times.
TEST(SubstitutionCost, ChainOverALargeExpansionIsBounded)
{
    Names names{{"d0", std::string(1 << 20, 'x')}, {"d1", "${d0}${d0}"}, {"d2", "${d1}${d1}"}, {"d3", "${d2}${d2}"}};
    names["c0"] = "${d3}";
    for (int i = 1; i < 100; ++i)
        names[Name('c', i)] = Reference('c', i - 1);
    EXPECT_TRUE(Measure({"${d3}"}, names).WithinBounds());
    EXPECT_FALSE(Measure({"${c99}"}, names).WithinBounds());
}

TEST(SubstitutionCost, DepthIsCountedAtTheBoundAndPastIt)
{
    EXPECT_EQ(Measure({"${c999}"}, Chain(1000)).depth, kMaxSubstitutionDepth);
    EXPECT_TRUE(Measure({"${c999}"}, Chain(1000)).WithinBounds());
    EXPECT_FALSE(Measure({"${c1000}"}, Chain(1001)).WithinBounds());
}

// A chain far longer than any stack could follow by recursion is measured
// on a thread of 64 KiB.
TEST(SubstitutionCost, LongChainNeedsNoDeepStack)
{
    struct Job {
        Names names = Chain(200000);
        SubstitutionCost cost;
    } job;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 64 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* argument) -> void* {
                      auto* job = static_cast<Job*>(argument);
                      job->cost = Measure({"${c199999}"}, job->names);
                      return nullptr;
                  },
                  &job),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(job.cost.depth, 200000u);
    EXPECT_FALSE(job.cost.endless);
}

TEST(SubstitutionCost, ReferencesAreFoundAsTheLibraryFindsThem)
{
    using Views = std::vector<std::string_view>;
    EXPECT_EQ(ReferencesIn("${a}-${bc}"), (Views{"a", "bc"}));
    EXPECT_EQ(ReferencesIn("${}"), (Views{""}));
    EXPECT_EQ(ReferencesIn("$a {b} $"), Views{});
    EXPECT_EQ(ReferencesIn("${a}${b"), (Views{"a"}));
}

} // namespace

namespace {

// Which values go over with their references as text: each that cannot end
// alone, then the dearest first while all of them together pass the bound;
// a value the library substitutes again at every mention pays each time.
TEST(ValuesToMakeLiteral, TakesOnlyWhatCannotEndOrBringsTheTotalPastTheBound)
{
    constexpr std::uint64_t kBound = kMaxSubstitutionWork;
    const auto cost = [](std::uint64_t work, std::size_t depth = 1, bool endless = false) {
        return SubstitutionCost{endless, work, depth};
    };
    struct Row {
        const char* what;
        std::vector<SubstitutionCost> costs;
        std::vector<std::uint64_t> times;
        std::vector<bool> literal;
    };
    const Row rows[] = {
        {"ordinary values", {cost(10), cost(kBound / 2)}, {1, 1}, {false, false}},
        {"a cycle", {cost(0, 0, true), cost(10)}, {1, 1}, {true, false}},
        {"at the depth bound and past it",
         {cost(10, kMaxSubstitutionDepth), cost(10, kMaxSubstitutionDepth + 1)},
         {1, 1},
         {false, true}},
        {"at the work bound and past it", {cost(kBound), cost(kBound + 1)}, {1, 1}, {false, true}},
        {"together past the bound: the dearest goes",
         {cost(kBound / 2), cost(kBound / 2 + 10), cost(kBound / 4)},
         {1, 1, 1},
         {false, true, false}},
        {"an appender's class mentioned a hundred times", {cost(kBound / 50), cost(10)}, {100, 1}, {true, false}},
        {"mentioned twice, within the bound", {cost(kBound / 4), cost(10)}, {2, 1}, {false, false}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ValuesToMakeLiteral(row.costs, row.times), row.literal) << row.what;
}

} // namespace
