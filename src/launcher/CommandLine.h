#pragma once

#include "platform/Com.h"

// The command line as a BSTR of the matching UTF-16 text, freed with its
// owner; null for null. Raises ComError(E_OUTOFMEMORY) when it cannot be
// allocated or converted.
platform::OwnedBstr CommandLineToBstr(const char* commandLine);
