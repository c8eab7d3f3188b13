#include "platform/Sddl.h"

#include <cstdlib>
#include <vector>

namespace platform {

namespace {

struct Name {
    std::string_view text;
    std::uint32_t value;
};

// The two-letter rights, as Windows' SDDL documentation lists them.
constexpr Name kRights[] = {
    {"GA", 0x10000000}, {"GR", 0x80000000}, {"GW", 0x40000000}, {"GX", 0x20000000}, {"RC", 0x20000},
    {"SD", 0x10000},    {"WD", 0x40000},    {"WO", 0x80000},    {"RP", 0x10},       {"WP", 0x20},
    {"CC", 0x1},        {"DC", 0x2},        {"LC", 0x4},        {"SW", 0x8},        {"LO", 0x80},
    {"DT", 0x40},       {"CR", 0x100},      {"FA", 0x1F01FF},   {"FR", 0x120089},   {"FW", 0x120116},
    {"FX", 0x1200A0},   {"KA", 0xF003F},    {"KR", 0x20019},    {"KW", 0x20006},    {"KX", 0x20019},
    {"NR", 0x2},        {"NW", 0x1},        {"NX", 0x4},
};

constexpr Name kFlags[] = {{"OI", 0x1}, {"CI", 0x2}, {"NP", 0x4}, {"IO", 0x8}, {"ID", 0x10}, {"SA", 0x40}, {"FA", 0x80}};

struct Alias {
    std::string_view alias;
    std::string_view account;
};

// The well-known accounts that stand for the same account on every machine.
constexpr Alias kAccounts[] = {
    {"AA", "S-1-5-32-579"}, {"AC", "S-1-15-2-1"},   {"AN", "S-1-5-7"},      {"AO", "S-1-5-32-548"},
    {"AU", "S-1-5-11"},     {"BA", "S-1-5-32-544"}, {"BG", "S-1-5-32-546"}, {"BO", "S-1-5-32-551"},
    {"BU", "S-1-5-32-545"}, {"CD", "S-1-5-32-574"}, {"CG", "S-1-3-1"},      {"CO", "S-1-3-0"},
    {"CY", "S-1-5-32-569"}, {"ED", "S-1-5-9"},      {"ER", "S-1-5-32-573"}, {"ES", "S-1-5-32-576"},
    {"HA", "S-1-5-32-578"}, {"IS", "S-1-5-32-568"}, {"IU", "S-1-5-4"},      {"LS", "S-1-5-19"},
    {"LU", "S-1-5-32-559"}, {"MU", "S-1-5-32-558"}, {"NO", "S-1-5-32-556"}, {"NS", "S-1-5-20"},
    {"NU", "S-1-5-2"},      {"OW", "S-1-3-4"},      {"PO", "S-1-5-32-550"}, {"PS", "S-1-5-10"},
    {"PU", "S-1-5-32-547"}, {"RA", "S-1-5-32-575"}, {"RC", "S-1-5-12"},     {"RD", "S-1-5-32-555"},
    {"RE", "S-1-5-32-552"}, {"RM", "S-1-5-32-580"}, {"RU", "S-1-5-32-554"}, {"SO", "S-1-5-32-549"},
    {"SU", "S-1-5-6"},      {"SY", "S-1-5-18"},     {"WD", "S-1-1-0"},      {"WR", "S-1-5-33"},
};

std::optional<std::string> Account(std::string_view text)
{
    if (text.size() > 2 && text.substr(0, 2) == "S-")
        return std::string(text);
    if (text.size() != 2)
        return std::nullopt;
    for (const Alias& alias : kAccounts)
        if (alias.alias == text)
            return std::string(alias.account);
    return std::string(text); // an account of a domain or of the machine
}

// Concatenated two-letter names from the table, or (for rights) a number.
std::optional<std::uint32_t> Letters(std::string_view text, const auto& table, bool number)
{
    if (number && !text.empty() && text.front() >= '0' && text.front() <= '9') {
        const std::string digits(text);
        char* end = nullptr;
        const unsigned long value = std::strtoul(digits.c_str(), &end, 0);
        return *end == '\0' ? std::optional(static_cast<std::uint32_t>(value)) : std::nullopt;
    }
    std::uint32_t value = 0;
    for (std::size_t at = 0; at < text.size(); at += 2) {
        bool known = false;
        for (const Name& name : table)
            if (text.substr(at, 2) == name.text) {
                value |= name.value;
                known = true;
            }
        if (!known)
            return std::nullopt;
    }
    return value;
}

AccessRule::Kind KindOf(std::string_view type)
{
    // Allowing entries, the object and conditional forms included: what a
    // condition would grant counts as granted.
    if (type == "A" || type == "OA" || type == "XA" || type == "ZA")
        return AccessRule::Kind::Allow;
    if (type == "D" || type == "OD" || type == "XD")
        return AccessRule::Kind::Deny;
    return AccessRule::Kind::Other;
}

// The fields of one entry, between its parentheses: type, flags, rights,
// object, inherited object, account, and a condition that may hold
// parentheses and quoted text of its own.
std::optional<AccessRule> ParseEntry(std::string_view entry)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= entry.size() && fields.size() < 6; ++at)
        if (at == entry.size() || entry[at] == ';') {
            fields.push_back(entry.substr(start, at - start));
            start = at + 1;
        }
    if (fields.size() != 6)
        return std::nullopt;
    const std::optional<std::uint32_t> flags = Letters(fields[1], kFlags, false);
    const std::optional<std::uint32_t> mask = Letters(fields[2], kRights, true);
    const std::optional<std::string> account = Account(fields[5]);
    if (!flags || !mask || !account)
        return std::nullopt;
    return AccessRule{KindOf(fields[0]), *flags, *mask, *account};
}

// Where the entry opened at text[open] closes.
std::size_t Closing(std::string_view text, std::size_t open)
{
    int depth = 0;
    bool quoted = false;
    for (std::size_t at = open; at < text.size(); ++at) {
        if (text[at] == '"')
            quoted = !quoted;
        else if (!quoted && text[at] == '(')
            ++depth;
        else if (!quoted && text[at] == ')' && --depth == 0)
            return at;
    }
    return std::string_view::npos;
}

// The list's own flags: protected, inheritance wanted or done, and the
// null list.
bool ListFlags(std::string_view flags, SecurityFacts& facts)
{
    while (!flags.empty()) {
        if (flags.rfind("NO_ACCESS_CONTROL", 0) == 0) {
            facts.hasAccessList = false;
            flags.remove_prefix(17);
        } else if (flags.rfind("AI", 0) == 0 || flags.rfind("AR", 0) == 0) {
            flags.remove_prefix(2);
        } else if (flags.front() == 'P') {
            flags.remove_prefix(1);
        } else {
            return false;
        }
    }
    return true;
}

// The part's list: its flags, then its entries.
bool ParseList(std::string_view text, SecurityFacts& facts)
{
    const std::size_t first = text.find('(');
    if (!ListFlags(text.substr(0, first), facts))
        return false;
    for (std::size_t at = first; at != std::string_view::npos && at < text.size(); ++at) {
        if (text[at] != '(')
            return false;
        const std::size_t close = Closing(text, at);
        if (close == std::string_view::npos)
            return false;
        const std::optional<AccessRule> rule = ParseEntry(text.substr(at + 1, close - at - 1));
        if (!rule)
            return false;
        facts.rules.push_back(*rule);
        at = close;
    }
    return true;
}

} // namespace

std::optional<SecurityFacts> ParseSddl(std::string_view text)
{
    SecurityFacts facts;
    // The parts ("O:", "G:", "D:", "S:") begin where such a letter and a
    // colon stand outside an entry.
    std::vector<std::size_t> parts;
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
        if (text[at] == '(') {
            at = Closing(text, at);
            if (at == std::string_view::npos)
                return std::nullopt;
            continue;
        }
        if (text[at + 1] == ':' && std::string_view("OGDS").find(text[at]) != std::string_view::npos)
            parts.push_back(at);
    }
    if (parts.empty() || parts.front() != 0)
        return std::nullopt;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::size_t end = i + 1 < parts.size() ? parts[i + 1] : text.size();
        const std::string_view value = text.substr(parts[i] + 2, end - parts[i] - 2);
        switch (text[parts[i]]) {
        case 'O':
            if (const std::optional<std::string> owner = Account(value))
                facts.owner = *owner;
            else
                return std::nullopt;
            break;
        case 'D':
            if (!ParseList(value, facts))
                return std::nullopt;
            break;
        default: // the group and the audit list: not judged
            break;
        }
    }
    return facts;
}

} // namespace platform
