// The stack protector's runtime, in a program linked as every Windows binary
// of the project is: each start gets a guard of its own, and a write past a
// local array ends the process, before the function returns into what was
// written, with the status Windows' own checks give.
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <set>
#include <windows.h>

#include "e2e/Launch.h"
#include "support/TestEnvironment.h"

namespace {

constexpr std::uint32_t kStackBufferOverrun = 0xC0000409;

e2e::LaunchResult StartProbe(std::vector<std::string> arguments,
                             const std::filesystem::path& folder = testsupport::ProgramFolder())
{
    e2e::LaunchRequest request;
    request.program = folder / "stack_guard_probe.exe";
    request.arguments = std::move(arguments);
    request.workingFolder = folder;
    request.captureError = true;
    return e2e::Launch(request);
}

// The value of a "name=value" line of the probe's output, empty without one.
std::string ValueOf(const std::string& output, const std::string& name)
{
    const std::string key = name + "=";
    std::size_t start = output.find(key);
    while (start != std::string::npos && start != 0 && output[start - 1] != '\n')
        start = output.find(key, start + 1);
    if (start == std::string::npos)
        return {};
    start += key.size();
    const std::size_t end = output.find_first_of("\r\n", start);
    return output.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(StackGuard, EachStartHasAGuardOfItsOwn)
{
    std::set<std::string> guards;
    for (int start = 0; start < 3; ++start) {
        const e2e::LaunchResult result = StartProbe({});
        ASSERT_TRUE(result.started);
        EXPECT_EQ(result.exitCode, 0u);
        const std::string guard = ValueOf(result.standardError, "guard");
        ASSERT_FALSE(guard.empty()) << result.standardError;
        EXPECT_NE(guard, "0") << "the guard was never set";
        // Set before the first constructor of a static object, wherever the
        // runtime lies on the link line.
        EXPECT_EQ(ValueOf(result.standardError, "constructors-guard"), guard) << result.standardError;
        guards.insert(guard);
    }
    EXPECT_EQ(guards.size(), 3u) << "starts share a guard";
}

TEST(StackGuard, AWritePastALocalArrayEndsTheProcessBeforeItReturns)
{
    struct Case {
        const char* bytes;
        std::uint32_t exitCode;
        bool returned;
    };
    const Case cases[] = {
        {"16", 0, true},                     // the whole array, and no further
        {"64", kStackBufferOverrun, false},  // over the guard and the return address
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const e2e::LaunchResult result = StartProbe({"overrun", c.bytes});
        ASSERT_TRUE(result.started);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_NE(result.standardError.find(std::string("filling=") + c.bytes), std::string::npos)
            << result.standardError;
        EXPECT_EQ(result.standardError.find("returned") != std::string::npos, c.returned) << result.standardError;
    }
}

// A linker left to its default exports every global symbol of a library that
// declares no exports, as the entryless test component does not, the stack
// protector's runtime among them; the Windows builds tell it to export only
// what a library declares, so no other module can bind to this library's
// guard.
TEST(StackGuard, ALibraryWithoutAnExportListExportsNothingOfTheRuntime)
{
    const std::filesystem::path library = testsupport::ProgramFolder() / "faults" / "no-entry" / "AppRun.dll";
    HMODULE module = LoadLibraryW(library.wstring().c_str());
    ASSERT_NE(module, nullptr) << library;
    for (const char* name : {"__stack_chk_guard", "__stack_chk_fail", "KestovaNotAComponent"})
        EXPECT_EQ(GetProcAddress(module, name), nullptr) << name;
    FreeLibrary(module);
}

// advapi32 forwards RtlGenRandom to cryptbase.dll, which is not a KnownDLL,
// so a forwarded import would load a copy planted beside the program. The
// runtime loads cryptbase.dll from the system folder alone: a planted one
// (in the program's folder, which is also the current folder here) never
// seeds the guard. Wine has no cryptbase.dll of its own, so there the guard
// comes from the mix.
TEST(StackGuard, ARandomSourcePlantedBesideTheProgramIsNotLoaded)
{
    const std::filesystem::path folder = testsupport::ProgramFolder() / "planted";
    // What a guard seeded by the planted library would be.
    HMODULE planted = LoadLibraryW((folder / "cryptbase.dll").wstring().c_str());
    ASSERT_NE(planted, nullptr);
    using GenerateRandom = BOOLEAN(WINAPI*)(PVOID, ULONG);
    auto generate = reinterpret_cast<GenerateRandom>(
        reinterpret_cast<void*>(GetProcAddress(planted, "SystemFunction036")));
    ASSERT_NE(generate, nullptr);
    std::uintptr_t plantedValue = 0;
    ASSERT_TRUE(generate(&plantedValue, sizeof plantedValue));
    FreeLibrary(planted);
    char plantedGuard[32];
    std::snprintf(plantedGuard, sizeof plantedGuard, "%llx", static_cast<unsigned long long>(plantedValue));

    // CopyFileW: the mingw runtime's copy_file refuses to replace the copy of
    // an earlier run.
    ASSERT_TRUE(CopyFileW((testsupport::ProgramFolder() / "stack_guard_probe.exe").wstring().c_str(),
                          (folder / "stack_guard_probe.exe").wstring().c_str(), FALSE));
    const e2e::LaunchResult result = StartProbe({}, folder);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0u);
    const std::string guard = ValueOf(result.standardError, "guard");
    ASSERT_FALSE(guard.empty()) << result.standardError;
    EXPECT_NE(guard, plantedGuard) << "the planted cryptbase.dll seeded the guard";
}

} // namespace
