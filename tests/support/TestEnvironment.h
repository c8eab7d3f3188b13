// Small helpers the tests need from the system they run on.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// Sets an environment variable for this process and the components it loads.
// The value is UTF-8.
void SetVariable(const char* name, const std::string& value);
void UnsetVariable(const char* name);

// Sets a variable for as long as the object lives (for the programs a test
// starts, say) and puts the old value back (a variable that was not set
// comes back empty).
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::string old_;
};

// The folder of the running test program (the build's bin folder).
std::filesystem::path ProgramFolder();

// A new empty folder, removed with its content when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);

// Yesterday's, today's and tomorrow's local dates as YYYYMMDD: the dates a
// start's log file may be named for, should it run across midnight.
std::vector<std::string> DatesAroundToday();

// The lines of a text whose lines end in CR LF; a last line without its
// end is marked "<no CR LF>".
std::vector<std::string> LinesOf(const std::string& text);

// A folder path below base whose text has exactly length bytes (at least
// two more than base's), made of 'd' names of at most 200 bytes. The
// folders are not created.
std::filesystem::path FolderOfLength(const std::filesystem::path& base, std::size_t length);

} // namespace testsupport
