#include "platform/Process.h"

#include <string>
#include <windows.h>

namespace platform {

const char* GetCommandLineA()
{
    return ::GetCommandLineA();
}

std::uint32_t GetModuleFileNameA(char* buffer, std::uint32_t size)
{
    if (buffer == nullptr || size == 0)
        return 0;
    const DWORD length = ::GetModuleFileNameA(nullptr, buffer, size);
    if (length == 0)
        return 0;
    // A path that fills the buffer is cut. Windows terminates it within the
    // buffer, Wine leaves it unterminated (and writes nothing into a buffer
    // of one byte): the terminator is put in here for both.
    if (length >= size) {
        buffer[size - 1] = '\0';
        return size;
    }
    // Wine cuts a path whose code page form does not fit at a whole
    // character and reports what it kept as the whole path (a path of 158
    // characters can take 278 bytes). The wide path tells; a cut path is
    // reported as Windows reports it: terminated, with the buffer's size.
    std::wstring wide(32768, L'\0');
    const DWORD wideLength = ::GetModuleFileNameW(nullptr, wide.data(), static_cast<DWORD>(wide.size()));
    if (wideLength == 0 || wideLength >= wide.size())
        return length;
    const int needed = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wideLength), nullptr, 0,
                                             nullptr, nullptr);
    if (needed <= static_cast<int>(length))
        return length;
    buffer[size - 1] = '\0';
    return size;
}

std::optional<std::uint64_t> FileSizeLimit()
{
    return std::nullopt;
}

} // namespace platform
