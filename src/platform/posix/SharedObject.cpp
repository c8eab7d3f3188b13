#include "platform/posix/SharedObject.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <elf.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <vector>


namespace platform::posix {
namespace {

constexpr bool kWide = sizeof(void*) == 8;
using Header = std::conditional_t<kWide, Elf64_Ehdr, Elf32_Ehdr>;
using ProgramHeader = std::conditional_t<kWide, Elf64_Phdr, Elf32_Phdr>;
constexpr unsigned char kClass = kWide ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kByteOrder = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;

// Whether [offset, offset + length) lies within a file of size bytes,
// without the sum overflowing.
bool Within(std::uint64_t offset, std::uint64_t length, std::uint64_t size)
{
    return offset <= size && length <= size - offset;
}

bool ReadAt(int fd, void* out, std::size_t length, std::uint64_t offset)
{
    auto* bytes = static_cast<unsigned char*>(out);
    while (length > 0) {
        const ssize_t got = pread(fd, bytes, length, static_cast<off_t>(offset));
        if (got <= 0)
            return false;
        bytes += got;
        length -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

bool HeaderFits(const Header& header, std::uint64_t size)
{
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != kClass ||
        header.e_ident[EI_DATA] != kByteOrder || header.e_phentsize != sizeof(ProgramHeader) ||
        header.e_phnum == 0 || header.e_phnum == PN_XNUM)
        return false;
    if (!Within(header.e_phoff, std::uint64_t{header.e_phnum} * header.e_phentsize, size))
        return false;
    // The section table is the last thing a linker writes: a file cut short
    // of it is cut, even where the loader itself would not look. A count of
    // 0 with a table means the count is kept in its first entry.
    if (header.e_shoff != 0) {
        const std::uint64_t entries = header.e_shnum != 0 ? header.e_shnum : 1;
        if (!Within(header.e_shoff, entries * header.e_shentsize, size))
            return false;
    }
    return true;
}

} // namespace

bool IsWholeSharedObject(int fd)
{
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const auto size = static_cast<std::uint64_t>(status.st_size);
    Header header{};
    if (!ReadAt(fd, &header, sizeof header, 0) || !HeaderFits(header, size))
        return false;
    std::vector<ProgramHeader> segments(header.e_phnum);
    if (!ReadAt(fd, segments.data(), segments.size() * sizeof(ProgramHeader), header.e_phoff))
        return false;
    // Every segment with bytes in the file: the loadable ones are mapped, the
    // dynamic table and the notes are read from where they were mapped.
    for (const ProgramHeader& segment : segments)
        if (segment.p_filesz != 0 && !Within(segment.p_offset, segment.p_filesz, size))
            return false;
    return true;
}

} // namespace platform::posix
