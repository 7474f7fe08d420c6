// A forward walk of a Recordset over a large table, against the plain engine
// loop over the same query reading the same columns; and the time to open the
// recordset and reach its last row.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchsupport.h"
#include "data/database.h"
#include "data/recordset.h"
#include "data/regional.h"

namespace {

constexpr int kRows = 1'000'000;
const char* kFields[] = {"Id", "Dipend", "Ordine", "Cognome", "Nota", "Data", "Importo"};

// The table is made once in a temporary file and shared by every benchmark.
class BigTable {
public:
    static BigTable& get() {
        static BigTable table;
        return table;
    }
    const std::filesystem::path& file() const { return file_; }

private:
    BigTable() {
        data::setRegional(data::RegionalSettings{});
        file_ = std::filesystem::path(dir_.path().toStdString()) / "Grande.mdb";
        data::Database db(file_, data::Database::Open::Create, data::Sharing::Scratch);
        db.execScript(
            "CREATE TABLE Grande (Id INTEGER PRIMARY KEY, Dipend INTEGER NOT NULL, Ordine INTEGER, "
            "Cognome TEXT(30), Nota TEXT(50), Data DATE, Importo REAL)");
        data::Transaction tx(db);
        data::Statement ins = db.prepare("INSERT INTO Grande VALUES (?, ?, ?, ?, ?, ?, ?)", false);
        const QDate start(2000, 1, 1);
        for (int i = 1; i <= kRows; ++i) {
            ins.bindInt(1, i)
                .bindInt(2, i % 500)
                .bindInt(3, 1000 + i % 7919)
                .bindText(4, QStringLiteral("Cognome%1").arg(i % 10007))
                .bindText(5, QStringLiteral("Nota della riga %1").arg(i))
                .bindText(6, data::isoDate(start.addDays(i % 9000)))
                .bindDouble(7, (i % 1000) / 4.0);
            ins.run();
        }
        tx.commit();
    }

    QTemporaryDir dir_;
    std::filesystem::path file_;
};

// The floor: sqlite3_step over the query, each column read in its own type.
void plainLoop(benchmark::State& state, bool makeStrings,
               const char* sql = "SELECT * FROM Grande") {
    data::Database db(BigTable::get().file());
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db.handle(), sql, -1, &st, nullptr);
        std::int64_t sum = 0;
        double total = 0;
        std::size_t chars = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            sum += sqlite3_column_int64(st, 0) + sqlite3_column_int64(st, 1) +
                   sqlite3_column_int64(st, 2);
            for (int c : {3, 4, 5}) {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                const int n = sqlite3_column_bytes(st, c);
                if (makeStrings)
                    chars += std::size_t(QString::fromUtf8(p, n).size());
                else
                    chars += std::size_t(n) + std::size_t(p[0]);
            }
            total += sqlite3_column_double(st, 6);
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_PlainStepLoop(benchmark::State& state) {
    plainLoop(state, false);
}
void BM_PlainStepLoopWithQString(benchmark::State& state) {
    plainLoop(state, true);
}
// The same loop making the layer's values (Statement::columnValue), as code
// reading rows into QVariants without a recordset would.
void BM_PlainStepLoopWithQVariant(benchmark::State& state) {
    data::Database db(BigTable::get().file());
    for (auto _ : state) {
        data::Statement st = db.prepare("SELECT * FROM Grande", false);
        std::int64_t sum = 0;
        double total = 0;
        std::size_t chars = 0;
        while (st.step()) {
            sum += st.columnValue(0).toLongLong() + st.columnValue(1).toLongLong() +
                   st.columnValue(2).toLongLong();
            for (int c : {3, 4, 5}) chars += std::size_t(st.columnValue(c).toString().size());
            total += st.columnValue(6).toDouble();
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The floor of the sorted walk: the one field the walk reads (Nota), in the
// walk's order, as the same text; the engine sorts that field alone. Its
// peak memory comes from a run of its own.
void BM_PlainStepLoopSorted(benchmark::State& state) {
    data::Database db(BigTable::get().file());
    auto walk = [&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db.handle(), "SELECT Nota FROM Grande ORDER BY Importo DESC", -1, &st,
                           nullptr);
        std::size_t chars = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            chars += std::size_t(QString::fromUtf8(p, sqlite3_column_bytes(st, 0)).size());
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(chars);
    };
    static bench::PeakGrowth memory;
    if (!memory.measured(0)) {
        walk();  // the connection's page cache is not the walk's memory
        memory.measure(0, walk);
    }
    for (auto _ : state) walk();
    state.counters["peak_MB"] = double(memory.kb(0)) / 1024.0;
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Opens the recordset and reads every field of every row, by name.
void BM_RecordsetWalkByName(benchmark::State& state) {
    data::Database db(BigTable::get().file());
    for (auto _ : state) {
        data::Recordset rs(db, "Grande");
        std::int64_t sum = 0;
        double total = 0;
        std::size_t chars = 0;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            sum += rs.field(QStringLiteral("Id")).toLongLong() +
                   rs.field(QStringLiteral("Dipend")).toLongLong() +
                   rs.field(QStringLiteral("Ordine")).toLongLong();
            chars += std::size_t(rs.field(QStringLiteral("Cognome")).toString().size());
            chars += std::size_t(rs.field(QStringLiteral("Nota")).toString().size());
            chars += std::size_t(rs.field(QStringLiteral("Data")).toString().size());
            total += rs.field(QStringLiteral("Importo")).toDouble();
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The same by field index, as a loop that looked the names up once would.
void BM_RecordsetWalkByIndex(benchmark::State& state) {
    data::Database db(BigTable::get().file());
    for (auto _ : state) {
        data::Recordset rs(db, "Grande");
        int index[7];
        for (int i = 0; i < 7; ++i) index[i] = rs.fieldIndex(kFields[i]);
        std::int64_t sum = 0;
        double total = 0;
        std::size_t chars = 0;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            sum += rs.field(index[0]).toLongLong() + rs.field(index[1]).toLongLong() +
                   rs.field(index[2]).toLongLong();
            for (int i = 3; i < 6; ++i) chars += std::size_t(rs.field(index[i]).toString().size());
            total += rs.field(index[6]).toDouble();
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The same with the typed reads, which make no QVariant.
void BM_RecordsetWalkTyped(benchmark::State& state) {
    data::Database db(BigTable::get().file());
    for (auto _ : state) {
        data::Recordset rs(db, "Grande");
        int index[7];
        for (int i = 0; i < 7; ++i) index[i] = rs.fieldIndex(kFields[i]);
        std::int64_t sum = 0;
        double total = 0;
        std::size_t chars = 0;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            sum += rs.fieldInt(index[0]) + rs.fieldInt(index[1]) + rs.fieldInt(index[2]);
            for (int i = 3; i < 6; ++i) chars += std::size_t(rs.fieldText(index[i]).size());
            total += rs.fieldDouble(index[6]);
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// A sorted source: the ids are not in row id order, rows are read by id
// lists. The peak memory of a walk comes from a run of its own.
void walkSorted(benchmark::State& state, const char* source) {
    data::Database db(BigTable::get().file());
    auto walk = [&] {
        data::Recordset rs(db, QString::fromLatin1(source));
        std::size_t chars = 0;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            chars += std::size_t(rs.field(QStringLiteral("Nota")).toString().size());
        benchmark::DoNotOptimize(chars);
    };
    static std::map<std::string, bench::PeakGrowth> memory;
    bench::PeakGrowth& peak = memory[source];
    if (!peak.measured(0)) {
        walk();  // the connection's page cache is not the walk's memory
        peak.measure(0, walk);
    }
    for (auto _ : state) walk();
    state.counters["peak_MB"] = double(peak.kb(0)) / 1024.0;
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RecordsetWalkSorted(benchmark::State& state) {
    walkSorted(state, "Select * from Grande Order By Importo Desc");
}

// Two keys, the first of them text.
void BM_RecordsetWalkSortedTwoKeys(benchmark::State& state) {
    walkSorted(state, "Select * from Grande Order By Data, Importo Desc");
}

void BM_RecordsetOpenMoveLast(benchmark::State& state) {
    data::Database db(BigTable::get().file());
    auto openMoveLast = [&] {
        auto rs = std::make_unique<data::Recordset>(db, "Grande");
        rs->moveLast();
        benchmark::DoNotOptimize(rs->field(QStringLiteral("Nota")));
        return rs;
    };
    // The memory the open recordset holds, from a run of its own.
    static bench::PeakGrowth memory;
    if (!memory.measured(0)) {
        openMoveLast();  // the connection's page cache is not the recordset's memory
        memory.measure(0, [&] { openMoveLast(); });
    }
    for (auto _ : state) state.counters["rows"] = openMoveLast()->recordCount();
    state.counters["rss_growth_MB"] = double(memory.kb(0)) / 1024.0;
    state.counters["row_ids_MB"] = double(kRows) * sizeof(std::int64_t) / 1e6;
}

// ---- Deleting every row ----------------------------------------------------------

constexpr int kDeleteRows = 400'000;

// A fresh shared database file with kDeleteRows rows and an index, as the
// company tables have. Keyed, the rows are keyed by a column of their own
// (Id INTEGER NOT NULL UNIQUE), as the company tables are, instead of by the
// row id.
struct DeleteTable {
    QTemporaryDir dir;
    std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "Cancella.mdb";
    explicit DeleteTable(bool keyed = false) {
        data::Database db(file, data::Database::Open::Create);
        // Joined, not filled in with QString::arg: the printf pattern of the
        // dates holds "%02", which arg would take for a place of its own.
        db.execScript(
            QStringLiteral("CREATE TABLE Movimenti (Id INTEGER ") +
            (keyed ? QStringLiteral("NOT NULL UNIQUE") : QStringLiteral("PRIMARY KEY")) +
            QStringLiteral(
                ", Dipend INTEGER, Data TEXT, Ora INTEGER);"
                "CREATE INDEX Movimenti_Dipend ON Movimenti (Dipend, Data);"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
            QString::number(kDeleteRows) +
            QStringLiteral(
                ") INSERT INTO Movimenti SELECT i, i % 300, printf('2024-%02d-%02d', 1 + i % 12, "
                "1 + i % 28), i % 24 FROM n;"));
    }
};

// Times `deleteAll` on a fresh table each time (made outside the time).
template <typename DeleteAll>
void timeDeleteAll(benchmark::State& state, DeleteAll deleteAll, bool keyed = false) {
    for (auto _ : state) {
        state.PauseTiming();
        DeleteTable table(keyed);
        data::Database db(table.file);
        state.ResumeTiming();
        deleteAll(db, state);
    }
    state.SetItemsProcessed(state.iterations() * kDeleteRows);
}

// The floor: one plain DELETE of the whole table in its transaction.
void BM_PlainDeleteAllFloor(benchmark::State& state) {
    timeDeleteAll(state, [](data::Database& db, benchmark::State&) {
        data::Transaction tx(db);
        db.execScript(QStringLiteral("DELETE FROM Movimenti"));
        tx.commit();
    });
}

// Deleting every row of the table's recordset as the delete-all command does:
// the window has its recordset open (outside the time) and deletes its rows in
// one transaction.
void BM_RecordsetDeleteAll(benchmark::State& state) {
    timeDeleteAll(state, [](data::Database& db, benchmark::State& timing) {
        timing.PauseTiming();
        data::Recordset rs(db, "Movimenti");
        rs.moveLast();
        timing.ResumeTiming();
        data::Transaction tx(db);
        rs.deleteAll();
        tx.commit();
    });
}

// The same after the recordset has changed a row: it can no longer tell from
// the file alone that it holds every row, and compares its ids with the table.
void deleteAllAfterEdit(data::Database& db, benchmark::State& timing) {
    timing.PauseTiming();
    data::Recordset rs(db, "Movimenti");
    rs.moveLast();
    rs.edit();
    rs.setField(QStringLiteral("Ora"), 7);
    rs.update();
    timing.ResumeTiming();
    data::Transaction tx(db);
    rs.deleteAll();
    tx.commit();
}

void BM_RecordsetDeleteAllAfterEdit(benchmark::State& state) {
    timeDeleteAll(state, deleteAllAfterEdit);
}

// The same over a table keyed by a column of its own: the recordset compares
// each row's identity with the table's as well as its id.
void BM_RecordsetDeleteAllKeyedAfterEdit(benchmark::State& state) {
    timeDeleteAll(state, deleteAllAfterEdit, true);
}

// Opening a recordset over such a table and reaching its last row: its ids
// are read with each row's identity.
void BM_RecordsetOpenMoveLastKeyed(benchmark::State& state) {
    static DeleteTable table(true);
    data::Database db(table.file);
    for (auto _ : state) {
        data::Recordset rs(db, "Movimenti");
        rs.moveLast();
        benchmark::DoNotOptimize(rs.field(QStringLiteral("Data")));
    }
    state.SetItemsProcessed(state.iterations() * kDeleteRows);
}

// ---- Opening a keyed table and a view ---------------------------------------------

constexpr int kOpenRows = 1'000'000;

// A table of kOpenRows rows keyed by a column of its own, as the company tables
// are, and a view updatable through it, made once.
class KeyedTable {
public:
    static KeyedTable& get() {
        static KeyedTable table;
        return table;
    }
    const std::filesystem::path& file() const { return file_; }

private:
    KeyedTable() {
        file_ = std::filesystem::path(dir_.path().toStdString()) / "Chiavi.mdb";
        data::Database db(file_, data::Database::Open::Create);
        db.execScript(
            QStringLiteral("CREATE TABLE Chiavi (Codice INTEGER NOT NULL UNIQUE, Dipend INTEGER, "
                           "Data TEXT, Ora INTEGER);"
                           "CREATE VIEW ChiaviA AS SELECT rowid AS _rowid, * FROM Chiavi;"
                           "CREATE TABLE _ViewBase (View TEXT PRIMARY KEY, BaseTable TEXT);"
                           "INSERT INTO _ViewBase VALUES ('ChiaviA', 'Chiavi');"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < ") +
            QString::number(kOpenRows) +
            QStringLiteral(") INSERT INTO Chiavi SELECT i, i % 300, '2024-01-01', i % 24 FROM n;"));
    }

    QTemporaryDir dir_;
    std::filesystem::path file_;
};

// The floor: the row ids in the recordset's order, then the last row read by
// its id, every column. The ids in row id order come from a scan of the table
// itself, the least the engine does for them.
void openFloor(benchmark::State& state, const char* idsSql, const char* rowSql) {
    data::Database db(KeyedTable::get().file());
    sqlite3* h = db.handle();
    for (auto _ : state) {
        std::vector<std::int64_t> ids;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, idsSql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        sqlite3_prepare_v2(h, rowSql, -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, ids.back());
        std::size_t bytes = 0;
        if (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                bytes += std::size_t(sqlite3_column_bytes(st, c));
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kOpenRows);
}

// The recordset opened on the source and moved to its last row, one field read.
void openRecordset(benchmark::State& state, const char* source) {
    data::Database db(KeyedTable::get().file());
    for (auto _ : state) {
        data::Recordset rs(db, QString::fromLatin1(source));
        rs.moveLast();
        benchmark::DoNotOptimize(rs.field(QStringLiteral("Data")));
    }
    state.SetItemsProcessed(state.iterations() * kOpenRows);
}

void BM_PlainOpenKeyedFloor(benchmark::State& state) {
    openFloor(state, "SELECT rowid FROM Chiavi ORDER BY rowid",
              "SELECT * FROM Chiavi WHERE rowid = ?");
}
void BM_RecordsetOpenKeyed(benchmark::State& state) {
    openRecordset(state, "Chiavi");
}
void BM_PlainOpenViewFloor(benchmark::State& state) {
    openFloor(state, "SELECT _rowid FROM ChiaviA ORDER BY _rowid",
              "SELECT * FROM ChiaviA WHERE _rowid = ?");
}
void BM_RecordsetOpenView(benchmark::State& state) {
    openRecordset(state, "ChiaviA");
}

}  // namespace

BENCHMARK(BM_PlainStepLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainStepLoopWithQString)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainStepLoopWithQVariant)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RecordsetWalkByName)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RecordsetWalkByIndex)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RecordsetWalkTyped)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainStepLoopSorted)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RecordsetWalkSorted)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RecordsetWalkSortedTwoKeys)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RecordsetOpenMoveLast)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainDeleteAllFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecordsetDeleteAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecordsetDeleteAllAfterEdit)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecordsetDeleteAllKeyedAfterEdit)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecordsetOpenMoveLastKeyed)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainOpenKeyedFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RecordsetOpenKeyed)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainOpenViewFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RecordsetOpenView)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv);
}
