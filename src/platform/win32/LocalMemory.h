// Memory the system allocated for the caller with LocalAlloc (message
// texts, security descriptors), freed when its owner goes.
#pragma once

#include <windows.h>

#include "platform/UniqueHandle.h"

namespace platform::win32 {

struct LocalTraits {
    using Handle = HLOCAL;
    static HLOCAL Invalid() { return nullptr; }
    static void Close(HLOCAL memory) { LocalFree(memory); }
};
using LocalMemory = UniqueHandle<LocalTraits>;

} // namespace platform::win32
