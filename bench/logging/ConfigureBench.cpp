// How long the logging library takes to read and apply an ordinary shared
// configuration, by its size, as a start meets it: the first configuration
// of a fresh process. Side by side in one run, alternating: the library
// alone (configure from the file, as any program using it would) and the
// launcher's hand-over (bounded read, substitution bound, then the
// library). The launcher's read limit is set from these figures.
//
// Usage: configure_bench [ROUNDS]   (default 5; medians of processor time)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <log4cxx/propertyconfigurator.h>

#include "logging/LogBinding.h"
#include "logging/LoggingDecision.h"
#include "platform/Text.h"
#include "platform/TextFile.h"

namespace {

namespace fs = std::filesystem;

// Two appenders, a level for each of many modules and comments, as a
// product's support staff would write one: size bytes in all.
void WriteOrdinaryConfiguration(const fs::path& path, const fs::path& logs, std::size_t size)
{
    std::string text = "# Shared logging of the Kestova tools\n"
                       "log4j.rootLogger=Info, main, audit\n"
                       "log4j.appender.main=org.apache.log4j.RollingFileAppender\n"
                       "log4j.appender.main.File=" + (logs / "main.log").string() + "\n"
                       "log4j.appender.main.MaxFileSize=10MB\n"
                       "log4j.appender.main.MaxBackupIndex=5\n"
                       "log4j.appender.main.layout=org.apache.log4j.PatternLayout\n"
                       "log4j.appender.main.layout.ConversionPattern=%d{yyyy-MM-dd HH:mm:ss} [%5p] %c - %m%n\n"
                       "log4j.appender.audit=org.apache.log4j.FileAppender\n"
                       "log4j.appender.audit.File=" + (logs / "audit.log").string() + "\n"
                       "log4j.appender.audit.Threshold=WARN\n"
                       "log4j.appender.audit.layout=org.apache.log4j.SimpleLayout\n";
    const char* levels[] = {"DEBUG", "INFO", "WARN", "ERROR"};
    for (int i = 0; text.size() + 64 < size; ++i) {
        if (i % 10 == 0)
            text.append("# module group ").append(std::to_string(i / 10)).append(": levels agreed with support\n");
        text.append("log4j.logger.kestova.tax.module").append(std::to_string(i)).append("=").append(levels[i % 4]).append("\n");
    }
    text.resize(size, '#');
    text.back() = '\n';
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The launcher's hand-over of an override found at the path: the bounded
// read, the decision, and the binding's substitution bound and configure.
void HandOverOverride(const std::string& path)
{
    LoggingFacts facts;
    facts.maxConfigurationSize = platform::kMaxConfigurationSize;
    facts.overrideLookup = OverrideLookup::Found;
    facts.overridePath = path;
    facts.override = platform::ReadCheckedFile(path, facts.maxConfigurationSize);
    const LoggingStep step = DecideLogging(facts, platform::AnsiToUtf8);
    if (const auto* outcome = std::get_if<LoggingOutcome>(&step))
        ApplyLoggingOutcome(*outcome);
}

double ProcessorMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// One configuration in a fresh process; its processor time in ms, or a
// negative number when the child failed.
double TimeInFreshProcess(bool launcher, const fs::path& path)
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const double start = ProcessorMilliseconds();
        if (launcher)
            HandOverOverride(path.string());
        else
            log4cxx::PropertyConfigurator::configure(log4cxx::File(path.string()));
        const double spent = ProcessorMilliseconds() - start;
        const ssize_t written = write(channel[1], &spent, sizeof spent);
        _exit(written == sizeof spent ? 0 : 1);
    }
    close(channel[1]);
    double spent = -1;
    if (read(channel[0], &spent, sizeof spent) != sizeof spent)
        spent = -1;
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return spent;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path folder = fs::temp_directory_path() / ("kl-configure-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::printf("ordinary shared configuration, processor time of its first configuration in a process\n"
                "(median of %d, alternating); read limit %zu KiB\n\n"
                "%10s  %14s  %14s  %7s\n",
                rounds, platform::kMaxConfigurationSize / 1024, "size", "library alone", "hand-over", "ratio");
    for (const std::size_t kib : {16, 64, 128, 192, 256, 320, 384}) {
        const fs::path path = folder / ("override-" + std::to_string(kib) + ".ini");
        WriteOrdinaryConfiguration(path, folder, kib * 1024);
        std::vector<double> alone, handOver;
        for (int round = 0; round < rounds; ++round) {
            alone.push_back(TimeInFreshProcess(false, path));
            handOver.push_back(TimeInFreshProcess(true, path));
        }
        const double a = Median(alone), h = Median(handOver);
        const bool read = kib * 1024 <= platform::kMaxConfigurationSize;
        std::printf("%7zu KiB  %11.1f ms  %11.1f ms  %7s\n", kib, a, h,
                    read ? std::to_string(h / a).substr(0, 5).c_str() : "not read");
    }
    fs::remove_all(folder);
    return 0;
}
