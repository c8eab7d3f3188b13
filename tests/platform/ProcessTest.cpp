// The executable's path as the bootstrap reads it into a fixed buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Process.h"

namespace {

// Around each buffer size that matters for a path of length L: room to
// spare, just enough (L + 1), the path's length alone, and one byte. A
// guard past the buffer shows any byte written beyond it.
TEST(ModuleFileName, StaysWithinTheBufferAndSaysWhenThePathWasCut)
{
    constexpr char kGuard = '\x5A';
    constexpr std::size_t kGuardBytes = 16;
    std::vector<char> whole(32768, '\0');
    const std::uint32_t length = platform::GetModuleFileNameA(whole.data(), static_cast<std::uint32_t>(whole.size()));
    ASSERT_GT(length, 1u);
    ASSERT_LT(length, whole.size());
    const std::string path(whole.data(), length);

    for (const std::uint32_t size : {length + 2, length + 1, length, length - 1, 1u}) {
        std::vector<char> buffer(size + kGuardBytes, kGuard);
        const std::uint32_t got = platform::GetModuleFileNameA(buffer.data(), size);
        EXPECT_EQ(std::string(buffer.begin() + size, buffer.end()), std::string(kGuardBytes, kGuard))
            << "written past a buffer of " << size;
        if (size > length) {
            EXPECT_EQ(got, length);
            EXPECT_EQ(std::string(buffer.data()), path);
        } else {
            // Cut: the size, and a terminator at its last byte.
            EXPECT_EQ(got, size) << size;
            EXPECT_EQ(buffer[size - 1], '\0') << size;
            EXPECT_EQ(std::string(buffer.data()), path.substr(0, size - 1)) << size;
        }
    }
}

} // namespace
