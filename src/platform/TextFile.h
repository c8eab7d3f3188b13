// A text file written afresh, which other processes may read and write while
// it is open, and the bounded read of a file this program did not write.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileIdentity.h"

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
    // Creates the file at the path (ANSI code page), or writes an existing
    // one afresh. What stands there is judged as platform/FileIdentity.h
    // judges it, links the user made followed; only a plain file of one
    // name that may be written is written. A file with a second name (a
    // snapshot made with hard links) is left alone, as is a read-only one
    // (no write permission: for an administrator too), anything another
    // account could have put there, and anything not a plain file; writes
    // then do nothing, and Standing says why. The POSIX half does not empty
    // an existing file but writes over it and cuts it to length at Close,
    // which ends in the same bytes.
    explicit SharedTextFile(const std::string& path);
    // Closes the file when Close has not.
    ~SharedTextFile();
    SharedTextFile(const SharedTextFile&) = delete;
    SharedTextFile& operator=(const SharedTextFile&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    // What stood at the path: PlainFile when it is open, else why not.
    const FileCheck& Standing() const { return standing_; }
    void Write(std::string_view text);
    // Ends the line with a carriage return and a line feed on disk.
    void EndLine();
    // Ends the writing and closes the file. True only when it was open and
    // every write, the flush and the close succeeded, so that the file holds
    // exactly the text written.
    bool Close();

private:
    // Each half's: the stream over the file as the constructor describes
    // it (null when it is not written, standing then says why), and what is
    // left to do after the flush and before the close, false when it failed.
    static std::FILE* OpenForRewriting(const std::string& path, FileCheck& standing);
    static bool EndRewriting(std::FILE* file);

    FileCheck standing_;
    std::FILE* file_;
    bool failed_ = false;
};

// The whole content of the file at the path (ANSI code page) when it is a
// regular file of at most limit bytes. Nothing for anything else: no file,
// a folder, a FIFO, socket or device (opened without waiting and never
// read), a larger file (read no further than one byte past the limit), or
// a read error.
std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit = kMaxReadFileSize);

} // namespace platform
