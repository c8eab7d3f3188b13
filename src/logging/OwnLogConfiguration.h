// The launcher's own logging configuration as one value, and its two
// renderings: the seven lines of the properties file it writes, and the
// settings the logging library is given. The file is for people and for
// other readers; the library never reads it back, so whatever a folder or
// program name holds (backslashes, "${", '%', a line break) reaches the
// library literally.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct LogVersion {
    std::int32_t major, minor, build, revision;
};

// The log rolls over at this size (the file's "5MB", as the library reads
// it), keeping one backup.
inline constexpr std::uint64_t kOwnLogRollSize = 5ull * 1024 * 1024;
inline constexpr int kOwnLogBackups = 1;

struct OwnLogConfiguration {
    std::string logFolder;   // ANSI code page, without a trailing separator
    std::string programName; // ANSI code page, as the system reports it
    LogVersion version{1, 0, 0, 0};
    std::string date;        // the start's date, YYYYMMDD
    std::uint64_t rollSize = kOwnLogRollSize;
    int backups = kOwnLogBackups;
    std::string pattern = "%d{yyyy-MM-dd HH:mm:ss} [%5p] %f(%L) %M - %m%n";
};

// What the log may grow to before it rolls over: the roll size and a line
// past it (the library checks the size after each line).
std::uint64_t LogGrowth(const OwnLogConfiguration& configuration);

// LOG_FOLDER\NAME.ini (the system's separator).
std::string PropertiesPath(const OwnLogConfiguration& configuration);

// LOG_FOLDER\NAME\ , with the separator at its end.
std::string ProgramFolder(const OwnLogConfiguration& configuration);

// LOG_FOLDER\NAME\NAME.1.0.0Log_YYYYMMDD.txt
std::string LogFile(const OwnLogConfiguration& configuration);

// ".1.0.0" for 1, 0, 0, 0; the fourth number only when it is not zero.
std::string VersionText(const LogVersion& version);

// "5MB" for 5 MiB: the size in the largest unit the library reads that
// holds it whole.
std::string FileSizeText(std::uint64_t bytes);

// Every backslash character doubled, as the properties syntax reads it back;
// the second byte of a double-byte character is never one.
std::string EscapeBackslashes(const std::string& text);

// The seven lines of the properties file, without their line ends, in the
// ANSI code page: the folder's backslashes doubled and a line break in a
// POSIX name written as the escape the reader undoes.
std::vector<std::string> PropertiesLines(const OwnLogConfiguration& configuration);

// The lines as they stand on disk: each ended by CR LF.
std::string PropertiesFileText(const std::vector<std::string>& lines);

// The settings as the library must be given them (UTF-8 keys and values,
// converted from the ANSI code page by toUtf8), so that they read back to
// the value: logFile is the name the library opens (the value's log file,
// or a name standing for it); "${" in any value is handed over through an
// empty-named property holding "$", which neither the environment nor a
// properties file can define; the log file's backslashes are doubled for
// the file appender; and where its name holds '%', the rolling appender is
// given in the explicit form whose backup pattern escapes it.
using LibrarySettings = std::vector<std::pair<std::string, std::string>>;
LibrarySettings RenderLibrarySettings(const OwnLogConfiguration& configuration, const std::string& logFile,
                                      const std::function<std::string(const std::string&)>& toUtf8);
