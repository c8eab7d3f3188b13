// The names of a path between its separators, empty ones (doubled or
// trailing separators) left out: what each half's judged walk steps
// through.
#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace platform {

template <class Char>
std::deque<std::basic_string<Char>> NamesOf(std::basic_string_view<Char> path, std::basic_string_view<Char> separators)
{
    std::deque<std::basic_string<Char>> names;
    for (std::size_t from = 0; from <= path.size();) {
        std::size_t end = path.find_first_of(separators, from);
        if (end == std::basic_string_view<Char>::npos)
            end = path.size();
        if (end > from)
            names.emplace_back(path.substr(from, end - from));
        from = end + 1;
    }
    return names;
}

} // namespace platform
