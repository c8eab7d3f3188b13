#include "platform/ProcessLocale.h"

#include <clocale>

namespace platform {

// The ANSI code page is the process's already.
void UseEnvironmentCharset() {}

void UseEnvironmentLocale()
{
    std::setlocale(LC_ALL, "");
}

} // namespace platform
