// Reading up to a limit from a source that may deliver more than it
// claimed, in pieces of any size: whole when within the limit, nothing when
// one byte more comes or a read fails.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "platform/BoundedRead.h"

namespace {

struct Case {
    const char* what;
    std::size_t length; // bytes the source holds
    std::size_t limit;
    std::size_t piece; // most bytes one read gives
    bool whole;        // read whole, or nothing
};

void PrintTo(const Case& row, std::ostream* out)
{
    *out << row.what;
}

class UpTo : public ::testing::TestWithParam<Case> {};

TEST_P(UpTo, GivesTheWholeSourceOnlyWithinTheLimit)
{
    std::string source;
    for (std::size_t i = 0; i < GetParam().length; ++i)
        source += static_cast<char>('a' + i % 23);
    std::size_t at = 0;
    std::size_t largestRoom = 0;
    const std::optional<std::string> read =
        platform::ReadUpTo(GetParam().limit, [&](char* buffer, std::size_t room) -> std::optional<std::size_t> {
            largestRoom = std::max(largestRoom, room);
            const std::size_t given = std::min({room, GetParam().piece, source.size() - at});
            std::memcpy(buffer, source.data() + at, given);
            at += given;
            return given;
        });
    ASSERT_EQ(read.has_value(), GetParam().whole);
    if (read) {
        EXPECT_TRUE(*read == source);
    }
    // Never asked for more than one byte past the limit.
    EXPECT_TRUE(at <= GetParam().limit || at - GetParam().limit == 1);
    // A small source is not read into a buffer the size of the limit.
    if (GetParam().length < 4096 && GetParam().limit > 8192) {
        EXPECT_LE(largestRoom, 4096u);
    }
}

constexpr std::size_t kLimit = 256 * 1024;

INSTANTIATE_TEST_SUITE_P(
    Sources, UpTo,
    ::testing::Values(Case{"empty", 0, kLimit, kLimit, true}, Case{"small", 403, kLimit, kLimit, true},
                      Case{"small, a byte a read", 403, kLimit, 1, true},
                      Case{"past a first buffer", 4097, kLimit, kLimit, true},
                      Case{"at the limit", kLimit, kLimit, kLimit, true},
                      Case{"at the limit, odd pieces", kLimit, kLimit, 1000, true},
                      Case{"one byte over", kLimit + 1, kLimit, kLimit, false},
                      Case{"far over", 3 * kLimit, kLimit, 7000, false},
                      Case{"limit zero, empty", 0, 0, 10, true}, Case{"limit zero, one byte", 1, 0, 10, false},
                      Case{"the largest limit", 403, SIZE_MAX, 100, true},
                      Case{"the largest limit, past a first buffer", 9000, SIZE_MAX, 5000, true}));

TEST(UpTo, AFailedReadGivesNothing)
{
    int reads = 0;
    const std::optional<std::string> read =
        platform::ReadUpTo(kLimit, [&](char* buffer, std::size_t) -> std::optional<std::size_t> {
            if (++reads == 3)
                return std::nullopt;
            std::memset(buffer, 'x', 10);
            return 10;
        });
    EXPECT_FALSE(read.has_value());
    EXPECT_EQ(reads, 3);
}

} // namespace
