// What the logging library's "${name}" substitution will cost, found without
// doing it. The library replaces each "${name}" in a value it reads with the
// environment variable of that name, or else the property, and substitutes
// again inside what it put in: a name that leads back to itself never ends,
// and names that each refer twice to the one before double the text at
// every step; and each step copies what it expanded into the text above
// it, so a long chain over a large expansion copies it once per step. All
// are found here from the size each name expands to, over
// the graph of references, in one pass without recursion, so that neither
// a long chain nor a cycle can exhaust this program's stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The most characters the substitution of all the values read may produce,
// copy and scan: a thousand times a large configuration, and milliseconds of the
// library's time.
inline constexpr std::uint64_t kMaxSubstitutionWork = 64ull * 1024 * 1024;

// The deepest nesting of references: the library goes one call deeper for
// each, on the main thread's stack (1 MiB on Windows). Real configurations
// nest a handful.
inline constexpr std::size_t kMaxSubstitutionDepth = 1000;

struct SubstitutionCost {
    bool endless = false;   // some value read leads back to a name on its way
    std::uint64_t work = 0; // characters produced, copied and scanned, at most kMaxSubstitutionWork + 1
    std::size_t depth = 0;  // references inside references, at the deepest

    bool WithinBounds() const { return !endless && work <= kMaxSubstitutionWork && depth <= kMaxSubstitutionDepth; }
};

// What "${name}" stands for, as the library looks it up: the environment
// variable when it is set and not empty, else the property when not empty,
// else nothing (an empty replacement, which ends there).
using NameLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The cost of substituting in each of the values (UTF-8; each is read once),
// following references through lookup.
SubstitutionCost MeasureSubstitution(const std::vector<std::string>& valuesRead, const NameLookup& lookup);

// The cost of substituting each value alone, following references through
// lookup: one graph of the names for all of them.
std::vector<SubstitutionCost> MeasureEachValue(const std::vector<std::string>& values, const NameLookup& lookup);

// Which values to hand over with their references made literal, given each
// one's cost and how many times the library substitutes it: each whose
// substitution would not end, would nest past the depth bound or cost past
// the work bound; then, the dearest first, those that bring the total past
// the work bound. Every other value goes as written.
std::vector<bool> ValuesToMakeLiteral(const std::vector<SubstitutionCost>& costs,
                                      const std::vector<std::uint64_t>& timesSubstituted);

// The names referred to in a value, in order, as the library finds them:
// "${" up to the next "}". A "${" with no "}" after it ends the search.
std::vector<std::string_view> ReferencesIn(std::string_view value);
