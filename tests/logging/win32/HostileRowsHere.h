// The hostile-files rows of this target alone, after the rows both targets
// hold (logging/HostileRows.h): none yet.
#pragma once

#include <vector>

#include "StartHere.h"
#include "logging/HostileRows.h"

namespace loggingtest {

inline std::vector<HostileCase<HostileHere>> OwnHostileRows()
{
    return {};
}

} // namespace loggingtest
