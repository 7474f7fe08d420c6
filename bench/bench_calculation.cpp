// The order-hours calculation over 10,000, 100,000 and 1,000,000 clock
// movements, against a plain-SQLite floor that reads the same movements in
// the same order and inserts the same number of rows in one transaction with
// one prepared statement. The run over a range that already has its rows has
// a floor of its own, which first deletes the range's rows.
//
// BM_ReaderDuringCalculation: another workstation opens the company database
// and reads movements, again and again, while a 1,000,000-movement
// calculation runs; readerLongestWaitMs is its longest single open-and-read,
// commitMs the calculation's commit, readerFailures the reads that failed.
//
// Counters: movements, rows (hours rows written), peakRssGrowthKB (the peak
// resident memory of a run above the memory in use before it, measured once
// in a run of its own) and peakRssKB (the process's peak resident memory
// during the runs).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/benchsupport.h"
#include "calculation/hourscalculation.h"
#include "calculation/runlog.h"
#include "data/database.h"
#include "data/regional.h"
#include "data/schema.h"

namespace fs = std::filesystem;

namespace {

using bench::check;
using bench::PeakRss;

constexpr int kEmployees = 400;
constexpr int kOrdersPerDay = 12;
const QDate kFirstDay(2024, 1, 1);

// ---- synthetic company ---------------------------------------------------------

struct Company {
    fs::path dir;
    fs::path work;
    QDate from;
    QDate to;
    std::int64_t movements = 0;
};

// A company database with n movements: 400 employees, 12 orders open a day,
// each employee on one to three orders a day with four to six movements each
// (about one group in twenty odd), clocked in time order across employees as
// terminals record them, plus the day's order journal.
Company makeCompany(std::int64_t n, const fs::path& root) {
    Company c;
    c.dir = root / ("ditta" + std::to_string(n));
    c.work = root / ("lavoro" + std::to_string(n));
    fs::create_directories(c.dir);
    fs::create_directories(c.work);
    const fs::path file = c.dir / "DorviLavoro.mdb";
    data::createFromSchema(QStringLiteral("DorviLavoro"), file);

    data::Database db(file, data::Database::Open::ExistingOnly, data::Sharing::Scratch);
    data::Transaction tx(db);
    data::Statement ins = db.prepare(
        QStringLiteral("INSERT INTO Movimenti (Progr, Dipendente, Terminale, Data, Causale, Anno, "
                       "Ordine, Progressivo, Ora, Minuti, Flag, RepOrd, RepDip) "
                       "VALUES (?, ?, 1, ?, ?, 24, ?, 0, ?, ?, 0, 'MEC', 'MEC')"),
        false);
    std::mt19937 rnd(12345);
    std::int64_t progr = 0;
    struct Clocking {
        int minute;
        int employee;
        int order;
        int reason;
    };
    std::vector<Clocking> day;
    QDate date = kFirstDay;
    for (int d = 0; c.movements < n; ++d, date = date.addDays(1)) {
        day.clear();
        const int firstOrder = 1000 + d * 4;  // four new orders a day, twelve running
        for (int e = 1; e <= kEmployees; ++e) {
            int minute = 7 * 60 + int(rnd() % 90);
            const int orders = 1 + int(rnd() % 3);
            for (int o = 0; o < orders; ++o) {
                const int order = firstOrder + int(rnd() % kOrdersPerDay);
                int moves = 4 + 2 * int(rnd() % 2);                  // 4 or 6
                if (rnd() % 20 == 0) moves += (rnd() % 2 ? 1 : -1);  // 3 or 5: left open
                for (int k = 0; k < moves; ++k) {
                    minute += 20 + int(rnd() % 100);
                    day.push_back({std::min(minute, 24 * 60), e, order, k % 2 ? 2 : 0});
                }
            }
        }
        std::stable_sort(day.begin(), day.end(),
                         [](const Clocking& a, const Clocking& b) { return a.minute < b.minute; });
        const QString iso = data::isoDate(date);
        auto write = [&](int employee, int order, int reason, int minute) {
            ins.bindInt(1, ++progr).bindInt(2, employee).bindText(3, iso).bindInt(4, reason);
            ins.bindInt(5, order).bindInt(6, minute / 60).bindInt(7, minute % 60);
            ins.run();
        };
        for (int j = 0; j < 4; ++j) write(0, firstOrder + kOrdersPerDay - 4 + j, 97, 6 * 60);
        for (const Clocking& k : day) {
            if (c.movements == n) break;
            write(k.employee, k.order, k.reason, k.minute);
            ++c.movements;
        }
        write(0, firstOrder, 99, 23 * 60);
        c.to = date;
    }
    c.from = kFirstDay;
    tx.commit();
    return c;
}

class Companies {
public:
    Companies()
        : root_(fs::temp_directory_path() / ("bench_calculation." + std::to_string(::getpid()))) {
        fs::create_directories(root_);
    }
    ~Companies() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const Company& get(std::int64_t n) {
        auto it = made_.find(n);
        if (it == made_.end()) it = made_.emplace(n, makeCompany(n, root_)).first;
        return it->second;
    }

private:
    fs::path root_;
    std::map<std::int64_t, Company> made_;
};

Companies& companies() {
    static Companies c;
    return c;
}

// Empties what a run writes, outside the measured time.
void clearResults(const Company& c) {
    data::Database db(c.dir / "DorviLavoro.mdb");
    db.execScript(QStringLiteral("DELETE FROM OreLavoro; DELETE FROM Ordini;"));
    std::error_code ec;
    fs::remove(c.work / calculation::kLogFileName, ec);
}

calculation::CalculationRequest requestFor(const Company& c) {
    calculation::CalculationRequest r;
    r.companyDir = c.dir;
    r.workArea = c.work;
    r.from = c.from;
    r.to = c.to;
    return r;
}

void setCounters(benchmark::State& state, std::int64_t movements, std::int64_t rows, long peakKb) {
    state.counters["peakRssKB"] = double(PeakRss::peakKb());
    state.counters["movements"] = double(movements);
    state.counters["rows"] = double(rows);
    state.counters["peakRssGrowthKB"] = double(peakKb);
    state.SetItemsProcessed(state.iterations() * movements);
}

// ---- the calculation -------------------------------------------------------------

void BM_Calculation(benchmark::State& state) {
    const Company& c = companies().get(state.range(0));
    const calculation::CalculationRequest request = requestFor(c);
    static bench::PeakGrowth memory;
    if (!memory.measured(state.range(0))) {
        clearResults(c);
        memory.measure(state.range(0), [&] { calculation::runCalculation(request); });
    }
    std::int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clearResults(c);
        state.ResumeTiming();
        const calculation::CalculationResult r = calculation::runCalculation(request);
        if (!r.completed()) state.SkipWithError("calculation failed");
        rows = r.hours.hoursWritten;
    }
    setCounters(state, c.movements, rows, memory.kb(state.range(0)));
}

// The same run over a range that still holds the rows of the previous run,
// as a user runs it again: the delete of the old rows is part of the time.
void BM_CalculationAgain(benchmark::State& state) {
    const Company& c = companies().get(state.range(0));
    const calculation::CalculationRequest request = requestFor(c);
    calculation::runCalculation(request);
    static bench::PeakGrowth memory;
    if (!memory.measured(state.range(0)))
        memory.measure(state.range(0), [&] { calculation::runCalculation(request); });
    std::int64_t rows = 0;
    for (auto _ : state) {
        const calculation::CalculationResult r = calculation::runCalculation(request);
        if (!r.completed()) state.SkipWithError("calculation failed");
        rows = r.hours.hoursWritten;
    }
    setCounters(state, c.movements, rows, memory.kb(state.range(0)));
}

// ---- the floor: plain SQLite -----------------------------------------------------

// The floor of a run: read the movements, write one row per group; again is
// the run over a range that has its rows, which are deleted first.
std::int64_t floorRun(const Company& c, bool again = false) {
    sqlite3* db = nullptr;
    // A connection of one thread, as the program's are: the engine takes no
    // lock of its own on each call.
    check(sqlite3_open_v2((c.dir / "DorviLavoro.mdb").c_str(), &db,
                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr),
          db);
    sqlite3_busy_timeout(db, 5000);
    // The connection settings of the program's shared files: no spill of the
    // page cache mid-transaction, a page cache of 16 MiB.
    check(sqlite3_exec(db,
                       "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; "
                       "PRAGMA cache_spill=OFF; PRAGMA cache_size=-16384; BEGIN IMMEDIATE",
                       nullptr, nullptr, nullptr),
          db);
    const std::string from = data::isoDate(c.from).toStdString(),
                      to = data::isoDate(c.to).toStdString();
    if (again) {
        sqlite3_stmt* del = nullptr;
        check(sqlite3_prepare_v2(db, "DELETE FROM OreLavoro WHERE Data >= ? AND Data <= ?", -1,
                                 &del, nullptr),
              db);
        sqlite3_bind_text(del, 1, from.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(del, 2, to.c_str(), -1, SQLITE_STATIC);
        check(sqlite3_step(del), db, SQLITE_DONE);
        sqlite3_finalize(del);
    }
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* ins = nullptr;
    // The cheapest read of these movements in the calculation's order that the
    // engine offers: the range holds every movement of the company, so one
    // walk of the index that holds the read's columns in the read's order
    // (Movimenti_Calcolo), with no sort and no table row fetched. The
    // company's movements all carry a reopening counter, so ordering by the
    // stored counter is ordering by the counter taken as 0 when empty. The
    // days are compared as stored ("+" takes the column's numeric affinity
    // away), with no conversion of the bound day to a number on each row.
    check(
        sqlite3_prepare_v2(
            db,
            "SELECT Dipendente, Anno, Ordine, Progressivo, Data, Ora, Minuti, Causale "
            "FROM Movimenti INDEXED BY Movimenti_Calcolo WHERE Dipendente <> 0 AND Anno IS NOT "
            "NULL AND Ordine IS NOT NULL AND Data IS NOT NULL AND +Data >= ? AND +Data <= ? ORDER "
            "BY Dipendente, Anno, Ordine, Progressivo, Data, Ora, Minuti, Causale",
            -1, &read, nullptr),
        db);
    check(
        sqlite3_prepare_v2(db,
                           "INSERT INTO OreLavoro (Dipend, Data, Anno, Ordine, Progressivo, Ora1, "
                           "Min1, Ora2, Min2, Ora3, Min3, Ora4, Min4) VALUES (?, ?, ?, ?, ?, '0', "
                           "'0', '0', '0', '0', '0', '0', '0')",
                           -1, &ins, nullptr),
        db);
    sqlite3_bind_text(read, 1, from.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(read, 2, to.c_str(), -1, SQLITE_STATIC);
    std::int64_t rows = 0;
    sqlite3_int64 key[4] = {-1, -1, -1, -1};
    std::string day;
    auto insert = [&] {
        for (int i = 0; i < 4; ++i) sqlite3_bind_int64(ins, i == 0 ? 1 : i + 2, key[i]);
        sqlite3_bind_text(ins, 2, day.data(), int(day.size()), SQLITE_STATIC);
        check(sqlite3_step(ins), db, SQLITE_DONE);
        sqlite3_reset(ins);
        ++rows;
    };
    bool any = false;
    while (sqlite3_step(read) == SQLITE_ROW) {
        const sqlite3_int64 k[4] = {sqlite3_column_int64(read, 0), sqlite3_column_int64(read, 1),
                                    sqlite3_column_int64(read, 2), sqlite3_column_int64(read, 3)};
        const char* d = reinterpret_cast<const char*>(sqlite3_column_text(read, 4));
        const int len = sqlite3_column_bytes(read, 4);
        if (!any || std::memcmp(k, key, sizeof key) != 0 ||
            day.compare(0, std::string::npos, d, size_t(len)) != 0) {
            if (any) insert();
            std::memcpy(key, k, sizeof key);
            day.assign(d, size_t(len));
            any = true;
        }
    }
    if (any) insert();
    sqlite3_finalize(read);
    sqlite3_finalize(ins);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close_v2(db);
    return rows;
}

void BM_Floor(benchmark::State& state) {
    const Company& c = companies().get(state.range(0));
    static bench::PeakGrowth memory;
    if (!memory.measured(state.range(0))) {
        clearResults(c);
        memory.measure(state.range(0), [&] { floorRun(c); });
    }
    std::int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clearResults(c);
        state.ResumeTiming();
        rows = floorRun(c);
    }
    setCounters(state, c.movements, rows, memory.kb(state.range(0)));
}

// The floor of BM_CalculationAgain: the range already holds the rows of a
// previous run.
void BM_FloorAgain(benchmark::State& state) {
    const Company& c = companies().get(state.range(0));
    clearResults(c);
    floorRun(c);
    static bench::PeakGrowth memory;
    if (!memory.measured(state.range(0)))
        memory.measure(state.range(0), [&] { floorRun(c, true); });
    std::int64_t rows = 0;
    for (auto _ : state) rows = floorRun(c, true);
    setCounters(state, c.movements, rows, memory.kb(state.range(0)));
}

// ---- another workstation reading during a run -------------------------------------

std::atomic<std::int64_t> commitStartNs{0};

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int onCommit(void*) {
    commitStartNs = nowNs();
    return 0;
}

// Installed on every connection: the commit hook times the calculation's commit.
int hookEveryConnection(sqlite3* db, const char**, const struct sqlite3_api_routines*) {
    sqlite3_commit_hook(db, onCommit, nullptr);
    return SQLITE_OK;
}

void BM_ReaderDuringCalculation(benchmark::State& state) {
    const Company& c = companies().get(state.range(0));
    const calculation::CalculationRequest request = requestFor(c);
    const fs::path file = c.dir / "DorviLavoro.mdb";
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(hookEveryConnection));
    double longestMs = 0, commitMs = 0;
    std::int64_t reads = 0, failures = 0;
    long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clearResults(c);
        malloc_trim(0);  // the run shows all the memory it touches
        state.ResumeTiming();
        std::atomic<bool> running{true};
        std::thread reader([&] {
            std::int64_t employee = 0;
            while (running) {
                const auto start = std::chrono::steady_clock::now();
                try {
                    data::Database db(file);
                    db.scalar(QStringLiteral("SELECT count(*) FROM Movimenti WHERE Dipendente = ?"),
                              {qlonglong(++employee % kEmployees + 1)});
                    ++reads;
                } catch (const data::DbError&) {
                    ++failures;
                }
                const double ms = std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - start)
                                      .count();
                longestMs = std::max(longestMs, ms);
            }
        });
        PeakRss rss;
        const calculation::CalculationResult r = calculation::runCalculation(request);
        const std::int64_t end = nowNs();
        peak = std::max(peak, rss.growthKb());
        running = false;
        reader.join();
        commitMs = std::max(commitMs, double(end - commitStartNs) / 1e6);
        if (!r.completed()) state.SkipWithError("calculation failed");
    }
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(hookEveryConnection));
    state.counters["readerLongestWaitMs"] = longestMs;
    state.counters["commitMs"] = commitMs;
    state.counters["readerReads"] = double(reads);
    state.counters["readerFailures"] = double(failures);
    state.counters["peakRssGrowthKB"] = double(peak);
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Floor)->Apply(sizes);
BENCHMARK(BM_Calculation)->Apply(sizes);
BENCHMARK(BM_FloorAgain)->Apply(sizes);
BENCHMARK(BM_CalculationAgain)->Apply(sizes);
BENCHMARK(BM_ReaderDuringCalculation)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv);
}
