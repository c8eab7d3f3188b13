// Hands the chosen configuration to the logging library. No path is handed
// over: the library would open whatever the name then stands for, so the
// file is read here, as a regular file of bounded size, and only its text
// goes to the library. What a configuration written by someone else says
// (where its appenders write, what its "${name}"s stand for) is the
// library's to decide; the launcher guards only what it names itself.
#pragma once

#include <string>

#include "logging/LogProperties.h"

// The shared override, as the finder found it, read as a checked, bounded
// file (platform/FileIdentity.h) and handed to the library as its own
// reader reads a file (ISO-8859-1, its escapes and substitutions). One that
// cannot be read, or is refused, configures nothing. A value whose
// substitution would not end or would outgrow its bound (logging/
// SubstitutionCost.h) is handed over with its references as text.
void ApplyOverrideConfiguration(const std::string& path);

// The launcher's own configuration: the library is configured from the
// value the file was rendered from, whatever became of the write, when the
// log file it names is no object another account could have put there (nor
// a FIFO, device or folder). A read-only properties file (one edited by
// hand) is the exception: it was not written by this start, and goes to the
// library as the override does, unless it holds exactly this start's text.
void ApplyGeneratedConfiguration(const WrittenLogProperties& written);

// No configuration could be chosen (the reason is traced, in UTF-8): the
// library gets no settings, as for a file it cannot read.
void ApplyNoConfiguration(const std::string& path, const std::string& why);

// Whether a configuration was handed to the library in this process.
bool LoggingIsConfigured();

// One Error record through the library (UTF-8 text); nothing when no
// configuration was handed over.
void LogError(const std::string& text);
