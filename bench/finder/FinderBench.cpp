// IFileFind over one folder of 100,000 files beside a plain readdir + lstat
// walk of the same folder, in one run: what the finder adds to the walk it
// stands on (matching, ordering, describing each entry). Argument 0 walks
// names that differ early, 1 names with a long common start, which the
// ordering settles by whole names.
#include <cstddef>
#include <dirent.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

#include <benchmark/benchmark.h>

#include "FinderFolder.h"

namespace {

constexpr std::size_t kFiles = 100000;

// The folder of the names the benchmark's argument asks for (0 mixed, 1 a
// long common start), made on first use.
const FinderFolder& Folder(const benchmark::State& state)
{
    if (state.range(0) == 0) {
        static const FinderFolder mixed(kFiles, FinderNames::Mixed);
        return mixed;
    }
    static const FinderFolder longStart(kFiles, FinderNames::LongCommonStart);
    return longStart;
}

// Processor time of this thread in user and system mode, in milliseconds:
// on a shared machine the wall time includes waiting for a core.
struct CpuTime {
    double user = 0, system = 0;
};

CpuTime ThreadCpuTime()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    const auto ms = [](const timeval& time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; };
    return {ms(usage.ru_utime), ms(usage.ru_stime)};
}

// Reports the user and system time per walk beside the benchmark's own.
class CpuSplit {
public:
    explicit CpuSplit(benchmark::State& state) : state_(state), start_(ThreadCpuTime()) {}
    ~CpuSplit()
    {
        const CpuTime end = ThreadCpuTime();
        state_.counters["user_ms"] = benchmark::Counter(end.user - start_.user, benchmark::Counter::kAvgIterations);
        state_.counters["sys_ms"] = benchmark::Counter(end.system - start_.system, benchmark::Counter::kAvgIterations);
    }
    CpuSplit(const CpuSplit&) = delete;
    CpuSplit& operator=(const CpuSplit&) = delete;

private:
    benchmark::State& state_;
    CpuTime start_;
};

void RawWalk(benchmark::State& state)
{
    const std::string folder = Folder(state).Path();
    const CpuSplit split(state);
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
    const std::string pattern = Folder(state).Path() + "/*";
    const CpuSplit split(state);
    for (auto _ : state) {
        if (WalkWithFinder(pattern) != kFiles + 2)
            state.SkipWithError("the finder did not walk the whole folder");
    }
}

BENCHMARK(RawWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FileFindWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
