// The program's own logging configuration: a properties file in the log4j
// syntax, named after the program, that sends Info and above to one rolling
// file per program and start date.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "logging/PropertiesText.h"
#include "platform/FileIdentity.h"

struct LogVersion {
    std::int32_t major, minor, build, revision;
};

// ".1.0.0" for 1, 0, 0, 0; the fourth number only when it is not zero.
std::string VersionText(const LogVersion& version);

// Every backslash character doubled, as the properties syntax reads it back;
// the second byte of a double-byte character is never one.
std::string EscapeBackslashes(const std::string& text);

// The launcher's own configuration as one value: the file's seven lines
// are rendered from it, and the library is configured from the same value,
// whatever became of the write.
struct WrittenLogProperties {
    std::string propertiesPath;           // LOG_FOLDER\NAME.ini
    std::string logFile;                  // the log file its appender names
    std::string appender;                 // "log4j.appender.kAppender"
    std::vector<PropertiesEntry> entries; // key and value as meant, in the file's order
    std::string text;                     // the seven lines, as written to the file
    platform::FileCheck standing;         // what stood at the file: PlainFile when it was written
    bool complete = false;                // whether the file now holds exactly the text
};

// Writes LOG_FOLDER\NAME.ini afresh (creating LOG_FOLDER\NAME\ first) and
// returns its path; outcome, when given, also learns the configuration and
// what became of the write. Never fails: a file that cannot be written is
// not there or is short, and what the writer may not write (platform/
// TextFile.h) is left alone. Sets the C runtime's locale to the user's
// default for the rest of the process.
std::string WriteLogProperties(const char* name, const std::string& logFolder, std::int32_t major,
                               std::int32_t minor, std::int32_t build, std::int32_t revision,
                               WrittenLogProperties* outcome = nullptr);
