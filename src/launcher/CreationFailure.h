// What a failed creation of AppRun means for the person who installed the
// product, for the trace and the log.
#pragma once

#include <string_view>

#include "platform/Com.h"

// A short English reason for the result; a general one for codes the
// launcher has no particular word for (a component's own failure, say).
std::string_view CreationFailureMeaning(platform::HRESULT result);
