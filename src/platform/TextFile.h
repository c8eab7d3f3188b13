// A text file written afresh, which other processes may read and write while
// it is open, and the bounded read of a file this program did not write.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The most this program reads of a small file it did not just write (the
// desktop's folder settings): far above any real one.
inline constexpr std::size_t kMaxReadFileSize = 64 * 1024;

// The most it reads of a logging configuration (the shared override, an
// earlier properties file): the logging library's reading and applying of
// one takes time that grows with the square of its length, and at this
// size an ordinary configuration (a few thousand logger levels) still
// starts the program in about a second (bench/README.md). A larger one, or
// an endless file, is not read.
inline constexpr std::size_t kMaxConfigurationSize = 256 * 1024;

class SharedTextFile {
public:
    // Creates the file, or empties it, at the path (ANSI code page). Only a
    // regular file of that very name is written, never through a link:
    // anything else in its place (a link, a folder, a FIFO, a device, a file
    // with a second name) leaves the object failed, as does a file that
    // cannot be opened; writes then do nothing. The POSIX half does not
    // empty an existing file but writes over it and cuts it to length at
    // Close, which ends in the same bytes.
    explicit SharedTextFile(const std::string& path);
    // Closes the file when Close has not.
    ~SharedTextFile();
    SharedTextFile(const SharedTextFile&) = delete;
    SharedTextFile& operator=(const SharedTextFile&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    // Whether something other than a regular file of that one name stood
    // at the path and was left alone (rather than the file failing to open).
    bool IsRefused() const { return refused_; }
    void Write(std::string_view text);
    // Ends the line with a carriage return and a line feed on disk.
    void EndLine();
    // Ends the writing and closes the file. True only when it was open and
    // every write, the flush and the close succeeded, so that the file holds
    // exactly the text written.
    bool Close();

private:
    // Each half's: the stream over the file as the constructor describes
    // it (null when it is not written; refused says whether something other
    // than a plain file of one name stood there), and what is left to do
    // after the flush and before the close, false when it failed.
    static std::FILE* OpenForRewriting(const std::string& path, bool& refused);
    static bool EndRewriting(std::FILE* file);

    bool refused_ = false;
    std::FILE* file_;
    bool failed_ = false;
};

// The whole content of the file at the path (ANSI code page) when it is a
// regular file of at most limit bytes. Nothing for anything else: no file,
// a folder, a FIFO, socket or device (opened without waiting and never
// read), a larger file (read no further than one byte past the limit), or
// a read error.
std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit = kMaxReadFileSize);

// ReadSmallFile for a file this program writes itself: only a regular file
// of that very name, never read through a link or under a second name, so
// that a neighbour's file in its place configures nothing.
std::optional<std::string> ReadOwnSmallFile(const std::string& path, std::size_t limit = kMaxReadFileSize);

// Whether nothing is at the path (its folder missing included), or a
// regular file of that very name (not a link, folder, FIFO, device or a
// file with a second name): what a file another library will create or
// append to, at a name this program chose, may safely be.
bool IsAbsentOrPlainFile(const std::string& path);

} // namespace platform
