#include "platform/ProcessLocale.h"

#include <clocale>
#include <langinfo.h>
#include <string_view>

namespace platform {

namespace {

// A locale naming ASCII, in which no other name can be written, becomes
// C.UTF-8 (Python coerces it the same way).
void CoerceAsciiToUtf8()
{
    if (std::string_view(nl_langinfo(CODESET)) == "ANSI_X3.4-1968")
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

} // namespace

void UseEnvironmentCharset()
{
    if (std::setlocale(LC_CTYPE, "") == nullptr) // a locale not installed: the C one stays
        std::setlocale(LC_CTYPE, "C");
    CoerceAsciiToUtf8();
}

void UseEnvironmentLocale()
{
    std::setlocale(LC_ALL, "");
    CoerceAsciiToUtf8();
}

} // namespace platform
