// The start tests' fixtures on this target, for the cases both targets share.
#pragma once

#include "logging/StartFixture.h"
#include "logging/StartFixtureInterface.h"

namespace loggingtest {
using StartHere = Bootstrap;
// The hostile rows run the launcher as an ordinary user, also when the
// tests run as root, so that another account's objects can be made.
using HostileHere = NoWriteAccess;
static_assert(StartFixture<StartHere>);
static_assert(HostileStartFixture<HostileHere>);
} // namespace loggingtest
