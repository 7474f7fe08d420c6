// Printing through report layouts: the marks-and-hours cards of a month for
// 50 and 500 employees (a document each), the order card of one order of
// 2,000 movements and the employee card of one employee's month, each to the
// PDF printer. Each is measured against its floor: the same pages (same lines,
// fonts and number of documents) drawn with QPainter into PDF documents.
//
// Counters: employees, msPerEmployee (the wall time of a run divided by the
// employees), documents and pages (printed in a run).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <memory>

#include "bench/benchsupport.h"
#include "bench/pdffloor.h"
#include "calculation/orderhours.h"
#include "clockcards/carddatabase.h"
#include "clockcards/cardtexts.h"
#include "clockcards/employeecard.h"
#include "clockcards/markscards.h"
#include "data/database.h"
#include "data/regional.h"
#include "data/schema.h"
#include "ordercard/ordercard.h"
#include "platform/printer.h"
#include "platform/report.h"

namespace fs = std::filesystem;

namespace {

const QDate kFrom(2024, 3, 1), kTo(2024, 3, 31);
constexpr int kMaxEmployees = 500;
// The order of the order card: 50 more employees each clock in and out on it
// on the first 20 working days of the month, 2,000 movements in all.
const calculation::OrderKey kCardOrder{24, 900, 0};
constexpr int kOrderEmployees = 50, kOrderDays = 20;

// A company of 500 employees: on each working day of March two pairs of
// movements, on one order or two, and the hours the calculation makes of them,
// in a temporary folder removed with everything in it when the program ends.
struct Company {
    QTemporaryDir root;
    fs::path dir() const { return fs::path(root.path().toStdString()) / "Ditta"; }
    fs::path work() const { return fs::path(root.path().toStdString()) / "Lavoro"; }
};

Company& company() {
    static const std::unique_ptr<Company> c = [] {
        auto made = std::make_unique<Company>();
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
        for (int e = kMaxEmployees + 1; e <= kMaxEmployees + kOrderEmployees; ++e) {
            emp.bindAll({e, QStringLiteral("Cognome%1").arg(e), QStringLiteral("Nome")});
            emp.run();
            int days = 0;
            for (QDate d = kFrom; days < kOrderDays; d = d.addDays(1)) {
                if (d.dayOfWeek() > 5) continue;
                ++days;
                for (const auto& [hour, minute] : {std::pair{8, e % 15}, std::pair{16, e % 40}}) {
                    mov.bindAll(
                        {++progr, e, data::isoDate(d), qlonglong(kCardOrder.number), hour, minute});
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

// The report control of a layout of the installed kit, printing the scratch
// database's StaCart to the printer.
platform::ReportControl reportOf(const char* layout, const clockcards::CardDatabase& cards) {
    platform::ReportControl report;
    report.ReportFileName = fs::path(DORVI_RESOURCES_DIR) / "reports" / layout;
    report.DataFiles[0] = cards.file();
    report.Destination = platform::ReportControl::ToPrinter;
    return report;
}

void print(benchmark::State& state, platform::ReportControl& report) {
    if (report.PrintReport() != 0)
        state.SkipWithError(report.LastErrorString.toStdString().c_str());
}

void usePdfPrinter() {
    platform::printer().useTestPrinters({}, true);
    platform::printer().setPdfFolder(company().work());
    platform::printer().clearDocuments();
}

void removePdfs() {
    for (const auto& entry : fs::directory_iterator(company().work()))
        if (entry.path().extension() == ".pdf") fs::remove(entry.path());
}

// Runs a print once per iteration and sets the counters of what it printed.
template <typename Print>
void timePrint(benchmark::State& state, Print run) {
    usePdfPrinter();
    double seconds = 0;
    std::size_t documents = 0, pages = 0;
    for (auto _ : state) {
        platform::printer().clearDocuments();
        const auto start = std::chrono::steady_clock::now();
        run();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        documents = platform::printer().documents().size();
        pages = 0;
        for (const auto& doc : platform::printer().documents()) pages += doc.pages.size();
    }
    state.counters["documents"] = double(documents);
    state.counters["pages"] = double(pages);
    state.counters["msPerDocument"] =
        seconds * 1000.0 / double(state.iterations()) / double(std::max<std::size_t>(documents, 1));
    removePdfs();
}

// The floor of a print: its documents, printed once outside the time, drawn
// again with QPainter on each iteration into new files, which stay until the
// end as the print's do.
template <typename Print>
void timeFloor(benchmark::State& state, Print run, int orientation) {
    usePdfPrinter();
    run();
    const std::vector<platform::PrintedDocument> documents = platform::printer().documents();
    removePdfs();
    const QPageLayout layout = platform::pageLayoutOf(platform::paper::A4, orientation);
    for (auto _ : state) bench::drawPdfDocuments(documents, company().work(), layout);
    std::size_t pages = 0;
    for (const auto& doc : documents) pages += doc.pages.size();
    state.counters["documents"] = double(documents.size());
    state.counters["pages"] = double(pages);
    removePdfs();
}

// ---- The marks-and-hours cards: a card built and printed for each employee ----

void marksCards(benchmark::State& state, clockcards::CardDatabase& cards, int employees) {
    const auto chosen = firstEmployees(cards, employees);
    platform::ReportControl report = reportOf("Marcature e ore.rpt", cards);
    report.SortFields[0] = QStringLiteral("+{StaCart.Data}");
    clockcards::runMarksCards(cards, chosen, kFrom, kTo,
                              [&](const clockcards::CardEmployee&) { print(state, report); });
}

void BM_MarksCards(benchmark::State& state) {
    clockcards::CardDatabase cards(company().work(), company().dir());
    const int n = int(state.range(0));
    timePrint(state, [&] { marksCards(state, cards, n); });
    state.counters["employees"] = n;
}

void BM_MarksCardsFloor(benchmark::State& state) {
    clockcards::CardDatabase cards(company().work(), company().dir());
    const int n = int(state.range(0));
    timeFloor(
        state, [&] { marksCards(state, cards, n); }, platform::Landscape);
    state.counters["employees"] = n;
}

// ---- The order card: its printed rows written and printed -------------------------

struct OrderCardPrint {
    clockcards::CardDatabase cards{company().work(), company().dir()};
    platform::ReportControl report = reportOf("Situazione ordine.rpt", cards);
    OrderCardPrint() {
        ordercard::buildOrderCard(cards, {kCardOrder, std::nullopt, QStringLiteral("MO")});
        report.SortFields[0] = QStringLiteral("+{StaCart.Data}");
        report.SortFields[1] = QStringLiteral("+{StaCart.Dipendente}");
    }
    void operator()(benchmark::State& state) {
        ordercard::writeOrderCardPrint(cards, kCardOrder, QStringLiteral("MO"),
                                       clockcards::orderCardTime);
        print(state, report);
    }
};

void BM_OrderCardPrint(benchmark::State& state) {
    OrderCardPrint card;
    timePrint(state, [&] { card(state); });
}

void BM_OrderCardPrintFloor(benchmark::State& state) {
    OrderCardPrint card;
    timeFloor(
        state, [&] { card(state); }, platform::Portrait);
}

// ---- The employee card: one employee's month printed ------------------------------

struct EmployeeCardPrint {
    clockcards::CardDatabase cards{company().work(), company().dir()};
    platform::ReportControl report = reportOf("Cartellino dipendente.rpt", cards);
    EmployeeCardPrint() {
        clockcards::buildEmployeeCard(cards, {1, kFrom, kTo, std::nullopt, QStringLiteral("MO")});
    }
    void operator()(benchmark::State& state) { print(state, report); }
};

void BM_EmployeeCardPrint(benchmark::State& state) {
    EmployeeCardPrint card;
    timePrint(state, [&] { card(state); });
}

void BM_EmployeeCardPrintFloor(benchmark::State& state) {
    EmployeeCardPrint card;
    timeFloor(
        state, [&] { card(state); }, platform::Landscape);
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

BENCHMARK(BM_MarksCardsFloor)->Apply(sizes);
BENCHMARK(BM_MarksCards)->Apply(sizes);
BENCHMARK(BM_OrderCardPrintFloor)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OrderCardPrint)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_EmployeeCardPrintFloor)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_EmployeeCardPrint)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return bench::runBenchmarks<QApplication>(argc, argv);
}
