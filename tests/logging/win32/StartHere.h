// The start tests' fixture on this target, for the cases both targets share.
#pragma once

#include "logging/WindowsStartFixture.h"

namespace loggingtest {
using StartHere = WindowsBootstrap;
}
