#include "logging/SubstitutionCost.h"

#include <algorithm>
#include <deque>
#include <map>

namespace {

constexpr std::uint64_t kWorkCap = kMaxSubstitutionWork + 1;

std::uint64_t Add(std::uint64_t a, std::uint64_t b)
{
    return std::min(a + b, kWorkCap); // both at most the cap: no overflow
}

// One name as the substitution meets it: the text it stands for and the
// names that text refers to, once per reference.
struct Name {
    std::string text;
    std::vector<std::size_t> references;
    std::vector<std::size_t> referredToBy;
    std::size_t unsettled = 0; // references whose cost is not known yet
    bool settled = false;
    std::uint64_t work = 0; // characters scanned and copied to expand it
    std::uint64_t size = 0; // characters it expands to
    std::size_t depth = 0;
};

// What the text keeps of itself once its references are replaced.
std::uint64_t LiteralSize(std::string_view text)
{
    std::uint64_t size = text.size();
    for (std::string_view reference : ReferencesIn(text))
        size -= reference.size() + 3; // "${" and "}"
    return size;
}

// Expanding a reference costs what expanding its name costs, and then
// its expansion is copied into the text around it: a chain of names over
// a large expansion copies it once per level.
std::uint64_t ReferenceWork(const Name& name)
{
    return Add(name.work, name.size);
}

class ReferenceGraph {
public:
    explicit ReferenceGraph(const NameLookup& lookup) : lookup_(lookup) {}

    // The name's place, looked up and added when first met.
    std::size_t Place(std::string_view name)
    {
        const auto [at, added] = places_.try_emplace(std::string(name), names_.size());
        if (added) {
            names_.emplace_back();
            names_.back().text = lookup_(name).value_or(std::string());
        }
        return at->second;
    }

    // Every name reachable from the ones placed so far, with its references.
    void Follow()
    {
        for (std::size_t i = 0; i < names_.size(); ++i) // grows as names are met
            for (std::string_view reference : ReferencesIn(names_[i].text))
                Link(i, Place(reference));
    }

    // Each name's cost once all it refers to has one, leaves first. Names
    // on or behind a cycle are never settled.
    void Settle()
    {
        std::vector<std::size_t> ready;
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (names_[i].unsettled == 0)
                ready.push_back(i);
        while (!ready.empty()) {
            Name& name = names_[ready.back()];
            ready.pop_back();
            name.work = name.text.size();
            name.size = LiteralSize(name.text);
            for (std::size_t reference : name.references) {
                name.work = Add(name.work, ReferenceWork(names_[reference]));
                name.size = Add(name.size, names_[reference].size);
                name.depth = std::max(name.depth, names_[reference].depth + 1);
            }
            name.settled = true;
            for (std::size_t user : name.referredToBy)
                if (--names_[user].unsettled == 0)
                    ready.push_back(user);
        }
    }

    const Name& At(std::size_t place) const { return names_[place]; }

    bool AllSettled() const
    {
        return std::all_of(names_.begin(), names_.end(), [](const Name& name) { return name.settled; });
    }

private:
    void Link(std::size_t user, std::size_t reference)
    {
        names_[user].references.push_back(reference);
        names_[user].unsettled += 1;
        names_[reference].referredToBy.push_back(user);
    }

    const NameLookup& lookup_;
    std::map<std::string, std::size_t, std::less<>> places_;
    std::deque<Name> names_; // stable: texts are read while names are added
};

} // namespace

std::vector<std::string_view> ReferencesIn(std::string_view value)
{
    std::vector<std::string_view> references;
    for (std::size_t at = value.find("${"); at != std::string_view::npos; at = value.find("${", at)) {
        const std::size_t end = value.find('}', at + 2);
        if (end == std::string_view::npos)
            break;
        references.push_back(value.substr(at + 2, end - at - 2));
        at = end + 1;
    }
    return references;
}

std::vector<SubstitutionCost> MeasureEachValue(const std::vector<std::string>& values, const NameLookup& lookup)
{
    ReferenceGraph graph(lookup);
    std::vector<std::vector<std::size_t>> referencesOfValues;
    referencesOfValues.reserve(values.size());
    for (const std::string& value : values) {
        std::vector<std::size_t> places;
        for (std::string_view reference : ReferencesIn(value))
            places.push_back(graph.Place(reference));
        referencesOfValues.push_back(std::move(places));
    }
    graph.Follow();
    graph.Settle();

    std::vector<SubstitutionCost> costs(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        SubstitutionCost& cost = costs[i];
        cost.work = std::min<std::uint64_t>(values[i].size(), kWorkCap);
        for (std::size_t place : referencesOfValues[i]) {
            // A name on or behind a cycle is never settled.
            if (!graph.At(place).settled) {
                cost.endless = true;
                break;
            }
            cost.work = Add(cost.work, ReferenceWork(graph.At(place)));
            cost.depth = std::max(cost.depth, graph.At(place).depth + 1);
        }
    }
    return costs;
}

SubstitutionCost MeasureSubstitution(const std::vector<std::string>& valuesRead, const NameLookup& lookup)
{
    SubstitutionCost total;
    for (const SubstitutionCost& cost : MeasureEachValue(valuesRead, lookup)) {
        total.endless = total.endless || cost.endless;
        total.work = Add(total.work, cost.work);
        total.depth = std::max(total.depth, cost.depth);
    }
    if (total.endless)
        return SubstitutionCost{true, 0, 0};
    return total;
}

std::vector<bool> ValuesToMakeLiteral(const std::vector<SubstitutionCost>& costs,
                                      const std::vector<std::uint64_t>& timesSubstituted)
{
    std::vector<bool> literal(costs.size(), false);
    std::vector<std::pair<std::uint64_t, std::size_t>> paid; // work as the library pays it, and the value
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < costs.size(); ++i) {
        const SubstitutionCost& cost = costs[i];
        const std::uint64_t times = std::max<std::uint64_t>(1, timesSubstituted[i]);
        const std::uint64_t work =
            cost.work > kWorkCap / times ? kWorkCap : std::min(cost.work * times, kWorkCap);
        if (cost.endless || cost.depth > kMaxSubstitutionDepth || work > kMaxSubstitutionWork) {
            literal[i] = true;
            continue;
        }
        paid.emplace_back(work, i);
        total += work; // each at most the bound: no overflow for any file that can be read
    }
    // Within each value's bound, but together past it: the dearest go
    // literal until the rest fits.
    std::sort(paid.begin(), paid.end(), std::greater<>());
    for (std::size_t next = 0; total > kMaxSubstitutionWork && next < paid.size(); ++next) {
        literal[paid[next].second] = true;
        total -= paid[next].first;
    }
    return literal;
}
