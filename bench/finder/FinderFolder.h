// What the finder benchmarks share: a folder of many empty files, made once
// and removed with the object, and the walk over it with IFileFind.
#pragma once

#include <cstddef>
#include <string>

// How the names of a benchmark folder look.
enum class FinderNames {
    Mixed,           // "Entry_0a1b2.dat", "entry_3c4d5.dat": apart early
    LongCommonStart, // "KestovaLink_Log_A_000001.txt": alike in case-free
                     // order for their first twenty bytes
};

class FinderFolder {
public:
    // count files of mixed-case names in a new folder below the system's
    // temporary folder, made in shuffled order.
    explicit FinderFolder(std::size_t count, FinderNames names = FinderNames::Mixed);
    ~FinderFolder();
    FinderFolder(const FinderFolder&) = delete;
    FinderFolder& operator=(const FinderFolder&) = delete;

    // The folder in the program's code page, without a trailing separator.
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Walks every entry that pattern matches with IFileFind, reading each one's
// name and attributes as a caller would; returns how many there were.
std::size_t WalkWithFinder(const std::string& pattern);
