// The lists of the order-status window over 20,000 orders and 1,000,000
// order-hours rows (2,000 of them marking open work): open orders with the
// open-work test of each, closed orders and running work, for every
// department and for one department prefix. The floor runs the same query
// on the same connection with bare SQLite and keeps the same values (whole
// numbers and texts) in a vector of rows.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QTemporaryDir>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/benchsupport.h"
#include "data/database.h"
#include "data/jetsql.h"
#include "data/regional.h"
#include "data/schema.h"
#include "orderstatus/orderlists.h"

namespace {

// Orders are built with years 20 to 23 (index / 5000) and numbers 1 to 5000 (index % 5000), so
// each year has 5,000 orders and each key is unique.
constexpr int kOrders = 20'000;
constexpr int kHoursRows = 1'000'000;
constexpr int kEmployees = 400;
// Since 500 divides kOrders, a row's r % 500 equals its order's index % 500, so the 2,000 marker
// rows fall on only 40 orders (indexes 7, 507, 1007 and so on), 50 rows each; all 40 have index %
// 4 == 3 and so stay open.
constexpr int kMarkerEvery = 500;  // one hours row in 500 marks open work
const std::array<const char*, 4> kDepartments{"MO", "AS", "MOX", "VE"};

class Company {
public:
    // The company is built on first use and then shared by both benchmarks. Each benchmark calls
    // this before its timed loop, so the million-row build is never timed.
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
        // A single transaction around every insert, committed at the end.
        data::Transaction tx(db);
        data::Statement emp = db.prepare(
            QStringLiteral("INSERT INTO Dipendenti (NumOrdine, Cognome) VALUES (?, ?)"), false);
        for (int e = 1; e <= kEmployees; ++e) {
            emp.bindInt(1, e).bindText(2, QStringLiteral("Cognome%1").arg(e));
            emp.run();
        }
        data::Statement ord = db.prepare(
            QStringLiteral("INSERT INTO Ordini (Anno, Numero, Progressivo, Descrizione, Chiuso, "
                           "Data, Reparto) VALUES (?, ?, 0, ?, ?, ?, ?)"),
            false);
        const QDate start(2020, 1, 1);
        for (int o = 0; o < kOrders; ++o) {
            ord.bindInt(1, 20 + o / 5000)
                .bindInt(2, 1 + o % 5000)
                .bindText(3, QStringLiteral("Ordine di prova %1").arg(o))
                .bindInt(4, o % 4 == 0 ? -1 : 0)
                .bindText(5, data::isoDate(start.addDays(o / 20)))
                .bindText(6, QString::fromLatin1(kDepartments[std::size_t(o % 4 + o / 7) % 4]));
            ord.run();
        }
        // Each row: one employee, one day, one order; every order has 50 rows.
        data::Statement hours = db.prepare(
            QStringLiteral("INSERT INTO OreLavoro (Dipend, Data, Anno, Ordine, Progressivo, Ora1, "
                           "Min1) VALUES (?, ?, ?, ?, 0, ?, ?)"),
            false);
        for (int r = 0; r < kHoursRows; ++r) {
            // r % kOrders cycles through the orders, so each order gets 1,000,000 / 20,000 = 50
            // hours rows. Employees cycle with r % 400, and the day advances once every 400 rows.
            const int order = r % kOrders;
            const bool marker = r % kMarkerEvery == 7;
            hours.bindInt(1, 1 + r % kEmployees)
                .bindText(2, data::isoDate(start.addDays(r / kEmployees)))
                .bindInt(3, 20 + order / 5000)
                .bindInt(4, 1 + order % 5000)
                .bindText(5, marker ? QStringLiteral("N ") : QStringLiteral("7"))
                .bindText(6, marker ? QString() : QStringLiteral("50"));
            hours.run();
        }
        tx.commit();
    }

    QTemporaryDir dir_;
    std::filesystem::path file_;
};

const orderstatus::OrderList kLists[] = {
    orderstatus::OrderList::Open, orderstatus::OrderList::Closed, orderstatus::OrderList::Running};
// The empty filter stands for every department; "MO" is turned into a prefix pattern by
// jetLikePrefix in the floor.
const char* const kFilters[] = {"", "MO"};

void describe(benchmark::State& state) {
    state.SetLabel(std::string(state.range(0) == 0   ? "open"
                               : state.range(0) == 1 ? "closed"
                                                     : "running") +
                   (state.range(1) == 0 ? ", every department" : ", department MO*"));
}

// The floor: the same query text and pattern, stepped with bare SQLite; the
// row's numbers and texts kept.
struct FloorRow {
    // Fields follow result columns 0 to 6 of the list query, in the order they are read below.
    std::int64_t year, number, progressive;
    std::string day, department, description;
    std::int64_t last;
};

void BM_Floor_List(benchmark::State& state) {
    data::Database db(Company::get().file());
    // Range 0 picks the list (0 open, 1 closed, 2 running, as describe labels them), and range 1
    // picks the filter.
    const auto list = kLists[state.range(0)];
    // The Jet-style list text is translated once, outside the timed loop, so only the SQLite steps
    // are timed.
    const std::string sql = data::translateJetSql(orderstatus::orderListSql(list)).toStdString();
    const std::string pattern =
        data::jetLikePrefix(QString::fromLatin1(kFilters[state.range(1)])).toStdString();
    std::size_t rows = 0;
    for (auto _ : state) {
        // A fresh vector each iteration, so every run pays the same allocation cost as the
        // window's list.
        std::vector<FloorRow> out;
        sqlite3_stmt* st = nullptr;
        // Prepare and finalize happen inside the loop, which keeps parity with readOrderList,
        // since it prepares its own statement on each call.
        sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &st, nullptr);
        // SQLITE_TRANSIENT makes SQLite copy the pattern, so it does not depend on the
        // std::string's lifetime.
        sqlite3_bind_text(st, 1, pattern.c_str(), int(pattern.size()), SQLITE_TRANSIENT);
        auto text = [&](int c) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            // A NULL column becomes an empty string. The length comes from sqlite3_column_bytes,
            // so text is not cut at an embedded NUL.
            return p ? std::string(p, std::size_t(sqlite3_column_bytes(st, c))) : std::string();
        };
        while (sqlite3_step(st) == SQLITE_ROW)
            out.push_back(FloorRow{sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1),
                                   sqlite3_column_int64(st, 2), text(3), text(4), text(5),
                                   sqlite3_column_int64(st, 6)});
        sqlite3_finalize(st);
        rows = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["rows"] = double(rows);
    describe(state);
}

// The window's list: the rows read into the list the grid shows.
void BM_List(benchmark::State& state) {
    data::Database db(Company::get().file());
    const auto list = kLists[state.range(0)];
    const QString department = QString::fromLatin1(kFilters[state.range(1)]);
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto out = orderstatus::readOrderList(db, list, department);
        rows = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["rows"] = double(rows);
    describe(state);
}

void lists(benchmark::internal::Benchmark* b) {
    // Registers all six pairs, three lists by two filters, with the same arguments for the floor
    // and the window's list.
    for (int list = 0; list < 3; ++list)
        for (int filter = 0; filter < 2; ++filter) b->Args({list, filter});
    b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_Floor_List)->Apply(lists);
BENCHMARK(BM_List)->Apply(lists);

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv);
}
