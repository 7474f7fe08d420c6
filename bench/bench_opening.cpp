// Opening a company's file where the process has not found its present state
// whole before (another workstation wrote it since): the texts of the
// program's tables are judged again, as the program wrote them and with
// columns appended after them, as the upgrade and a user append them. The
// floor opens the same file with plain SQLite, takes the same settings and
// reads the schema.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "bench/benchsupport.h"
#include "data/database.h"
#include "data/schema.h"

namespace {

namespace fs = std::filesystem;

// A company's file of 1,000 price list rows and 1,000 daily hours rows; with
// appended, a column of the program's dropped and appended again and a
// column of the user's added to each of the two tables.
fs::path companyFile(const fs::path& dir, bool appended) {
    fs::create_directories(dir);
    const fs::path file = dir / "DorviLavoro.mdb";
    data::createFromSchema(QStringLiteral("DorviLavoro"), file);
    data::Database db(file, data::Database::Open::Damaged, data::Sharing::Scratch);
    data::Transaction tx(db);
    data::Statement price = db.prepare("INSERT INTO Listino VALUES (?, ?, ?)", false);
    data::Statement hours =
        db.prepare("INSERT INTO OreDip (Dipend, Data, Tipo) VALUES (?, '2026-01-01', 1)", false);
    for (int i = 0; i < 1000; ++i) {
        price.bindText(1, QStringLiteral("L%1").arg(i))
            .bindText(2, QStringLiteral("articolo"))
            .bindDouble(3, 1.5)
            .run();
        hours.bindInt(1, i).run();
    }
    tx.commit();
    if (appended)
        db.execScript(
            "ALTER TABLE Listino DROP COLUMN Descrizione; ALTER TABLE Listino ADD COLUMN "
            "\"Descrizione\" TEXT(15); ALTER TABLE Listino ADD COLUMN Nota TEXT; "
            "ALTER TABLE OreDip ADD COLUMN Nota TEXT;");
    return file;
}

// A state of the file the process has not seen: its time of last change moved
// on by a nanosecond, as a write by another workstation moves it.
void touch(const fs::path& file, long& nanoseconds) {
    const timespec times[2] = {{0, UTIME_OMIT}, {1700000000, ++nanoseconds % 1000000000}};
    ::utimensat(AT_FDCWD, file.c_str(), times, 0);
}

// Opens the company's file anew on each iteration, in a state the process
// has not seen. Range 0: 0 the program's texts, 1 columns appended.
template <typename Open>
void openings(benchmark::State& state, Open open) {
    bench::TempFolder dir("opening");
    const fs::path file = companyFile(dir.path(), state.range(0) != 0);
    long nanoseconds = 0;
    for (auto _ : state) {
        touch(file, nanoseconds);
        open(file);
    }
}

void BM_OpeningFloor(benchmark::State& state) {
    openings(state, [](const fs::path& file) {
        sqlite3* db = nullptr;
        bench::check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
        bench::check(sqlite3_exec(db,
                                  "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; "
                                  "PRAGMA cache_spill=OFF; PRAGMA cache_size=-16384; "
                                  "SELECT count(*) FROM sqlite_master;",
                                  nullptr, nullptr, nullptr),
                     db);
        sqlite3_close_v2(db);
    });
}

void BM_Opening(benchmark::State& state) {
    openings(state, [](const fs::path& file) {
        data::Database db(file);
        benchmark::DoNotOptimize(db.handle());
    });
}

}  // namespace

BENCHMARK(BM_OpeningFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_Opening)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv);
}
