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

struct TargetCase {
    const char* what;
    std::uint32_t tag;
    std::u16string substitute;
    std::uint32_t flags;
    platform::LinkFrom from;
};

void PrintTo(const TargetCase& row, std::ostream* out)
{
    *out << row.what;
}

using platform::LinkFrom;

const TargetCase kTargets[] = {
    {"a symbolic link's full path", kSymbolicLink, u"\\??\\D:\\Logs", 0, LinkFrom::OwnRoot},
    {"a symbolic link's text relative to its folder", kSymbolicLink, u"..\\Shared\\Logs", 1, LinkFrom::LinkFolder},
    {"a symbolic link's bare name", kSymbolicLink, u"Logs", 1, LinkFrom::LinkFolder},
    // "\Logs" without a drive is the root of the link's own volume, as
    // the system resolves it, not a name in the link's folder.
    {"a symbolic link's text rooted without a drive", kSymbolicLink, u"\\Logs\\KestovaLink", 1,
     LinkFrom::VolumeRoot},
    {"a symbolic link's rooted text in forward slashes", kSymbolicLink, u"/Logs", 1, LinkFrom::VolumeRoot},
    {"a junction to a volume", kMountPoint, u"\\??\\Volume{0b1c2d3e-0000-0000-0000-100000000000}\\", 0,
     LinkFrom::OwnRoot},
    // A junction's text is always a full path; the flags word is not its.
    {"a junction to a folder", kMountPoint, u"\\??\\C:\\Logs", 0, LinkFrom::OwnRoot},
};

class Target : public ::testing::TestWithParam<TargetCase> {};

TEST_P(Target, IsTheSubstituteNameAndWhereItIsWalkedFrom)
{
    const TargetCase& row = GetParam();
    const std::optional<platform::LinkTarget> target =
        platform::ParseLinkTarget(Data(row.tag, row.substitute, row.substitute, row.flags));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->text, row.substitute);
    EXPECT_EQ(target->from, row.from);
}

INSTANTIATE_TEST_SUITE_P(Rows, Target, ::testing::ValuesIn(kTargets));

// A name surrogate not read here (a WSL link, a tag not known) is nothing,
// which the walk refuses; Wine shows no reparse points, so the refusal
// itself is seen only on Windows.
TEST(LinkTarget, IsNothingForOtherReparsePointsOrDataCutShort)
{
    EXPECT_FALSE(platform::ParseLinkTarget(Data(0x9000001A, u"\\??\\C:\\x", u"")));
    EXPECT_FALSE(platform::ParseLinkTarget(Data(0xA000001D, u"\\??\\C:\\x", u"")));
    EXPECT_FALSE(platform::ParseLinkTarget(Data(0xA0001234, u"\\??\\C:\\x", u"")));
    std::vector<std::uint8_t> cut = Data(kSymbolicLink, u"\\??\\C:\\Users", u"C:\\Users");
    cut.resize(cut.size() - 3);
    EXPECT_FALSE(platform::ParseLinkTarget(cut));
    EXPECT_FALSE(platform::ParseLinkTarget(Data(kMountPoint, u"", u"")));
    EXPECT_FALSE(platform::ParseLinkTarget({}));
}

} // namespace
