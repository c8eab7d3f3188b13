// The program's own logging configuration written out: a properties file in
// the log4j syntax, named after the program, that sends Info and above to
// one rolling file per program and start date.
#pragma once

#include <cstdint>
#include <string>

#include "logging/OwnLogConfiguration.h"
#include "platform/FileIdentity.h"

// What the writer wrote, and what became of the write.
struct WrittenLogProperties {
    OwnLogConfiguration configuration;
    std::string text;             // the seven lines, as written to the file
    platform::FileCheck standing; // what stood at the file: PlainFile when it was written
    bool complete = false;        // whether the file now holds exactly the text
};

// Writes LOG_FOLDER\NAME.ini afresh (creating LOG_FOLDER\NAME\ first) from
// the configuration of today's start and returns its path; outcome, when
// given, also learns the configuration and what became of the write. Never
// fails: a file that cannot be written is not there or is short, and what
// the writer may not write (platform/TextFile.h) is left alone. Sets the C
// runtime's locale to the user's default for the rest of the process.
std::string WriteLogProperties(const char* name, const std::string& logFolder, std::int32_t major,
                               std::int32_t minor, std::int32_t build, std::int32_t revision,
                               WrittenLogProperties* outcome = nullptr);
