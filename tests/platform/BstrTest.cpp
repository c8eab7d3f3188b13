// The POSIX half's BSTRs: the length before the units and the zero unit
// after them are written, never left to what the block held before.
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/Com.h"
#include "platform/Text.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true; // it fills each new block with 0xBE itself
#else
constexpr bool kAddressSanitizer = false;
#endif

// A length that cuts the source short, in a block the allocator hands out
// again: its bytes are those of the block's last use, past the first 16
// that glibc's free lists write and clear (so the terminator, at byte 20,
// lies in old bytes). A fresh block from the system would be all zero and
// hide a terminator that was never written.
TEST(Bstr, LengthThatCutsTheSourceShortIsTerminatedInAReusedBlock)
{
    constexpr std::uint32_t kLength = 8;
    const platform::WideString source = platform::AnsiToWide("0123456789ABCDEF");
    const std::size_t blockSize = sizeof(std::uint32_t) + (kLength + 1) * sizeof(platform::WideChar);
    void* earlier = std::malloc(blockSize);
    ASSERT_NE(earlier, nullptr);
    // Through a volatile pointer: the compiler drops plain stores into a
    // block that is freed next.
    auto* bytes = static_cast<volatile unsigned char*>(earlier);
    for (std::size_t i = 0; i < blockSize; ++i)
        bytes[i] = 0xA5;
    const auto earlierAddress = reinterpret_cast<std::uintptr_t>(earlier);
    std::free(earlier);

    const platform::OwnedBstr text(platform::SysAllocStringLen(source.data(), kLength));
    ASSERT_NE(text.Get(), nullptr);
    if (!kAddressSanitizer) {
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(text.Get()) - sizeof(std::uint32_t), earlierAddress)
            << "the allocator gave a fresh block, which shows nothing";
    }
    EXPECT_EQ(platform::SysStringLen(text.Get()), kLength);
    EXPECT_EQ(platform::WideString(text.Get(), kLength), source.substr(0, kLength));
    EXPECT_EQ(text.Get()[kLength], 0);
}

} // namespace
