// The Windows side of the finder benchmark, for Wine, where no Google
// Benchmark is built: IFileFind against a raw FindFirstFileA loop over one
// folder, in alternating rounds of one run, so that drift falls on both.
// Prints each one's median and the ratio.
// Usage: finder_rounds [FILES] [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <windows.h>

#include "FinderFolder.h"

namespace {

std::size_t RawWalk(const std::string& pattern)
{
    std::size_t entries = 0;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    do
        ++entries;
    while (FindNextFileA(search, &data));
    FindClose(search);
    return entries;
}

template <typename Walk>
double Milliseconds(Walk walk, const std::string& pattern, std::size_t expected)
{
    const auto start = std::chrono::steady_clock::now();
    const std::size_t entries = walk(pattern);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    if (entries != expected) {
        std::fprintf(stderr, "walked %zu entries, not %zu\n", entries, expected);
        std::exit(1);
    }
    return elapsed.count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t files = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 21;
    const FinderFolder folder(files);
    const std::string pattern = folder.Path() + "\\*";
    std::vector<double> raw, finder;
    Milliseconds(RawWalk, pattern, files + 2); // warm-up
    for (int round = 0; round < rounds; ++round) {
        raw.push_back(Milliseconds(RawWalk, pattern, files + 2));
        finder.push_back(Milliseconds(WalkWithFinder, pattern, files + 2));
    }
    std::printf("files %zu, rounds %d\nraw FindFirstFileA loop  %8.2f ms\nIFileFind walk           %8.2f ms\nratio %.3f\n",
                files, rounds, Median(raw), Median(finder), Median(finder) / Median(raw));
    return 0;
}
