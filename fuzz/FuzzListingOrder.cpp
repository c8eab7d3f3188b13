// Any bytes as the names of one folder (one per line): the walk order the
// sort gives must be the order as plainly defined, whatever the names share.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "WalkOrderReference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A folder's names: unique, without zero bytes, at most 255 bytes.
    std::vector<std::string> names;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find_first_of(std::string_view("\n\0", 2)), rest.size());
        if (end > 0 && end <= 255)
            names.emplace_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());

    if (walkorder::SortedAsListing(names) != walkorder::SortedPlainly(names))
        std::abort();
    return 0;
}
