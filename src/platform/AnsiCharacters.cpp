#include "platform/AnsiCharacters.h"

#include "platform/Text.h"

namespace platform {
namespace {

// The start of the character after the one at the start at, on a limit's
// side that may pass the end of the text by one byte.
std::size_t AfterCharacter(std::string_view text, std::size_t at)
{
    return at + (IsLeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1);
}

// Whether a cut at limit falls between a lead byte and its trail byte.
bool SplitsPair(std::string_view text, std::size_t limit)
{
    std::size_t next = 0;
    while (next < limit)
        next = AfterCharacter(text, next);
    return next > limit;
}

} // namespace

std::size_t FindCharacter(std::string_view text, char character, std::size_t from)
{
    for (std::size_t i = from; i < text.size(); i += CharacterLength(text, i))
        if (text[i] == character)
            return i;
    return std::string_view::npos;
}

std::size_t FindLastCharacter(std::string_view text, char character)
{
    std::size_t found = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); i += CharacterLength(text, i))
        if (text[i] == character)
            found = i;
    return found;
}

std::size_t CharacterCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += CharacterLength(text, i))
        ++count;
    return count;
}

std::size_t CutKeepingPair(std::string_view text, std::size_t limit)
{
    if (limit >= text.size())
        return text.size();
    return SplitsPair(text, limit) ? limit + 1 : limit;
}

std::size_t CutDroppingLead(std::string_view text, std::size_t limit)
{
    if (limit >= text.size())
        return text.size();
    return SplitsPair(text, limit) ? limit - 1 : limit;
}

} // namespace platform
