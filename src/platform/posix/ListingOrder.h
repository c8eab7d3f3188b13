// The order in which a Windows directory search walks a folder: "." and
// ".." first, then the names by their upper-case forms, as NTFS keeps them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::posix {

// One entry of a listing. Its names stand in a buffer the listing keeps:
// the code page 932 name, zero-terminated, then, when the system's bytes
// differ, the system name, zero-terminated too.
struct ListedEntry {
    // The first sixteen bytes of the name's upper-case key as two numbers,
    // most significant byte first, zeros past its end: the numbers compare
    // as the keys do.
    std::uint64_t high = 0, low = 0;
    std::uint32_t name = 0; // where the names start in the buffer
    std::uint16_t nameLength = 0;
    std::uint16_t osNameLength = 0; // 0: the system name is the name
};

// "." or "..": the folder itself and its parent, listed first.
inline bool IsDotName(std::string_view name)
{
    return name == "." || name == "..";
}

// An entry for the names that start at offset in the buffer.
ListedEntry MakeListedEntry(std::string_view name, std::uint32_t offset, std::uint16_t osNameLength);

// Sorts a listing into walk order: "." and ".." first, then by the names'
// upper-case keys, names equal but for case by their bytes. names is the
// listing's buffer.
void SortInWalkOrder(std::vector<ListedEntry>& entries, std::string_view names);

} // namespace platform::posix
