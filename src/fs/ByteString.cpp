#include "fs/FileSystem.h"

#include "platform/AnsiCharacters.h"

int ReverseFindChar(const std::string& text, char character)
{
    const std::size_t found = platform::FindLastCharacter(text, character);
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

std::string CutLeft(const std::string& text, int count)
{
    if (count <= 0)
        return {};
    return text.substr(0, platform::CutKeepingPair(text, static_cast<std::size_t>(count)));
}
