#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>

#include "fs/FileSystem.h"
#include "fs/TestFolder.h"
#include "platform/Path.h"

namespace {

constexpr char kSep = platform::kPathSeparator;
const std::string hyo = fstest::kHyo, so = fstest::kSo;

std::string Join(std::initializer_list<std::string> parts, char separator = kSep)
{
    std::string path;
    for (const std::string& part : parts)
        path += (path.empty() ? "" : std::string(1, separator)) + part;
    return path;
}

class DirectoryTree : public testing::Test {
protected:
    fstest::TestFolder folder;
};

TEST_F(DirectoryTree, CreatesMissingLevelsOutsideIn)
{
    EXPECT_TRUE(CreateDirectoryTree(Join({folder.Path(), "a", "b", "c"}).c_str()));
    EXPECT_TRUE(folder.IsFolder(Join({"a", "b", "c"})));
    // Now it exists: false, and nothing changes.
    EXPECT_FALSE(CreateDirectoryTree(Join({folder.Path(), "a", "b", "c"}).c_str()));
    EXPECT_TRUE(folder.IsFolder(Join({"a", "b", "c"})));
}

TEST_F(DirectoryTree, OneTrailingSeparatorIsIgnored)
{
    for (const char separator : {'\\', '/'}) {
        const std::string top = separator == '/' ? "slash" : "backslash";
        EXPECT_TRUE(CreateDirectoryTree((Join({folder.Path(), top, "x", "y"}) + separator).c_str()))
            << separator;
        // Where a backslash is part of a name (POSIX), the folder keeps it.
        const std::string last = platform::IsPathSeparator(separator) ? "y" : std::string("y") + separator;
        EXPECT_TRUE(folder.IsFolder(Join({top, "x", last}))) << separator;
    }
}

TEST_F(DirectoryTree, OnlyOneOfTwoTrailingSeparatorsIsDropped)
{
    // The parents come from the path without one separator, "...\d\e\", so
    // they include e itself; the final creation of "...\d\e\\" then finds e
    // made and fails.
    const std::string path = Join({folder.Path(), "d", "e"}) + kSep + kSep;
    EXPECT_FALSE(CreateDirectoryTree(path.c_str()));
    EXPECT_TRUE(folder.IsFolder(Join({"d", "e"})));
}

TEST_F(DirectoryTree, ParentThatIsAFileStopsEverything)
{
    folder.MakeFile("file");
    EXPECT_FALSE(CreateDirectoryTree(Join({folder.Path(), "file", "sub", "deeper"}).c_str()));
    EXPECT_FALSE(folder.IsFolder("file"));
    EXPECT_FALSE(folder.Exists(Join({"file", "sub"})));
}

TEST_F(DirectoryTree, PlainRelativeNameIsCreatedInTheCurrentFolder)
{
    const fstest::CurrentFolder here(folder.Path());
    EXPECT_TRUE(CreateDirectoryTree("plain"));
    EXPECT_TRUE(folder.IsFolder("plain"));
    EXPECT_FALSE(CreateDirectoryTree("plain"));
}

TEST_F(DirectoryTree, DoubleByteNamesAreNotCutAtTheirTrailByte)
{
    EXPECT_TRUE(CreateDirectoryTree(Join({folder.Path(), hyo, so, hyo + so}).c_str()));
    EXPECT_TRUE(folder.IsFolder(Join({hyo, so, hyo + so})));
    EXPECT_FALSE(folder.Exists("\x95"));
    EXPECT_FALSE(folder.Exists("\x83"));
}

// The splitter keeps 256 bytes of the folder part: from 258 bytes on, its
// cut names a sibling with a shortened last name, which must not appear.
TEST_F(DirectoryTree, FolderPartTooLongForTheSplitterCreatesNothing)
{
    // The folder part follows the drive ("C:" on Windows).
    const std::size_t drive = folder.Path().size() > 1 && folder.Path()[1] == ':' ? 2 : 0;
    for (const std::size_t folderPart : {258u, 259u}) {
        const std::size_t nameLength = folderPart - (folder.Path().size() - drive) - 2;
        const std::string path = Join({folder.Path(), std::string(nameLength, 'x'), "z"});
        ASSERT_EQ(path.size(), drive + folderPart + 1);
        EXPECT_FALSE(CreateDirectoryTree(path.c_str())) << folderPart;
        EXPECT_TRUE(std::filesystem::is_empty(fstest::Os(folder.Path()))) << folderPart;
    }
}

TEST_F(DirectoryTree, NullPathIsRefused)
{
    EXPECT_FALSE(CreateDirectoryTree(nullptr));
}

// Read literally, the recursion would get "...\s/a/b/" as its own parent for
// ever; the test fails after a while instead of hanging.
TEST_F(DirectoryTree, SlashSeparatedPathTerminates)
{
    const std::string path = Join({folder.Path(), "s", "a", "b", "c"}, '/');
    const std::string mixed = Join({folder.Path(), "m", "a"}, '/') + "\\b/c/";
    auto creation = std::async(std::launch::async, [&] {
        return CreateDirectoryTree(path.c_str()) && CreateDirectoryTree(mixed.c_str());
    });
    if (creation.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "CreateDirectoryTree did not return";
        std::_Exit(EXIT_FAILURE); // the runaway thread cannot be joined
    }
    EXPECT_TRUE(creation.get());
    EXPECT_TRUE(folder.IsFolder(Join({"s", "a", "b", "c"})));
    // On POSIX the backslash stays in the name "a\b".
    EXPECT_TRUE(folder.IsFolder(platform::IsPathSeparator('\\') ? Join({"m", "a", "b", "c"})
                                                                   : Join({"m", "a\\b", "c"})));
}

} // namespace
