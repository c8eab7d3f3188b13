#include "platform/posix/ListingOrder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <string>

#include "platform/posix/CaseFold.h"

namespace platform::posix {
namespace {

constexpr std::size_t kPrefixBytes = 16;
// Groups this small are sorted by comparison rather than split further.
constexpr std::size_t kSmallGroup = 16;

// Eight bytes as one number, the first the most significant.
std::uint64_t BigEndianNumber(const char* bytes)
{
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    if constexpr (std::endian::native == std::endian::little)
        value = __builtin_bswap64(value);
    return value;
}

// Byte i of an entry's key prefix.
unsigned KeyByte(const ListedEntry& entry, std::size_t i)
{
    const std::uint64_t half = i < 8 ? entry.high : entry.low;
    return static_cast<unsigned>(half >> (56 - 8 * (i % 8))) & 0xFFu;
}

// The first byte at which the key prefixes of [first, last) are not all
// alike; kPrefixBytes when they are alike to the end.
std::size_t FirstDifferingByte(const ListedEntry* first, const ListedEntry* last)
{
    std::uint64_t highs = 0, lows = 0;
    for (const ListedEntry* entry = first; entry != last; ++entry) {
        highs |= entry->high ^ first->high;
        lows |= entry->low ^ first->low;
    }
    if (highs != 0)
        return static_cast<std::size_t>(std::countl_zero(highs)) / 8;
    if (lows != 0)
        return 8 + static_cast<std::size_t>(std::countl_zero(lows)) / 8;
    return kPrefixBytes;
}

// The whole order. The two numbers hold sixteen bytes of key from the
// same place in every entry the sort compares at once; entries alike there
// are compared by their whole keys, folded afresh. Used on small groups,
// where such ties are few next to the comparisons the numbers settle.
class WalkOrder {
public:
    explicit WalkOrder(std::string_view names) : names_(names) {}

    std::string_view Name(const ListedEntry& entry) const { return names_.substr(entry.name, entry.nameLength); }

    bool operator()(const ListedEntry& left, const ListedEntry& right)
    {
        if (left.high != right.high)
            return left.high < right.high;
        if (left.low != right.low)
            return left.low < right.low;
        return TiedBefore(left, right);
    }

private:
    // Kept apart so that the comparison above stays small enough to be
    // inlined into the sort.
    bool TiedBefore(const ListedEntry& left, const ListedEntry& right);

    std::string_view names_;
    std::string leftKey_, rightKey_;
};

bool WalkOrder::TiedBefore(const ListedEntry& left, const ListedEntry& right)
{
    const std::string_view leftName = Name(left), rightName = Name(right);
    leftKey_.clear();
    rightKey_.clear();
    AppendUpperCaseKey(leftKey_, leftName);
    AppendUpperCaseKey(rightKey_, rightName);
    if (const int order = leftKey_.compare(rightKey_); order != 0)
        return order < 0;
    return leftName < rightName;
}

// For a large group whose numbers are all alike, such as a folder of names
// with one long common start: each whole key is folded once, and the
// numbers are set to the sixteen bytes after the keys' common start, for
// the group to be sorted by them as before. False when that would settle
// nothing and the group has been sorted here instead: keys alike to the end
// (names equal but for case) by the names' bytes, keys alike in the new
// numbers too by the whole order.
bool WindowPastCommonStart(ListedEntry* first, ListedEntry* last, WalkOrder& order)
{
    const auto size = static_cast<std::size_t>(last - first);
    std::size_t keyBytes = 0;
    for (const ListedEntry* entry = first; entry != last; ++entry)
        keyBytes += entry->nameLength;
    std::string keys;
    keys.reserve(keyBytes);
    std::vector<std::uint32_t> keyStarts(size);
    for (std::size_t i = 0; i < size; ++i) {
        keyStarts[i] = static_cast<std::uint32_t>(keys.size());
        AppendUpperCaseKey(keys, order.Name(first[i]));
    }
    // A key is as long as its name.
    const std::string_view allKeys(keys);
    const auto key = [&](std::size_t i) { return allKeys.substr(keyStarts[i], first[i].nameLength); };
    std::size_t common = key(0).size();
    bool alikeToTheEnd = true;
    for (std::size_t i = 1; i < size; ++i) {
        const std::string_view one = key(0), other = key(i);
        const std::size_t shorter = std::min({common, one.size(), other.size()});
        // Most keys share the whole start found so far.
        if (std::memcmp(one.data(), other.data(), shorter) == 0)
            common = shorter;
        else
            common = static_cast<std::size_t>(
                std::mismatch(one.begin(), one.begin() + static_cast<std::ptrdiff_t>(shorter), other.begin()).first -
                one.begin());
        alikeToTheEnd = alikeToTheEnd && one.size() == other.size();
    }
    if (alikeToTheEnd && common == key(0).size()) {
        std::sort(first, last, [&](const ListedEntry& left, const ListedEntry& right) {
            return order.Name(left) < order.Name(right);
        });
        return false;
    }
    for (std::size_t i = 0; i < size; ++i) {
        char window[kPrefixBytes] = {}; // zeros past the key's end
        const std::string_view rest = key(i).substr(std::min(common, key(i).size()), kPrefixBytes);
        std::memcpy(window, rest.data(), rest.size());
        first[i].high = BigEndianNumber(window);
        first[i].low = BigEndianNumber(window + 8);
    }
    // Keys that go on with zero bytes where others end are alike again in
    // these numbers, and would be windowed here for ever: whole keys settle
    // them.
    if (FirstDifferingByte(first, last) == kPrefixBytes) {
        std::sort(first, last, std::ref(order));
        return false;
    }
    return true;
}

std::array<std::uint32_t, 256> CountKeyBytes(const ListedEntry* first, const ListedEntry* last, std::size_t byte)
{
    std::array<std::uint32_t, 256> counts{};
    for (const ListedEntry* entry = first; entry != last; ++entry)
        ++counts[KeyByte(*entry, byte)];
    return counts;
}

// Sorts [first, last) a key byte at a time: the entries are spread over
// 256 groups by the first byte at which they differ (through scratch, as
// large as the range), then each group goes on by its own. This settles
// most of a large listing without comparing names one against another.
// Small groups are sorted by the whole order. The bytes before byte are
// alike throughout the range, and byte is where a group usually differs.
// Each group but the largest is sorted by a call of its own, and the
// largest by the next turn of the loop, so that calls nest only as deep as
// groups can halve: "X", "XX", "XXX" ... split off one name a byte.
void SortByKeyBytes(ListedEntry* first, ListedEntry* last, ListedEntry* scratch, WalkOrder& order,
                    std::size_t byte = 0)
{
    for (;;) {
        const auto size = static_cast<std::size_t>(last - first);
        if (size <= kSmallGroup) {
            std::sort(first, last, std::ref(order));
            return;
        }
        std::array<std::uint32_t, 256> counts{};
        if (byte < kPrefixBytes)
            counts = CountKeyBytes(first, last, byte);
        if (byte == kPrefixBytes || counts[KeyByte(*first, byte)] == size) {
            byte = FirstDifferingByte(first, last);
            if (byte == kPrefixBytes) {
                if (!WindowPastCommonStart(first, last, order))
                    return;
                byte = 0;
                continue;
            }
            counts = CountKeyBytes(first, last, byte);
        }
        // Each count becomes where its group starts, then, once the
        // entries are spread, where it ends.
        std::uint32_t start = 0, largestSize = 0;
        std::size_t largest = 0;
        for (std::size_t value = 0; value < counts.size(); ++value) {
            const std::uint32_t groupSize = counts[value];
            counts[value] = start;
            start += groupSize;
            if (groupSize > largestSize) {
                largest = value;
                largestSize = groupSize;
            }
        }
        for (const ListedEntry* entry = first; entry != last; ++entry)
            scratch[counts[KeyByte(*entry, byte)]++] = *entry;
        std::copy(scratch, scratch + size, first);
        std::uint32_t groupStart = 0;
        for (std::size_t value = 0; value < counts.size(); ++value) {
            const std::uint32_t groupEnd = counts[value];
            if (value != largest && groupEnd - groupStart > 1)
                SortByKeyBytes(first + groupStart, first + groupEnd, scratch, order, byte + 1);
            groupStart = groupEnd;
        }
        last = first + counts[largest];
        first = last - largestSize;
        ++byte;
    }
}

} // namespace

ListedEntry MakeListedEntry(std::string_view name, std::uint32_t offset, std::uint16_t osNameLength)
{
    ListedEntry entry;
    entry.name = offset;
    entry.nameLength = static_cast<std::uint16_t>(name.size());
    entry.osNameLength = osNameLength;
    if (IsDotName(name)) {
        // "." and ".." as 0 and 0, 0 and 1: before every name.
        entry.low = name.size() - 1;
        return entry;
    }
    // Seventeen bytes, so that a double-byte character across the
    // sixteenth is folded whole.
    char folded[kPrefixBytes + 1] = {}; // zeros past the name's end
    WriteUpperCaseKey(name.substr(0, sizeof folded), folded);
    entry.high = BigEndianNumber(folded);
    entry.low = BigEndianNumber(folded + 8);
    return entry;
}

void SortInWalkOrder(std::vector<ListedEntry>& entries, std::string_view names)
{
    if (entries.size() < 2)
        return;
    WalkOrder order(names);
    std::vector<ListedEntry> scratch(entries.size());
    SortByKeyBytes(entries.data(), entries.data() + entries.size(), scratch.data(), order);
}

} // namespace platform::posix
