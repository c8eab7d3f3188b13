// The handle owner closes each handle it holds exactly once, and never the
// invalid value or a handle it has handed on.
#include <gtest/gtest.h>

#include <vector>

#include "platform/UniqueHandle.h"

namespace {

std::vector<int> closed;

struct CountedTraits {
    using Handle = int;
    static constexpr int Invalid() { return -1; }
    static void Close(int handle) { closed.push_back(handle); }
};
using Owner = platform::UniqueHandle<CountedTraits>;

class UniqueHandle : public ::testing::Test {
protected:
    void SetUp() override { closed.clear(); }
};

TEST_F(UniqueHandle, ClosesWhatItHoldsOnceAndNeverTheInvalidValue)
{
    {
        const Owner held(3);
        const Owner none(-1);
        EXPECT_TRUE(held.IsOpen());
        EXPECT_FALSE(none.IsOpen());
        EXPECT_EQ(held.Get(), 3);
    }
    EXPECT_EQ(closed, std::vector<int>{3});
}

TEST_F(UniqueHandle, AHandleHandedOnIsNotClosed)
{
    {
        Owner held(4);
        EXPECT_EQ(held.Release(), 4);
        EXPECT_FALSE(held.IsOpen());
    }
    EXPECT_TRUE(closed.empty());
}

TEST_F(UniqueHandle, MovesCarryTheHandleAndAssignmentClosesTheOldOne)
{
    {
        Owner first(5);
        Owner second(std::move(first));
        EXPECT_FALSE(first.IsOpen());
        Owner third(6);
        third = std::move(second);
        EXPECT_EQ(closed, std::vector<int>{6});
        EXPECT_EQ(third.Get(), 5);
        third.Reset(7);
        EXPECT_EQ(closed, (std::vector<int>{6, 5}));
    }
    EXPECT_EQ(closed, (std::vector<int>{6, 5, 7}));
}

} // namespace
