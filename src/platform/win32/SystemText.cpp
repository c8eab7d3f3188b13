#include "platform/win32/SystemText.h"

#include "platform/Utf.h"
#include "platform/win32/LocalMemory.h"

namespace platform::win32 {

std::string SystemText(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const LocalMemory owned(text);
    std::string message = length != 0 ? Utf16ToUtf8(std::wstring_view(text, length)) : "error " + std::to_string(error);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message;
}

std::string ErrorWithText(DWORD error)
{
    return "error " + std::to_string(error) + ": " + SystemText(error);
}

} // namespace platform::win32
