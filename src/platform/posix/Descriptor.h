// An open file descriptor that closes itself.
#pragma once

#include <unistd.h>

#include "platform/UniqueHandle.h"

namespace platform::posix {

struct DescriptorTraits {
    using Handle = int;
    static constexpr int Invalid() { return -1; }
    static void Close(int fd) { ::close(fd); }
};

// Release() hands the descriptor to a new owner (a stdio stream, say).
using Descriptor = UniqueHandle<DescriptorTraits>;

} // namespace platform::posix
