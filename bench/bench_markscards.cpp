// The marks-and-hours cards of a month for 50 and 500 employees, each card
// printed through its report file to the PDF printer, against a plain-SQLite
// floor that reads the same movements and hours of each employee and writes
// the same number of printed rows in one transaction with one prepared
// statement (no slots, no report, no printer).
//
// Counters: employees, msPerEmployee (the wall time of a run divided by the
// employees), pages (printed pages of the run).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>

#include "calculation/orderhours.h"
#include "clockcards/carddatabase.h"
#include "clockcards/markscards.h"
#include "data/database.h"
#include "data/regional.h"
#include "data/schema.h"
#include "platform/printer.h"
#include "platform/report.h"

namespace fs = std::filesystem;

namespace {

const QDate kFrom(2024, 3, 1), kTo(2024, 3, 31);
constexpr int kMaxEmployees = 500;

// A company of 500 employees: on each working day of March two pairs of
// movements, on one order or two, and the hours the calculation makes of them.
struct Company {
    QTemporaryDir root;
    fs::path dir() const { return fs::path(root.path().toStdString()) / "Ditta"; }
    fs::path work() const { return fs::path(root.path().toStdString()) / "Lavoro"; }
};

Company& company() {
    static Company* c = [] {
        auto* made = new Company;
        fs::create_directories(made->dir());
        fs::create_directories(made->work());
        const fs::path file = made->dir() / "DorviLavoro.mdb";
        data::createFromSchema(QStringLiteral("DorviLavoro"), file);
        data::Database db(file);
        data::Transaction t(db);
        data::Statement emp = db.prepare(QStringLiteral(
            "INSERT INTO Dipendenti (NumOrdine, Cognome, Nome, Reparto) VALUES (?, ?, ?, 'MO')"));
        data::Statement mov = db.prepare(QStringLiteral(
            "INSERT INTO Movimenti (Progr, Dipendente, Data, Causale, Anno, Ordine, Progressivo, "
            "Ora, Minuti, RepOrd, RepDip) VALUES (?, ?, ?, 0, 24, ?, 0, ?, ?, 'MO', 'MO')"));
        qlonglong progr = 0;
        for (int e = 1; e <= kMaxEmployees; ++e) {
            emp.bindAll({e, QStringLiteral("Cognome%1").arg(e), QStringLiteral("Nome")});
            emp.run();
            for (QDate d = kFrom; d <= kTo; d = d.addDays(1)) {
                if (d.dayOfWeek() > 5) continue;
                const int second = (e + d.day()) % 3 == 0 ? 200 + e % 7 : 100 + e % 5;
                const int clocks[4][3] = {{100 + e % 5, 8, e % 10},
                                          {100 + e % 5, 12, 0},
                                          {second, 13, 0},
                                          {second, 17, e % 30}};
                for (const auto& c : clocks) {
                    mov.bindAll({++progr, e, data::isoDate(d), c[0], c[1], c[2]});
                    mov.run();
                }
            }
        }
        calculation::RicalcoloOreLavoro(db, calculation::Scope::days(kFrom, kTo));
        t.commit();
        return made;
    }();
    return *c;
}

std::vector<clockcards::CardEmployee> firstEmployees(clockcards::CardDatabase& cards, int n) {
    return clockcards::employeesInRange(cards, 1, n);
}

void BM_MarksCards(benchmark::State& state) {
    Company& c = company();
    const int n = int(state.range(0));
    platform::printer().useTestPrinters({}, true);
    platform::printer().setPdfFolder(c.work());
    clockcards::CardDatabase cards(c.work(), c.dir());
    const auto employees = firstEmployees(cards, n);
    platform::ReportControl report;
    report.ReportFileName = fs::path(DORVI_RESOURCES_DIR) / "reports" / "Marcature e ore.rpt";
    report.DataFiles[0] = cards.file();
    report.Destination = platform::ReportControl::ToPrinter;
    report.SortFields[0] = QStringLiteral("+{StaCart.Data}");
    std::size_t pages = 0;
    double seconds = 0;
    for (auto _ : state) {
        platform::printer().clearDocuments();
        const auto start = std::chrono::steady_clock::now();
        clockcards::runMarksCards(
            cards, employees, kFrom, kTo, [&](const clockcards::CardEmployee&) {
                if (report.PrintReport() != 0)
                    state.SkipWithError(report.LastErrorString.toStdString().c_str());
            });
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        pages = 0;
        for (const auto& doc : platform::printer().documents()) pages += doc.pages.size();
    }
    state.counters["employees"] = n;
    state.counters["msPerEmployee"] = seconds * 1000.0 / double(state.iterations()) / n;
    state.counters["pages"] = double(pages);
    for (const auto& entry : fs::directory_iterator(c.work()))
        if (entry.path().extension() == ".pdf") fs::remove(entry.path());
}

// The floor: per employee, read the month's movements and hours and write as
// many rows into a bare StaCart, all in one transaction.
void BM_Floor(benchmark::State& state) {
    Company& c = company();
    const int n = int(state.range(0));
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    const std::string attach = "ATTACH '" + (c.dir() / "DorviLavoro.mdb").string() + "' AS d";
    sqlite3_exec(db, attach.c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE StaCart (Dipendente, Data, Ora, Minuti, Ora1, Min1)", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT m.Data, m.Ora, m.Minuti, o.Ora1, o.Min1 FROM d.Movimenti m LEFT "
                       "JOIN d.OreLavoro o ON o.Dipend = m.Dipendente AND o.Data = m.Data AND "
                       "o.Anno = m.Anno AND o.Ordine = m.Ordine AND o.Progressivo = m.Progressivo "
                       "WHERE m.Dipendente = ? AND m.Data BETWEEN ? AND ? ORDER BY m.Data, "
                       "m.Ordine, m.Ora, m.Minuti",
                       -1, &read, nullptr);
    sqlite3_stmt* write = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO StaCart VALUES (?, ?, ?, ?, ?, ?)", -1, &write, nullptr);
    const std::string from = kFrom.toString(Qt::ISODate).toStdString();
    const std::string to = kTo.toString(Qt::ISODate).toStdString();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int e = 1; e <= n; ++e) {
            sqlite3_exec(db, "DELETE FROM StaCart", nullptr, nullptr, nullptr);
            sqlite3_bind_int(read, 1, e);
            sqlite3_bind_text(read, 2, from.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(read, 3, to.c_str(), -1, SQLITE_STATIC);
            while (sqlite3_step(read) == SQLITE_ROW) {
                sqlite3_bind_int(write, 1, e);
                for (int col = 0; col < 5; ++col)
                    sqlite3_bind_value(write, col + 2, sqlite3_column_value(read, col));
                sqlite3_step(write);
                sqlite3_reset(write);
            }
            sqlite3_reset(read);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    sqlite3_close(db);
    state.counters["employees"] = n;
    state.counters["msPerEmployee"] = seconds * 1000.0 / double(state.iterations()) / n;
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

BENCHMARK(BM_Floor)->Apply(sizes);
BENCHMARK(BM_MarksCards)->Apply(sizes);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    data::setRegional(data::RegionalSettings{});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
