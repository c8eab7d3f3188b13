#include "fs/SplitPath.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "platform/AnsiCharacters.h"
#include "platform/Path.h"

namespace {

constexpr std::size_t kPathBuffer = ISplitPath::kPathLimit + 1;
constexpr std::size_t kPartBuffer = ISplitPath::kPartLimit + 1;

// Copies at most limit bytes of text into buffer (limit + 1 bytes), a split
// double-byte character dropped whole, and fills the rest with zero bytes.
void CopyBounded(char* buffer, std::string_view text, std::size_t limit)
{
    const std::size_t length = platform::CutDroppingLead(text, limit);
    if (length > 0)
        std::memcpy(buffer, text.data(), length);
    std::memset(buffer + length, 0, limit + 1 - length);
}

// first followed by second, cut to the path limit.
void Join(char* out, const char* first, const char* second)
{
    char joined[2 * kPartBuffer];
    const std::size_t length = std::strlen(first);
    std::memcpy(joined, first, length);
    std::strcpy(joined + length, second);
    CopyBounded(out, joined, ISplitPath::kPathLimit);
}

} // namespace

ISplitPath::ISplitPath(const char* path)
    : storage_(new char[4 * kPathBuffer + 4 * kPartBuffer]())
{
    char* next = storage_.get();
    auto take = [&next](std::size_t size) { return std::exchange(next, next + size); };
    Path = take(kPathBuffer);
    Drive = take(kPartBuffer);
    Server = take(kPartBuffer);
    Folder = take(kPartBuffer);
    Name = take(kPartBuffer);
    Extension = take(kPartBuffer);
    DriveFolder = take(kPathBuffer);
    NameExtension = take(kPathBuffer);
    if (path != nullptr)
        Split(path);
}

ISplitPath::~ISplitPath() = default;

bool ISplitPath::Split(const char* path)
{
    if (path == nullptr || !Path || !Drive || !Server || !Folder || !Name || !Extension ||
        !DriveFolder || !NameExtension)
        return false;
    CopyBounded(Path, path, kPathLimit);

    // The runtime's split gets room for whole parts; the limits apply here.
    char drive[platform::kMAX_PATH + 1], folder[platform::kMAX_PATH + 1];
    char name[platform::kMAX_PATH + 1], extension[platform::kMAX_PATH + 1];
    platform::_splitpath(Path, drive, folder, name, extension);
    CopyBounded(Drive, drive, kPartLimit);
    CopyBounded(Folder, folder, kPartLimit);
    CopyBounded(Name, name, kPartLimit);
    CopyBounded(Extension, extension, kPartLimit);

    // Only where a backslash separates folders is there a UNC path.
    if (platform::IsPathSeparator('\\') && Drive[0] == '\0' && Folder[0] == '\\' && Folder[1] == '\\') {
        // UNC: "\\server" moves from the folder into the drive. The copy has
        // room for a terminator even when the folder fills its limit.
        char unc[kPartBuffer];
        std::memcpy(unc, Folder, kPartBuffer);
        std::memset(Folder, 0, kPartBuffer);
        const std::string_view text(unc);
        if (platform::CharacterCount(text) > 2) {
            const std::size_t serverEnd = platform::FindCharacter(text, '\\', 2);
            const std::size_t serverLength =
                serverEnd == std::string_view::npos ? std::string_view::npos : serverEnd - 2;
            CopyBounded(Server, text.substr(2, serverLength), kPartLimit);
            CopyBounded(Drive, text.substr(0, serverEnd), kPartLimit);
            if (serverEnd != std::string_view::npos)
                CopyBounded(Folder, text.substr(serverEnd), kPartLimit);
        }
    }
    Join(DriveFolder, Drive, Folder);
    Join(NameExtension, Name, Extension);
    return true;
}
