// IFileFind over one folder of 100,000 files beside a plain readdir + lstat
// walk of the same folder, in one run: what the finder adds to the walk it
// stands on (matching, ordering, describing each entry).
#include <cstddef>
#include <dirent.h>
#include <memory>
#include <string>
#include <sys/stat.h>

#include <benchmark/benchmark.h>

#include "FinderFolder.h"

namespace {

constexpr std::size_t kFiles = 100000;

const FinderFolder& Folder()
{
    static const FinderFolder folder(kFiles);
    return folder;
}

void RawWalk(benchmark::State& state)
{
    const std::string folder = Folder().Path();
    for (auto _ : state) {
        std::size_t entries = 0;
        std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.c_str()), closedir);
        while (const dirent* entry = readdir(listing.get())) {
            struct stat status {};
            lstat((folder + "/" + entry->d_name).c_str(), &status);
            benchmark::DoNotOptimize(status.st_mtime);
            ++entries;
        }
        if (entries != kFiles + 2)
            state.SkipWithError("the folder is not whole");
    }
}

void FileFindWalk(benchmark::State& state)
{
    const std::string pattern = Folder().Path() + "/*";
    for (auto _ : state) {
        if (WalkWithFinder(pattern) != kFiles + 2)
            state.SkipWithError("the finder did not walk the whole folder");
    }
}

BENCHMARK(RawWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(FileFindWalk)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
