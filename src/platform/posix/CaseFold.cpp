#include "platform/posix/CaseFold.h"

#include <cstdint>
#include <cstring>

#include "platform/AnsiCharacters.h"
#include "platform/AsciiCase.h"

namespace platform::posix {
namespace {

struct CaseRange {
    unsigned first, last; // the lower-case characters
    unsigned upperFirst;  // the upper-case form of first
};

// Double-byte ranges without gaps in code page 932 (ASCII is folded apart);
// Cyrillic skips 0x847F, so its small letters come in two runs.
constexpr CaseRange kRanges[] = {
    {0x8281, 0x829A, 0x8260}, // full-width a-z
    {0x83BF, 0x83D6, 0x839F}, // Greek
    {0x8470, 0x847E, 0x8440}, // Cyrillic a to en
    {0x8480, 0x8491, 0x844F}, // Cyrillic o to ya
    {0xEEEF, 0xEEF8, 0x8754}, // small Roman numerals one to ten
    {0xFA40, 0xFA49, 0x8754}, // the same, second byte form
    {0xFA4A, 0xFA53, 0x8754}, // capital Roman numerals, second byte form
};

constexpr std::uint64_t EveryByte(std::uint8_t value)
{
    return 0x0101010101010101ull * value;
}

// Eight ASCII bytes with their small letters made capitals, all at once:
// a byte's top bit is borrowed to tell whether it lies in 'a' to 'z'.
std::uint64_t AsciiUpperCaseWord(std::uint64_t word)
{
    const std::uint64_t fromA = word + EveryByte(0x80 - 'a');
    const std::uint64_t pastZ = word + EveryByte(0x80 - 'z' - 1);
    const std::uint64_t small = fromA & ~pastZ & EveryByte(0x80);
    return word - (small >> 2); // 0x80 >> 2 is 'a' - 'A'
}

} // namespace

unsigned UpperCase(unsigned character)
{
    if (character < 0x80)
        return static_cast<unsigned char>(AsciiUpperCase(static_cast<char>(character)));
    for (const CaseRange& range : kRanges)
        if (character >= range.first && character <= range.last)
            return range.upperFirst + (character - range.first);
    return character;
}

void WriteUpperCaseKey(std::string_view name, char* key)
{
    std::size_t i = 0;
    // Names are mostly ASCII: eight bytes at a time while they are. Such a
    // run ends where it began, at the start of a character.
    for (std::uint64_t word = 0; i + sizeof word <= name.size(); i += sizeof word) {
        std::memcpy(&word, name.data() + i, sizeof word);
        if ((word & EveryByte(0x80)) != 0)
            break;
        word = AsciiUpperCaseWord(word);
        std::memcpy(key + i, &word, sizeof word);
    }
    for (; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        // Code page 932 has no lead byte below 0x80: ASCII goes the short way.
        if (byte < 0x80) {
            key[i] = AsciiUpperCase(name[i]);
        } else if (CharacterLength(name, i) == 2) {
            const unsigned upper = UpperCase(byte * 256u + static_cast<unsigned char>(name[i + 1]));
            key[i] = static_cast<char>(upper >> 8);
            key[++i] = static_cast<char>(upper & 0xFF);
        } else {
            key[i] = static_cast<char>(UpperCase(byte));
        }
    }
}

void AppendUpperCaseKey(std::string& keys, std::string_view name)
{
    const std::size_t start = keys.size();
    keys.resize(start + name.size());
    WriteUpperCaseKey(name, keys.data() + start);
}

} // namespace platform::posix
