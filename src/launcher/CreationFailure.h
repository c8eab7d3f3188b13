// What a failed creation of AppRun means for the person who installed the
// product: said in the trace, and logged when logging is configured.
#pragma once

#include <string>
#include <string_view>

#include "platform/Com.h"

// A short English reason for the result; a general one for codes the
// launcher has no particular word for (a component's own failure, say).
std::string_view CreationFailureMeaning(platform::HRESULT result);

// "AppRun could not be created: 0x8007007E (component library not found
// beside the executable); library: PATH" (UTF-8); the library part only
// when the manifest declares one.
std::string CreationFailureText(platform::HRESULT result, const std::string& libraryPath);

// Says why creation failed, in the trace and as one Error line through the
// logging library; before the box, so a user who never closes it has both.
void ReportCreationFailure(platform::HRESULT result);
