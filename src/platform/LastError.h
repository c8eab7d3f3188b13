// The thread's last-error code, as the Windows calls leave it.
#pragma once

#include <cstdint>

#include "platform/ErrorCodes.h"

namespace platform {

std::uint32_t GetLastError();
void SetLastError(std::uint32_t code);

} // namespace platform
