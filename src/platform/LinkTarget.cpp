#include "platform/LinkTarget.h"

namespace platform {

namespace {

constexpr std::uint32_t kSymbolicLink = 0xA000000C, kMountPoint = 0xA0000003;
constexpr std::uint32_t kRelative = 1; // SYMLINK_FLAG_RELATIVE

std::uint32_t Read(std::span<const std::uint8_t> data, std::size_t offset, std::size_t bytes)
{
    std::uint32_t value = 0;
    for (std::size_t byte = 0; byte < bytes; ++byte)
        value |= static_cast<std::uint32_t>(data[offset + byte]) << (8 * byte);
    return value;
}

} // namespace

// The header: tag (4 bytes), data length (2), reserved (2); then the
// substitute name's offset and length and the print name's (2 each, bytes
// into the path buffer), a symbolic link's flags (4), and the path buffer.
std::optional<LinkTarget> ParseLinkTarget(std::span<const std::uint8_t> data)
{
    if (data.size() < 16)
        return std::nullopt;
    const std::uint32_t tag = Read(data, 0, 4);
    if (tag != kSymbolicLink && tag != kMountPoint)
        return std::nullopt;
    const std::size_t buffer = tag == kSymbolicLink ? 20 : 16;
    const std::size_t end = 8 + Read(data, 4, 2);
    const std::size_t offset = Read(data, 8, 2);
    const std::size_t length = Read(data, 10, 2);
    if (end > data.size() || buffer > end || offset % 2 != 0 || length % 2 != 0 || length == 0 ||
        buffer + offset + length > end)
        return std::nullopt;
    LinkTarget target;
    for (std::size_t at = buffer + offset; at < buffer + offset + length; at += 2)
        target.text += static_cast<char16_t>(Read(data, at, 2));
    if (tag == kSymbolicLink && (Read(data, 16, 4) & kRelative) != 0)
        target.from = target.text.front() == u'\\' || target.text.front() == u'/' ? LinkFrom::VolumeRoot
                                                                               : LinkFrom::LinkFolder;
    return target;
}

} // namespace platform
