// The program's own logging configuration: a properties file in the log4j
// syntax, named after the program, that sends Info and above to one rolling
// file per program and start date.
#pragma once

#include <cstdint>
#include <string>

struct LogVersion {
    std::int32_t major, minor, build, revision;
};

// ".1.0.0" for 1, 0, 0, 0; the fourth number only when it is not zero.
std::string VersionText(const LogVersion& version);

// Every backslash character doubled, as the properties syntax reads it back;
// the second byte of a double-byte character is never one.
std::string EscapeBackslashes(const std::string& text);

// What a write of the properties file did, for the configuration that reads
// it back at once: the text can be handed over as it was written when all of
// it reached the file.
struct WrittenLogProperties {
    std::string propertiesPath; // LOG_FOLDER\NAME.ini
    std::string text;           // the seven lines, as written
    bool opened = false;        // whether the file could be opened for writing
    bool refused = false;       // a link, folder, FIFO, device or second name stood there: nothing written
    bool complete = false;      // whether the file now holds exactly the text
};

// Writes LOG_FOLDER\NAME.ini afresh (creating LOG_FOLDER\NAME\ first) and
// returns its path; outcome, when given, also learns what the file says and whether all of it reached the file. Never fails: a file that
// cannot be written is not there or is short, and something other than a
// regular file in its place is left alone. Sets the C runtime's locale to
// the user's default for the rest of the process.
std::string WriteLogProperties(const char* name, const std::string& logFolder, std::int32_t major,
                               std::int32_t minor, std::int32_t build, std::int32_t revision,
                               WrittenLogProperties* outcome = nullptr);
