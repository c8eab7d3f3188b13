// Letter case of ASCII alone, for names that are ASCII by nature (library
// file names, manifest keywords): no other byte folds. The directory
// search has its own fold for the letters code page 932 holds beyond ASCII.
#pragma once

#include <string_view>

namespace platform {

constexpr char AsciiUpperCase(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

// Whether the two are the same bytes once ASCII letters are folded.
constexpr bool SameIgnoringAsciiCase(std::string_view left, std::string_view right)
{
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (AsciiUpperCase(left[i]) != AsciiUpperCase(right[i]))
            return false;
    return true;
}

} // namespace platform
