#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/regional.h"

namespace bench {

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:"); -1 when absent.
inline long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0) return std::stol(line.substr(n + 1));
    return -1;
}

// Measures the peak resident memory of a stretch of work above the memory
// in use when it started (the kernel's high-water mark is reset first).
class PeakRss {
public:
    PeakRss() {
        std::ofstream("/proc/self/clear_refs") << "5";
        base_ = statusKb("VmRSS:");
    }
    long growthKb() const { return std::max(0L, statusKb("VmHWM:") - base_); }
    static long peakKb() { return statusKb("VmHWM:"); }

private:
    long base_ = 0;
};

// The peak resident memory of one run of each size of a benchmark, measured
// once, in a run of its own outside the timed ones: the freed memory that the
// process keeps (fixAllocator) is given back first, so that the run shows all
// the memory it touches.
class PeakGrowth {
public:
    bool measured(std::int64_t size) const { return kb_.count(size) > 0; }
    template <typename Run>
    void measure(std::int64_t size, Run run) {
        malloc_trim(0);
        PeakRss rss;
        run();
        kb_[size] = rss.growthKb();
    }
    long kb(std::int64_t size) const { return kb_.at(size); }

private:
    std::map<std::int64_t, long> kb_;
};

// A folder in the temporary directory for the databases a benchmark makes,
// removed with everything in it when the program ends.
class TempFolder {
public:
    explicit TempFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                (name + "." + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Throws the engine's message unless a plain SQLite call gave `expected`.
inline void check(int rc, sqlite3* db, int expected = SQLITE_OK) {
    if (rc != expected) throw std::runtime_error(sqlite3_errmsg(db));
}

// The options every benchmark program runs with unless its command line gives
// them: the repetitions of all its benchmarks in a random order, so that a
// program and its floor take turns and neither pays for running first, and
// three repetitions of each.
inline const char* const kDefaultOptions[][2] = {
    {"--benchmark_enable_random_interleaving", "--benchmark_enable_random_interleaving=true"},
    {"--benchmark_repetitions", "--benchmark_repetitions=3"},
};

// The command line with the default options it does not give, placed before
// its own arguments.
inline std::vector<char*> withDefaultOptions(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    for (const auto& option : kDefaultOptions) {
        const size_t n = std::strlen(option[0]);
        const bool given = std::any_of(args.begin() + 1, args.end(), [&](const char* a) {
            return std::strncmp(a, option[0], n) == 0 && (a[n] == '=' || a[n] == '\0');
        });
        if (!given) args.insert(args.begin() + 1, const_cast<char*>(option[1]));
    }
    args.push_back(nullptr);
    return args;
}

// Fixes the allocator's behaviour for the whole program: blocks of 128 KiB
// or more are mapped on their own and given back when freed, and the smaller
// blocks a run frees stay with the process (the top of the heap is not
// trimmed). The allocator otherwise moves both thresholds as it goes, so a
// benchmark that runs after one which freed large blocks allocates
// differently from one that runs before it, and a ratio of two benchmarks
// depends on their order. Both sides of a ratio run in this process under
// the same setting. The memory kept hides what a later run touches again:
// PeakGrowth measures memory apart from the timed runs.
inline void fixAllocator() {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
}

// The main of every benchmark program: the allocator's setting above, the
// regional settings the program starts with, then the benchmarks named on the
// command line with the default options. Benchmarks that draw text run under
// a QApplication.
template <typename Application = QCoreApplication>
int runBenchmarks(int argc, char** argv) {
    fixAllocator();
    // The toolkit's runtime folder, where the session names none: a folder of
    // the program's own, removed when it ends (the toolkit's own choice would
    // stay in the temporary folder).
    std::optional<TempFolder> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime.emplace("runtime");
        std::filesystem::permissions(runtime->path(), std::filesystem::perms::owner_all);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime->path().string()));
    }
    std::vector<char*> args = withDefaultOptions(argc, argv);
    int count = int(args.size()) - 1;
    Application app(count, args.data());
    data::setRegional(data::RegionalSettings{});
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
