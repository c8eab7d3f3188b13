// The lookup over the table the build reads from the manifest: which
// library file declares a class, as the POSIX COM stand-in and the
// launcher's failure reports ask it. That the table holds what the manifest
// declares is checked against the embedded manifest itself
// (tests/resources/check_class_files.py).
#include <gtest/gtest.h>

#include "platform/ClassFiles.h"

namespace {

constexpr platform::GUID kAppRun = {0xCAF3F30D, 0x6A26, 0x4FCB, {0xB1, 0x60, 0x53, 0x53, 0x97, 0x6D, 0x86, 0xD0}};

TEST(ClassFiles, AppRunIsDeclaredInAppRunDll)
{
    EXPECT_EQ(platform::FindClassFile(kAppRun), "AppRun.dll");
}

// Every row is found as itself, so no part of an identifier goes
// uncompared and no class answers with another's file.
TEST(ClassFiles, EveryDeclaredClassFindsItsOwnFile)
{
    ASSERT_FALSE(platform::DeclaredClassFiles().empty());
    for (const platform::ClassFile& declared : platform::DeclaredClassFiles()) {
        const std::optional<std::string_view> found = platform::FindClassFile(declared.clsid);
        ASSERT_TRUE(found.has_value()) << declared.file;
        EXPECT_EQ(found->data(), declared.file.data()) << declared.file;
    }
}

// Identifiers one field away from a declared one are not declared.
TEST(ClassFiles, AClassDifferingInAnyFieldIsNotDeclared)
{
    platform::GUID other = kAppRun;
    other.Data1 ^= 1;
    EXPECT_EQ(platform::FindClassFile(other), std::nullopt);
    other = kAppRun;
    other.Data3 ^= 1;
    EXPECT_EQ(platform::FindClassFile(other), std::nullopt);
    other = kAppRun;
    other.Data4[7] ^= 1;
    EXPECT_EQ(platform::FindClassFile(other), std::nullopt);
    EXPECT_EQ(platform::FindClassFile(platform::kIID_IUnknown), std::nullopt);
}

} // namespace
