// The walk order of a listing. The sort settles most entries by the first
// sixteen bytes of their keys, a byte at a time, and the rest by comparing
// whole keys: these cases sit on that boundary, and a large listing is
// checked against the order as plainly defined.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "WalkOrderReference.h"

namespace {

using walkorder::SortedAsListing;
using walkorder::SortedPlainly;

TEST(ListingOrder, ComparesPastTheSixteenthByte)
{
    const std::string sixteen = "abcdefghijklmnop";
    const std::string fullA = "\x82\x60", fullSmallA = "\x82\x81"; // full-width A and a
    const std::vector<std::vector<std::string>> cases = {
        // Alike in sixteen bytes of key, apart after them or only by case.
        {sixteen + "b", sixteen + "A", "ABCDEFGHIJKLMNOPa", sixteen, "ABCDEFGHIJKLMNOP", sixteen + "a"},
        // A double-byte character across the sixteenth byte, folded whole:
        // a small Roman numeral's upper-case form has another lead byte.
        {std::string(15, 'x') + fullSmallA + "2", std::string(15, 'X') + fullA + "1",
         std::string(15, 'x') + fullA, std::string(15, 'x') + "\x82\x61"},
        {std::string(15, 'x') + "\xEE\xEF" + "b", std::string(15, 'x') + "\x87\x54" + "a",
         std::string(15, 'x') + "\x87\x55", std::string(15, 'x') + "\xFA\x40"},
        // Names within the prefix, and dots.
        {"b", "..", "A", "_x", "a", ".", "C", fullSmallA, fullA + fullA, "a0"},
    };
    for (const std::vector<std::string>& names : cases)
        EXPECT_EQ(SortedAsListing(names), SortedPlainly(names));
}

// Enough names that the sort splits them by bytes several times over, from
// a few characters, so that long runs share their first sixteen bytes.
TEST(ListingOrder, LargeListingMatchesThePlainOrder)
{
    const std::vector<std::string> pieces = {"a", "A", "b", "_", ".", "0", "\x82\x81", "\x82\x60", "IMG_2024"};
    std::mt19937 random(20261212);
    std::vector<std::string> names = {".", ".."};
    for (int i = 0; i < 20000; ++i) {
        std::string name;
        const std::size_t parts = 1 + random() % 9;
        for (std::size_t part = 0; part < parts; ++part)
            name += pieces[random() % pieces.size()];
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::shuffle(names.begin(), names.end(), random);
    EXPECT_EQ(SortedAsListing(names), SortedPlainly(names));
}

} // namespace
