#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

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

// The main of a benchmark program: the regional settings the program starts
// with, then the benchmarks named on the command line. Benchmarks that draw
// text run under a QApplication.
template <typename Application = QCoreApplication>
int runBenchmarks(int argc, char** argv) {
    Application app(argc, argv);
    data::setRegional(data::RegionalSettings{});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
