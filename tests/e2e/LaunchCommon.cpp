#include "e2e/Launch.h"

#include "platform/Utf.h"

namespace e2e {

std::u16string Utf16FromUtf8(const std::string& text)
{
    return platform::Utf8ToUtf16(text);
}

} // namespace e2e
