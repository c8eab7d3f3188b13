// The walk order of a listing. The sort settles most entries by the first
// sixteen bytes of their keys, a byte at a time, and the rest by comparing
// whole keys: these cases sit on that boundary, and a large listing is
// checked against the order as plainly defined.
#include <gtest/gtest.h>

#include <algorithm>
#include <pthread.h>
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
    // More names than are compared one against another, each its
    // predecessor and a zero byte: past their common start they are alike,
    // zeros against the zeros that pad a key's end.
    std::vector<std::string> zeros;
    for (std::size_t count = 0; count <= 20; ++count)
        zeros.push_back("a" + std::string(count, '\0'));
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
        zeros,
    };
    for (const std::vector<std::string>& names : cases)
        EXPECT_EQ(SortedAsListing(names), SortedPlainly(names));
}

// Sorts on a thread of its own with a small stack.
std::vector<std::string> SortedOnSmallStack(const std::vector<std::string>& names, std::size_t stackBytes)
{
    struct Work {
        const std::vector<std::string>* names;
        std::vector<std::string> sorted;
    } work{&names, {}};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_t thread;
    const auto run = [](void* argument) -> void* {
        auto* job = static_cast<Work*>(argument);
        job->sorted = SortedAsListing(*job->names);
        return nullptr;
    };
    EXPECT_EQ(pthread_create(&thread, &attributes, run, &work), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    return work.sorted;
}

// "X", "XX", ... up to a name's longest: each key byte splits off one name,
// and the sort must not nest a call for each (it needed half a megabyte of
// stack).
TEST(ListingOrder, ChainsOfPrefixesNestShallowly)
{
    std::vector<std::string> names;
    for (std::size_t length = 1; length <= 255; ++length)
        names.push_back(std::string(length, length % 3 == 0 ? 'x' : 'X'));
    std::shuffle(names.begin(), names.end(), std::mt19937(3));
    EXPECT_EQ(SortedOnSmallStack(names, 128 * 1024), SortedPlainly(names));
}

// More names than are compared one against another, alike far past the
// sixteenth byte, some alike to the end but for case.
TEST(ListingOrder, SortsLongCommonStarts)
{
    std::vector<std::string> names;
    for (int variant = 0; variant < 64; ++variant) {
        std::string tail = "abcdef";
        for (std::size_t i = 0; i < tail.size(); ++i)
            if ((variant >> i & 1) != 0)
                tail[i] = static_cast<char>(tail[i] - 'a' + 'A');
        names.push_back("KestovaLink_Log_" + tail);
        names.push_back("KestovaLink_Log_Entry_" + std::to_string(variant * 7 % 64) + ".txt");
    }
    std::shuffle(names.begin(), names.end(), std::mt19937(7));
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
