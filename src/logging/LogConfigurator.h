// Hands the chosen configuration to the logging library. No path is handed
// over: the library would open whatever the name then stands for, so the
// file is read here, as a regular file of bounded size, and only its text
// goes to the library.
#pragma once

#include <string>

#include "logging/LogProperties.h"

// The shared override, as the finder found it. Its bytes are the library's
// to read, as its own reader reads a file (ISO-8859-1, its escapes and
// substitutions). One that is not a regular file or is too large is still
// the override, but configures nothing.
void ApplyOverrideConfiguration(const std::string& path);

// The generated file: the text this start wrote when the writing succeeded,
// else whatever the file holds (an earlier start's), read back. The library
// would read it as ISO-8859-1, which misplaces the log when the folder's name
// is not ASCII; so the lines are read here, decoded from the ANSI code page,
// and handed over as settings.
void ApplyGeneratedConfiguration(const WrittenLogProperties& written);

// Whether a configuration was handed to the library in this process.
bool LoggingIsConfigured();

// One Error record through the library (UTF-8 text); nothing when no
// configuration was handed over.
void LogError(const std::string& text);
