// Hands the chosen configuration to the logging library. No path is handed
// over: the library would open whatever the name then stands for, so the
// file is read here, as a regular file of bounded size, and only its text
// goes to the library. What a configuration written by someone else says
// (where its appenders write, what its "${name}"s stand for) is the
// library's to decide; the launcher guards only what it names itself.
#pragma once

#include <string>

#include "logging/LogProperties.h"

// The shared override, as the finder found it. Its bytes are the library's
// to read, as its own reader reads a file (ISO-8859-1, its escapes and
// substitutions). One that is not a regular file or is too large is still
// the override, but configures nothing, as does one whose substitution
// would not end or would outgrow its bound (logging/SubstitutionCost.h).
void ApplyOverrideConfiguration(const std::string& path);

// The generated file: the text this start wrote, or would have written
// when something other than a plain file of one name stood in its place;
// else, when the file could not be written, whatever it holds, read back.
// The library would read it as ISO-8859-1, which misplaces the log when the
// folder's name is not ASCII; so the lines are read here, decoded from the
// ANSI code page, and handed over as settings. The launcher's own text is
// handed over literally, and only when the log file it names is absent or
// a plain file of one name (logging/OwnLogFile.h); a file read back that
// differs from it was written by someone else and goes as it stands.
void ApplyGeneratedConfiguration(const WrittenLogProperties& written);

// No configuration could be chosen (the reason is traced, in UTF-8): the
// library gets no settings, as for a file it cannot read.
void ApplyNoConfiguration(const std::string& path, const std::string& why);

// Whether a configuration was handed to the library in this process.
bool LoggingIsConfigured();

// One Error record through the library (UTF-8 text); nothing when no
// configuration was handed over.
void LogError(const std::string& text);
