// The daily-hours computation of one month for 200 and 2,000 employees
// (March 2024, 21 working days, one to four orders a day), against a
// plain-SQLite floor that reads the same order-hours rows in the same order
// and inserts the same number of daily-hours rows in one transaction with
// one prepared statement.
//
// Counters: employees, rows (daily-hours rows written), peakRssGrowthKB (the
// peak resident memory of a run above the memory in use before it, measured
// once in a run of its own) and peakRssKB (the process's peak resident memory
// during the runs).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>

#include "bench/benchsupport.h"
#include "dailyhours/dailyhourscomputation.h"
#include "data/database.h"
#include "data/regional.h"
#include "data/schema.h"

namespace fs = std::filesystem;
using bench::check;
using bench::PeakRss;

namespace {

constexpr int kYear = 2024;
constexpr int kMonth = 3;
constexpr int kSchedules = 4;

// A company database with n employees, each on one to four orders on every
// working day of the month (some days a little longer than the contract),
// four schedules with breaks and rounding, and one holiday. The order-hours
// rows of the month before and after surround the month.
fs::path makeCompany(int employees, const fs::path& root) {
    const fs::path dir = root / ("ditta" + std::to_string(employees));
    fs::create_directories(dir);
    const fs::path file = dir / "DorviLavoro.mdb";
    data::createFromSchema(QStringLiteral("DorviLavoro"), file);

    data::Database db(file, data::Database::Open::ExistingOnly, data::Sharing::Scratch);
    data::Transaction tx(db);
    for (int s = 1; s <= kSchedules; ++s)
        db.exec(QStringLiteral("INSERT INTO Orari (CodOr, SabLav, DomLav, Pausa, ArrStr, ArrInSup, "
                               "ArrOrd) VALUES (?, 'N', 'N', ?, ?, ?, 15)"),
                {s, s % 2, s * 10, s % 2 ? "S" : "I"});
    db.exec(QStringLiteral("INSERT INTO Calendario (Data) VALUES ('2024-03-19')"));
    data::Statement employee = db.prepare(
        QStringLiteral("INSERT INTO Dipendenti (NumOrdine, Cognome, Ore, Minuti, CodOr, Venerdi) "
                       "VALUES (?, 'Rossi', 8, 0, ?, ?)"),
        false);
    data::Statement hours = db.prepare(
        QStringLiteral("INSERT INTO OreLavoro (Dipend, Data, Anno, Ordine, Progressivo, Ora1, "
                       "Min1) VALUES (?, ?, 24, ?, 0, ?, ?)"),
        false);
    std::mt19937 rnd(4321);
    const QDate first(kYear, kMonth - 1, 1);
    const QDate last(kYear, kMonth + 1, 30);
    for (int e = 1; e <= employees; ++e) {
        employee.bindInt(1, e).bindInt(2, 1 + e % kSchedules).bindInt(3, e % 10 == 0 ? -1 : 0);
        employee.run();
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            if (d.dayOfWeek() > 5) continue;
            const QString day = data::isoDate(d);
            const int orders = 1 + int(rnd() % 4);
            int left = 750 + int(rnd() % 200);  // hundredths of the day
            for (int o = 0; o < orders; ++o) {
                const int part = o + 1 == orders ? left : left / (orders - o);
                left -= part;
                hours.bindInt(1, e).bindText(2, day).bindInt(3, 100 + o);
                hours.bindText(4, QString::number(part / 100))
                    .bindText(5, QString::number(part % 100));
                hours.run();
            }
        }
    }
    tx.commit();
    return file;
}

class Companies {
public:
    const fs::path& get(int employees) {
        auto it = made_.find(employees);
        if (it == made_.end())
            it = made_.emplace(employees, makeCompany(employees, root_.path())).first;
        return it->second;
    }

private:
    bench::TempFolder root_{"bench_dailyhours"};
    std::map<int, fs::path> made_;
};

Companies& companies() {
    static Companies c;
    return c;
}

// Empties what a run writes, outside the measured time.
void clearResults(const fs::path& file) {
    data::Database db(file);
    db.execScript(QStringLiteral("DELETE FROM OreDip"));
}

void setCounters(benchmark::State& state, std::int64_t rows, long peakKb) {
    state.counters["peakRssKB"] = double(PeakRss::peakKb());
    state.counters["employees"] = double(state.range(0));
    state.counters["rows"] = double(rows);
    state.counters["peakRssGrowthKB"] = double(peakKb);
}

// ---- the computation -------------------------------------------------------------

std::int64_t computation(const fs::path& file) {
    data::Database db(file);
    const dailyhours::MonthResult r = dailyhours::computeMonth(db, kYear, kMonth);
    if (!r.completed()) throw std::runtime_error("computation failed");
    return r.daysWritten;
}

// Runs `run` on the company of the benchmark's size, from an empty OreDip
// each time (emptied outside the measured time unless `again`). Its memory is
// measured once per size in a run of its own.
template <typename Run>
void measure(benchmark::State& state, bench::PeakGrowth& memory, Run run, bool again = false) {
    const std::int64_t size = state.range(0);
    const fs::path& file = companies().get(int(size));
    clearResults(file);
    if (again) run(file);
    if (!memory.measured(size)) memory.measure(size, [&] { run(file); });
    std::int64_t rows = 0;
    for (auto _ : state) {
        if (!again) {
            state.PauseTiming();
            clearResults(file);
            state.ResumeTiming();
        }
        rows = run(file);
    }
    setCounters(state, rows, memory.kb(size));
}

void BM_DailyHours(benchmark::State& state) {
    static bench::PeakGrowth memory;
    measure(state, memory, computation);
}

// The same month again, over the rows of the previous run: each day's row is
// found and replaced, its holiday pair carried over.
void BM_DailyHoursAgain(benchmark::State& state) {
    static bench::PeakGrowth memory;
    measure(state, memory, computation, /*again=*/true);
}

// ---- the floor: plain SQLite -----------------------------------------------------

// Reads the month's order hours in the computation's order and inserts one
// row per employee and day.
std::int64_t floorRun(const fs::path& file) {
    sqlite3* db = nullptr;
    // A connection of one thread, as the program's are: the engine takes no
    // lock of its own on each call.
    check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr),
          db);
    sqlite3_busy_timeout(db, 5000);
    // The connection settings of the program's shared files: no spill of the
    // page cache mid-transaction, a page cache of 16 MiB.
    check(sqlite3_exec(db,
                       "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; "
                       "PRAGMA cache_spill=OFF; PRAGMA cache_size=-16384; BEGIN IMMEDIATE",
                       nullptr, nullptr, nullptr),
          db);
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* ins = nullptr;
    check(sqlite3_prepare_v2(db,
                             "SELECT Dipend, Data, Ora1, Min1 FROM OreLavoro WHERE Data BETWEEN ? "
                             "AND ? AND Dipend <> 0 ORDER BY Dipend, Data",
                             -1, &read, nullptr),
          db);
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO OreDip (Dipend, Data, Tipo, Ora1, Min1, Ora2, Min2, "
                             "Ora3, Min3, Ora4, Min4, Ora5, Min5) VALUES (?, ?, 1, '8', '0', '0', "
                             "'0', '0', '0', '0', '0', '0', '0')",
                             -1, &ins, nullptr),
          db);
    sqlite3_bind_text(read, 1, "2024-03-01", -1, SQLITE_STATIC);
    sqlite3_bind_text(read, 2, "2024-03-31~", -1, SQLITE_STATIC);
    std::int64_t rows = 0;
    sqlite3_int64 employee = -1;
    std::string day;
    auto insert = [&] {
        sqlite3_bind_int64(ins, 1, employee);
        sqlite3_bind_text(ins, 2, day.data(), int(day.size()), SQLITE_STATIC);
        check(sqlite3_step(ins), db, SQLITE_DONE);
        sqlite3_reset(ins);
        ++rows;
    };
    bool any = false;
    while (sqlite3_step(read) == SQLITE_ROW) {
        const sqlite3_int64 e = sqlite3_column_int64(read, 0);
        const char* d = reinterpret_cast<const char*>(sqlite3_column_text(read, 1));
        const int len = sqlite3_column_bytes(read, 1);
        if (!any || e != employee || day.compare(0, std::string::npos, d, size_t(len)) != 0) {
            if (any) insert();
            employee = e;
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
    static bench::PeakGrowth memory;
    measure(state, memory, floorRun);
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(200)->Arg(2'000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Floor)->Apply(sizes);
BENCHMARK(BM_DailyHours)->Apply(sizes);
BENCHMARK(BM_DailyHoursAgain)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv);
}
