// The logging library as the launcher reaches it: through the table of the
// binding's C interface (logging/binding/KestovaLogBinding.h), whichever
// way this build gets it.
#pragma once

#include <string>

#include "logging/LoggingDecision.h"
#include "logging/binding/KestovaLogBinding.h"

// Where this build's table comes from, the one place that says so:
// KestovaLog.dll loaded from the executable's folder on Windows
// (LogBindingLoaded.cpp, the stand-in when it is refused), the binding
// linked in natively (LogBindingLinked.cpp), or for a build without the
// library the stand-in (LogBindingAbsent.cpp). CMake takes one of them.
const KestovaLogBinding* LoadLogBinding();

// The stand-in for a build without the library: every call says so
// through the trace, and nothing is configured.
const KestovaLogBinding& StandInLogBinding();

// The table when its version and size hold every entry this launcher
// calls; else the stand-in, and the trace says why.
const KestovaLogBinding& UsableLogBinding(const KestovaLogBinding* table, const KestovaLogTrace& trace);

// Applies the decision's outcome through the binding; the binding's trace
// lines go into this program's trace.
void ApplyLoggingOutcome(const LoggingOutcome& outcome);

// Whether a configuration was handed to the library in this process.
bool LoggingIsConfigured();

// One Error record through the library (UTF-8 text); nothing when no
// configuration was handed over.
void LogError(const std::string& text);
