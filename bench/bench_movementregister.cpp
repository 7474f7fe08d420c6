// The movement register's default selection (every box of its bar empty)
// opened on 1,000,000 movements and positioned on its last row, as its "OK"
// does, against the plain engine reading the same row ids and the rows a
// screen shows. The register keeps one row id per movement and reads rows as
// they are shown; the figures say how close it stays to that floor.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/benchsupport.h"
#include "data/database.h"
#include "data/recordset.h"
#include "data/regional.h"
#include "data/schema.h"
#include "recording/selectionbar.h"

namespace {

constexpr int kMovements = 1'000'000;
constexpr int kEmployees = 400;
constexpr int kScreenRows = 25;  // rows of the grid on a screen

class Company {
public:
    static Company& get() {
        static Company company;
        return company;
    }
    const std::filesystem::path& file() const { return file_; }

private:
    Company() {
        data::setRegional(data::RegionalSettings{});
        file_ = std::filesystem::path(dir_.path().toStdString()) / "DorviLavoro.mdb";
        data::createFromSchema(QStringLiteral("DorviLavoro"), file_);
        data::Database db(file_, data::Database::Open::ExistingOnly, data::Sharing::Scratch);
        data::Transaction tx(db);
        data::Statement emp = db.prepare(
            QStringLiteral("INSERT INTO Dipendenti (NumOrdine, Cognome, Nome) VALUES (?, ?, ?)"),
            false);
        for (int e = 1; e <= kEmployees; ++e) {
            emp.bindInt(1, e)
                .bindText(2, QStringLiteral("Cognome%1").arg(e))
                .bindText(3, QStringLiteral("Nome%1").arg(e));
            emp.run();
        }
        data::Statement mov = db.prepare(
            QStringLiteral(
                "INSERT INTO Movimenti (Progr, Dipendente, Terminale, Data, Causale, Anno, "
                "Ordine, Progressivo, Ora, Minuti, Flag, RepOrd, RepDip) "
                "VALUES (?, ?, 1, ?, 0, 24, ?, 0, ?, ?, 0, 'A1', 'B2')"),
            false);
        const QDate start(2020, 1, 1);
        for (int p = 1; p <= kMovements; ++p) {
            mov.bindInt(1, p)
                .bindInt(2, 1 + p % kEmployees)
                .bindText(3, data::isoDate(start.addDays(p / 800)))
                .bindInt(4, 1 + p % 997)
                .bindInt(5, 6 + p % 12)
                .bindInt(6, p % 60);
            mov.run();
        }
        tx.commit();
    }

    QTemporaryDir dir_;
    std::filesystem::path file_;
};

// The grid's query of the default selection, as the bar builds it.
recording::SelectionQueries defaultQueries() {
    return recording::movementSelection({}).queries;
}

// The floor: the least a program does for the grid's rows in their order. It
// keeps room for the ids (the span of the table's row ids), has the engine
// read them in the order of the grid's query, which it does by walking the
// index of that order with no sort (cheaper than reading each row's key
// and sorting them here), then reads the last screen of rows by their ids,
// every column. Its memory comes from a run of its own.
std::vector<std::int64_t> floorIdsAndLastScreen(sqlite3* h) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT (SELECT max(rowid) FROM Movimenti) - "
                       "(SELECT min(rowid) FROM Movimenti) + 1",
                       -1, &st, nullptr);
    std::vector<std::int64_t> ids;
    if (sqlite3_step(st) == SQLITE_ROW) ids.reserve(std::size_t(sqlite3_column_int64(st, 0)));
    sqlite3_finalize(st);
    sqlite3_prepare_v2(h, "SELECT _rowid FROM MovimentiA ORDER BY Progr", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    sqlite3_prepare_v2(h, "SELECT * FROM MovimentiA WHERE _rowid = ?", -1, &st, nullptr);
    std::size_t chars = 0;
    for (std::size_t i = ids.size() - kScreenRows; i < ids.size(); ++i) {
        sqlite3_bind_int64(st, 1, ids[i]);
        if (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                chars += std::size_t(sqlite3_column_bytes(st, c));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(chars);
    return ids;
}

void BM_Floor_IdsAndLastScreen(benchmark::State& state) {
    data::Database db(Company::get().file());
    sqlite3* h = db.handle();
    // The memory it holds, from a run of its own once the page cache is filled.
    static bench::PeakGrowth memory;
    if (!memory.measured(0)) {
        floorIdsAndLastScreen(h);
        memory.measure(0, [&] { floorIdsAndLastScreen(h); });
    }
    std::size_t rows = 0;
    for (auto _ : state) rows = floorIdsAndLastScreen(h).size();
    state.counters["rows"] = double(rows);
    state.counters["bytes_per_row"] = double(memory.kb(0)) * 1024.0 / double(rows);
}

// The register: the grid's recordset opened on the default query, moved to
// its last row, and the last screen of rows read as the grid shows them.
void BM_Register_DefaultGridOnLastRow(benchmark::State& state) {
    data::Database db(Company::get().file());
    const recording::BoundQuery grid = defaultQueries().grid;
    int rows = 0;
    auto lastScreen = [&] {
        auto rs = std::make_unique<data::Recordset>(db, grid.sql, grid.params);
        rs->moveLast();
        rows = rs->recordCount();
        std::size_t chars = 0;
        for (int r = rows - kScreenRows; r < rows; ++r)
            for (int f = 0; f < rs->fieldCount(); ++f)
                chars += std::size_t(rs->valueAt(r, f).toString().size());
        benchmark::DoNotOptimize(chars);
        return rs;
    };
    // The memory the open register holds, from a run of its own.
    static bench::PeakGrowth memory;
    if (!memory.measured(0)) {
        lastScreen();  // the connection's page cache is not the register's memory
        memory.measure(0, [&] { lastScreen(); });
    }
    for (auto _ : state) lastScreen();
    state.counters["rows"] = rows;
    state.counters["bytes_per_row"] = double(memory.kb(0)) * 1024.0 / rows;
    state.counters["row_id_bytes"] = double(sizeof(std::int64_t));
}

// What "OK" runs: the grid's query to its last row, and the working data
// control's query counted (last row and back) and left on its first row.
void BM_Register_DefaultSelectionBothQueries(benchmark::State& state) {
    data::Database db(Company::get().file());
    const recording::SelectionQueries q = defaultQueries();
    for (auto _ : state) {
        data::Recordset grid(db, q.grid.sql, q.grid.params);
        grid.moveLast();
        benchmark::DoNotOptimize(grid.field(QStringLiteral("Cognome")));
        data::Recordset edit(db, q.edit.sql, q.edit.params);
        const data::Bookmark first = edit.bookmark();
        edit.moveLast();
        state.counters["rows"] = edit.recordCount();
        edit.setBookmark(first);
        benchmark::DoNotOptimize(edit.field(QStringLiteral("Progr")));
    }
}

// The working data control's query alone: its ids, counted, back on the first row.
void BM_Register_EditQueryCounted(benchmark::State& state) {
    data::Database db(Company::get().file());
    const recording::BoundQuery edit = defaultQueries().edit;
    for (auto _ : state) {
        data::Recordset rs(db, edit.sql, edit.params);
        const data::Bookmark first = rs.bookmark();
        rs.moveLast();
        benchmark::DoNotOptimize(rs.recordCount());
        rs.setBookmark(first);
        benchmark::DoNotOptimize(rs.field(QStringLiteral("Progr")));
    }
}

void BM_Floor_EditIds(benchmark::State& state) {
    data::Database db(Company::get().file());
    for (auto _ : state) {
        std::vector<std::int64_t> ids;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db.handle(), "SELECT rowid FROM Movimenti ORDER BY Progr", -1, &st,
                           nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(ids.back());
    }
}

void BM_Floor_BothIdLists(benchmark::State& state) {
    data::Database db(Company::get().file());
    sqlite3* h = db.handle();
    for (auto _ : state) {
        for (const char* sql : {"SELECT _rowid FROM MovimentiA ORDER BY Progr",
                                "SELECT rowid FROM Movimenti ORDER BY Progr"}) {
            std::vector<std::int64_t> ids;
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(st, 0));
            sqlite3_finalize(st);
            benchmark::DoNotOptimize(ids.back());
        }
    }
}

}  // namespace

BENCHMARK(BM_Floor_IdsAndLastScreen)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Register_DefaultGridOnLastRow)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Floor_EditIds)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Register_EditQueryCounted)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Floor_BothIdLists)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Register_DefaultSelectionBothQueries)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv);
}
