// The start tests' fixtures on this target, for the cases both targets share.
#pragma once

#include "logging/StartFixtureInterface.h"
#include "logging/WindowsStartFixture.h"

namespace loggingtest {
using StartHere = WindowsBootstrap;
using HostileHere = WindowsBootstrap;
static_assert(StartFixture<StartHere>);
static_assert(HostileStartFixture<HostileHere>);
} // namespace loggingtest
