#include "platform/win32/PeFile.h"

#include <cstring>

namespace platform::win32 {
namespace {

// Bounds that no module of ours comes near: a damaged table ends the walk
// instead of sending it through the whole file.
constexpr std::uint32_t kMostImports = 1024;
constexpr std::uint32_t kLongestName = 260;

template <typename Value>
Value At(const unsigned char* bytes, std::size_t offset)
{
    Value value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

} // namespace

PeFile::PeFile(const std::wstring& path)
    : file_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr))
{
}

std::uint32_t PeFile::ReadUpTo(std::uint64_t offset, void* out, std::uint32_t size) const
{
    if (!file_.IsOpen())
        return 0;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset);
    where.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    return ReadFile(file_.Get(), out, size, &read, &where) ? read : 0;
}

bool PeFile::ReadAt(std::uint64_t offset, void* out, std::uint32_t size) const
{
    return ReadUpTo(offset, out, size) == size;
}

std::optional<PeFile::Headers> PeFile::ReadHeaders() const
{
    unsigned char dos[64];
    if (!ReadAt(0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z')
        return std::nullopt;
    Headers headers;
    headers.peAt = At<std::uint32_t>(dos, 0x3C);
    unsigned char pe[24]; // the signature and the file header
    if (!ReadAt(headers.peAt, pe, sizeof pe) || std::memcmp(pe, "PE\0\0", 4) != 0)
        return std::nullopt;
    headers.machine = At<std::uint16_t>(pe, 4);
    headers.sections = At<std::uint16_t>(pe, 6);
    headers.optionalSize = At<std::uint16_t>(pe, 20);
    return headers;
}

std::optional<std::uint16_t> PeFile::Machine() const
{
    const std::optional<Headers> headers = ReadHeaders();
    if (!headers)
        return std::nullopt;
    return headers->machine;
}

// The file offset of an address the loader would map, through the section
// that holds it in the file.
std::optional<std::uint32_t> PeFile::OffsetOf(const Headers& headers, std::uint32_t rva) const
{
    const std::uint64_t table = std::uint64_t{headers.peAt} + 24 + headers.optionalSize;
    for (std::uint16_t i = 0; i < headers.sections; ++i) {
        unsigned char section[40];
        if (!ReadAt(table + std::uint64_t{i} * sizeof section, section, sizeof section))
            return std::nullopt;
        const auto address = At<std::uint32_t>(section, 12);
        const auto rawSize = At<std::uint32_t>(section, 16);
        const auto rawAt = At<std::uint32_t>(section, 20);
        if (rva >= address && rva - address < rawSize)
            return rawAt + (rva - address);
    }
    return std::nullopt;
}

std::vector<std::string> PeFile::ImportNames() const
{
    std::vector<std::string> names;
    const std::optional<Headers> headers = ReadHeaders();
    if (!headers || headers->optionalSize < 2)
        return names;
    // The import table is the second data directory, after the optional
    // header's fixed part, which is longer in PE32+.
    const std::uint64_t optionalAt = std::uint64_t{headers->peAt} + 24;
    std::uint16_t magic = 0;
    if (!ReadAt(optionalAt, &magic, sizeof magic) || (magic != 0x10B && magic != 0x20B))
        return names;
    const std::uint32_t directoriesAt = magic == 0x20B ? 112 : 96;
    unsigned char directory[8];
    if (headers->optionalSize < directoriesAt + 2 * sizeof directory ||
        !ReadAt(optionalAt + directoriesAt + sizeof directory, directory, sizeof directory))
        return names;
    const std::optional<std::uint32_t> table = OffsetOf(*headers, At<std::uint32_t>(directory, 0));
    if (!table || At<std::uint32_t>(directory, 4) == 0)
        return names;
    for (std::uint32_t i = 0; i < kMostImports; ++i) {
        unsigned char descriptor[20];
        if (!ReadAt(*table + std::uint64_t{i} * sizeof descriptor, descriptor, sizeof descriptor))
            break;
        const auto nameRva = At<std::uint32_t>(descriptor, 12);
        if (nameRva == 0)
            break;
        const std::optional<std::uint32_t> nameAt = OffsetOf(*headers, nameRva);
        char name[kLongestName] = {};
        const std::uint32_t length = nameAt ? ReadUpTo(*nameAt, name, sizeof name) : 0;
        if (length > 0)
            names.emplace_back(name, strnlen(name, length));
    }
    return names;
}

} // namespace platform::win32
