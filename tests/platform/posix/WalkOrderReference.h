// The walk order of a folder's names two ways, for the test and the fuzz
// target to hold against each other: as the listing's sort gives it, and as
// plainly defined ("." and "..", then by whole upper-case keys, then by
// bytes).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/CaseFold.h"
#include "platform/posix/ListingOrder.h"

namespace walkorder {

// The names as a listing holds them, sorted, read back.
inline std::vector<std::string> SortedAsListing(const std::vector<std::string>& names)
{
    std::string buffer;
    std::vector<platform::posix::ListedEntry> entries;
    for (const std::string& name : names) {
        entries.push_back(platform::posix::MakeListedEntry(name, static_cast<std::uint32_t>(buffer.size()), 0));
        buffer.append(name).push_back('\0');
    }
    platform::posix::SortInWalkOrder(entries, buffer);
    std::vector<std::string> sorted;
    for (const platform::posix::ListedEntry& entry : entries)
        sorted.emplace_back(buffer.substr(entry.name, entry.nameLength));
    return sorted;
}

inline std::vector<std::string> SortedPlainly(std::vector<std::string> names)
{
    const auto rank = [](std::string_view name) { return name == "." ? 0 : name == ".." ? 1 : 2; };
    const auto key = [](std::string_view name) {
        std::string folded;
        platform::posix::AppendUpperCaseKey(folded, name);
        return folded;
    };
    std::sort(names.begin(), names.end(), [&](const std::string& left, const std::string& right) {
        if (rank(left) != rank(right))
            return rank(left) < rank(right);
        const std::string leftKey = key(left), rightKey = key(right);
        return leftKey != rightKey ? leftKey < rightKey : left < right;
    });
    return names;
}

} // namespace walkorder
