// Where a Windows link leads, read from reparse data laid out as Windows
// documents it (Wine shows no links, so the data is made here): the
// substitute name, and whether a symbolic link's text is relative.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/LinkTarget.h"

namespace {

constexpr std::uint32_t kSymbolicLink = 0xA000000C, kMountPoint = 0xA0000003;

void Put(std::vector<std::uint8_t>& data, std::uint32_t value, int bytes)
{
    for (int byte = 0; byte < bytes; ++byte)
        data.push_back(static_cast<std::uint8_t>(value >> (8 * byte)));
}

// The reparse data of a link: header, the names' places, a symbolic link's
// flags, then the substitute and the print name.
std::vector<std::uint8_t> Data(std::uint32_t tag, const std::u16string& substitute, const std::u16string& print,
                               std::uint32_t flags = 0)
{
    std::vector<std::uint8_t> names;
    for (const std::u16string& text : {substitute, print})
        for (const char16_t unit : text)
            Put(names, unit, 2);
    const std::size_t header = tag == kSymbolicLink ? 12 : 8;
    std::vector<std::uint8_t> data;
    Put(data, tag, 4);
    Put(data, static_cast<std::uint32_t>(header + names.size()), 2);
    Put(data, 0, 2);
    Put(data, 0, 2);
    Put(data, static_cast<std::uint32_t>(substitute.size() * 2), 2);
    Put(data, static_cast<std::uint32_t>(substitute.size() * 2), 2);
    Put(data, static_cast<std::uint32_t>(print.size() * 2), 2);
    if (tag == kSymbolicLink)
        Put(data, flags, 4);
    data.insert(data.end(), names.begin(), names.end());
    return data;
}

TEST(LinkTarget, IsTheSubstituteNameOfASymbolicLinkOrJunction)
{
    std::optional<platform::LinkTarget> target =
        platform::ParseLinkTarget(Data(kSymbolicLink, u"\\??\\D:\\Logs", u"D:\\Logs"));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->text, u"\\??\\D:\\Logs");
    EXPECT_FALSE(target->relative);

    target = platform::ParseLinkTarget(Data(kSymbolicLink, u"..\\Shared\\Logs", u"..\\Shared\\Logs", 1));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->text, u"..\\Shared\\Logs");
    EXPECT_TRUE(target->relative);

    target = platform::ParseLinkTarget(Data(kMountPoint, u"\\??\\Volume{0b1c2d3e-0000-0000-0000-100000000000}\\", u""));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->text, u"\\??\\Volume{0b1c2d3e-0000-0000-0000-100000000000}\\");
    EXPECT_FALSE(target->relative);
}

TEST(LinkTarget, IsNothingForOtherReparsePointsOrDataCutShort)
{
    EXPECT_FALSE(platform::ParseLinkTarget(Data(0x9000001A, u"\\??\\C:\\x", u"")));
    std::vector<std::uint8_t> cut = Data(kSymbolicLink, u"\\??\\C:\\Users", u"C:\\Users");
    cut.resize(cut.size() - 3);
    EXPECT_FALSE(platform::ParseLinkTarget(cut));
    EXPECT_FALSE(platform::ParseLinkTarget(Data(kMountPoint, u"", u"")));
    EXPECT_FALSE(platform::ParseLinkTarget({}));
}

} // namespace
