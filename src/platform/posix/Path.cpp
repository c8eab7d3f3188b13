// The C runtime's path routines on code page 932 bytes. Paths here have no
// drive letters: an absolute path starts with a separator.
#include "platform/Path.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "platform/AnsiCharacters.h"
#include "platform/posix/OsPath.h"
#include "platform/posix/OsText.h"

namespace platform {
namespace {

void CopyPart(char* out, std::string_view part)
{
    part = part.substr(0, kMAX_PATH);
    if (!part.empty())
        std::memcpy(out, part.data(), part.size());
    out[part.size()] = '\0';
}

} // namespace

// Lexical, like the Windows runtime: the result need not exist, links are
// not followed, repeated separators collapse, a trailing one is kept.
char* _fullpath(char* buffer, const char* path, std::size_t capacity)
{
    if (buffer == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    const std::string result = posix::FullPath(path == nullptr ? "" : path);
    if (result.empty())
        return nullptr;
    if (result.size() >= capacity) {
        errno = ERANGE;
        return nullptr;
    }
    std::memcpy(buffer, result.c_str(), result.size() + 1);
    return buffer;
}

void _splitpath(const char* path, char* drive, char* folder, char* name, char* extension)
{
    std::string_view text(path);
    std::string_view driveText;
    if (text.size() >= 2 && text[1] == ':') {
        driveText = text.substr(0, 2);
        text.remove_prefix(2);
    }
    std::size_t nameStart = 0, lastDot = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); i += CharacterLength(text, i)) {
        if (IsPathSeparator(text[i])) {
            nameStart = i + 1;
            lastDot = std::string_view::npos;
        } else if (text[i] == '.') {
            lastDot = i;
        }
    }
    nameStart = std::min(nameStart, text.size());
    const std::size_t extensionStart = lastDot == std::string_view::npos ? text.size() : lastDot;
    CopyPart(drive, driveText);
    CopyPart(folder, text.substr(0, nameStart));
    CopyPart(name, text.substr(nameStart, extensionStart - nameStart));
    CopyPart(extension, text.substr(extensionStart));
}

const char* _mbsrchr(const char* text, unsigned int character)
{
    if (character == 0)
        return text + std::strlen(text);
    if (character > 0xFF)
        return nullptr;
    const std::size_t found = FindLastCharacter(text, static_cast<char>(character));
    return found == std::string_view::npos ? nullptr : text + found;
}

} // namespace platform
