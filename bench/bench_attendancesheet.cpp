// The vertical attendance sheet of a month for 100 and 1,000 employees,
// printed on the PDF printer (employees and hours read, OreLav rebuilt, the
// lines composed and drawn), against a floor that draws the same lines with
// QPainter into a PDF file of the same page layout.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <map>
#include <memory>

#include "bench/benchsupport.h"
#include "bench/pdffloor.h"
#include "data/database.h"
#include "data/regional.h"
#include "data/schema.h"
#include "framework/corvanem.h"
#include "hourcards/verticalsheet.h"
#include "platform/messages.h"
#include "platform/printer.h"

namespace {

namespace fs = std::filesystem;

// Days 1 to 31 are each built as a date of this month, so the month must have 31 days; its
// weekdays give 21 working days per employee.
constexpr int Year = 2024;
constexpr int Month = 3;

// A company of `employees` employees with their working days of March 2024
// (ordinary hours, some overtime and recovery), and the work area's scratch
// database, in a folder of their own.
struct Company {
    // Both databases are created from their schemas in the folder; only the company file is then
    // filled, in one transaction committed at the end.
    explicit Company(int employees) : folder("bench_attendancesheet_" + std::to_string(employees)) {
        companyFile = folder.path() / "DorviLavoro.mdb";
        scratchFile = folder.path() / "TempCorvane.mdb";
        data::createFromSchema(QStringLiteral("DorviLavoro"), companyFile);
        data::createFromSchema(QStringLiteral("TempCorvane"), scratchFile);
        sqlite3* db = nullptr;
        bench::check(sqlite3_open(companyFile.string().c_str(), &db), db);
        // One transaction around all inserts, since otherwise each step would commit on its own:
        // 1,000 employees give 21,000 hour rows plus 1,000 employee rows.
        bench::check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        sqlite3_stmt* employee = nullptr;
        bench::check(sqlite3_prepare_v2(db,
                                        "INSERT INTO Dipendenti (NumOrdine, Cognome, Nome, "
                                        "Matricola, DataNascita, DataAssunz, Qualifica, Reparto, "
                                        "CodOr) VALUES (?1, 'Cognome' || ?1, 'Nome', ?1, "
                                        "'1980-01-01', '2010-01-01', 'Operaio', 'A', 1)",
                                        -1, &employee, nullptr),
                     db);
        sqlite3_stmt* hours = nullptr;
        bench::check(sqlite3_prepare_v2(db,
                                        "INSERT INTO OreDip (Dipend, Data, Tipo, Ora1, Min1, Ora2, "
                                        "Min2, Ora3, Min3, Ora4, Min4, Ora5, Min5) VALUES (?1, ?2, "
                                        "1, '8', ?3, '0', '0', ?4, '30', '0', '0', '0', ?5)",
                                        -1, &hours, nullptr),
                     db);
        for (int e = 1; e <= employees; ++e) {
            sqlite3_bind_int(employee, 1, e);
            bench::check(sqlite3_step(employee), db, SQLITE_DONE);
            // Reset lets the same prepared statement run again; the next employee number is bound
            // over the old one.
            sqlite3_reset(employee);
            for (int d = 1; d <= 31; ++d) {
                const QDate day(Year, Month, d);
                // dayOfWeek gives 6 and 7 for Saturday and Sunday, which get no hours row.
                if (day.dayOfWeek() > 5) continue;
                const QByteArray iso = data::isoDate(day).toUtf8();
                sqlite3_bind_int(hours, 1, e);
                // The date text lives only in this iteration, so SQLite must copy it; the literal
                // strings below can be bound static.
                sqlite3_bind_text(hours, 2, iso.constData(), int(iso.size()), SQLITE_TRANSIENT);
                // The bound columns vary with the day number: on 15 March, 15 % 3 and 15 % 5 are
                // 0, giving '15' and '-20', while 15 % 4 is 3, giving '0'.
                sqlite3_bind_text(hours, 3, d % 3 ? "0" : "15", -1, SQLITE_STATIC);
                sqlite3_bind_text(hours, 4, d % 4 ? "0" : "1", -1, SQLITE_STATIC);
                sqlite3_bind_text(hours, 5, d % 5 ? "0" : "-20", -1, SQLITE_STATIC);
                bench::check(sqlite3_step(hours), db, SQLITE_DONE);
                sqlite3_reset(hours);
            }
        }
        sqlite3_finalize(employee);
        sqlite3_finalize(hours);
        bench::check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        sqlite3_close(db);
    }

    // Asks for the sheet of employee numbers 1 through `employees`, the NumOrdine values inserted
    // above, for the generated month.
    hourcards::SheetRequest request(int employees) const {
        hourcards::SheetRequest r;
        r.firstEmployee = 1;
        r.lastEmployee = employees;
        r.year = Year;
        r.month = Month;
        r.dittaFile = folder.path() / "Ditta.dat";  // missing: no name, no top lines
        return r;
    }

    bench::TempFolder folder;
    fs::path companyFile;
    fs::path scratchFile;
};

// Builds each size's company once and keeps it in a static map, so repeated runs reuse the same
// files and folder until exit.
Company& company(int employees) {
    static std::map<int, std::unique_ptr<Company>> companies;
    auto& c = companies[employees];
    if (!c) c = std::make_unique<Company>(employees);
    return *c;
}

// Sends print jobs to PDF files in the company's folder and sets DirLavoro to the same folder, so
// both benchmarks write there.
void usePdfPrinter(const fs::path& folder) {
    platform::printer().useTestPrinters({}, true);
    platform::printer().setPdfFolder(folder);
    framework::corvaneM().DirLavoro = folder;
}

// Deletes each recorded PDF, ignoring errors, then empties the list, so each run starts from an
// empty list.
void removePdfs() {
    for (const auto& doc : platform::printer().documents()) {
        std::error_code ec;
        fs::remove(doc.file, ec);
    }
    platform::printer().clearDocuments();
}

void BM_VerticalSheet(benchmark::State& state) {
    const int employees = int(state.range(0));
    Company& c = company(employees);
    usePdfPrinter(c.folder.path());
    platform::MessageRecorder messages;
    data::Database companyDb(c.companyFile);
    data::Database scratchDb(c.scratchFile);
    size_t lines = 0;
    for (auto _ : state) {
        const auto outcome =
            hourcards::printVerticalSheet(companyDb, scratchDb, c.request(employees));
        if (outcome != hourcards::SheetOutcome::Printed) state.SkipWithError("not printed");
        // Counting the printed lines is left out of the time; lines is reset each run, so the
        // counter reports the last run's count.
        state.PauseTiming();
        lines = 0;
        // back() is the document just printed, since removePdfs leaves the list empty after each
        // run.
        for (const auto& page : platform::printer().documents().back().pages)
            lines += page.lines.size();
        removePdfs();
        state.ResumeTiming();
    }
    state.counters["lines"] = double(lines);
    state.counters["employees"] = employees;
}

// The same pages of text drawn with QPainter straight into a new PDF file each
// time, removed outside the time as the sheet's are.
void BM_VerticalSheetFloor(benchmark::State& state) {
    const int employees = int(state.range(0));
    Company& c = company(employees);
    usePdfPrinter(c.folder.path());
    platform::MessageRecorder messages;
    // The sheet is printed once, untimed, to capture its documents; the databases close at the end
    // of the block before timing starts.
    std::vector<platform::PrintedDocument> documents;
    {
        data::Database companyDb(c.companyFile);
        data::Database scratchDb(c.scratchFile);
        hourcards::printVerticalSheet(companyDb, scratchDb, c.request(employees));
        documents = platform::printer().documents();
        removePdfs();
    }
    const QPageLayout layout = platform::pageLayoutOf(platform::paper::A4, platform::Portrait);
    for (auto _ : state) {
        const std::vector<fs::path> files =
            bench::drawPdfDocuments(documents, c.folder.path(), layout);
        state.PauseTiming();
        for (const fs::path& file : files) {
            std::error_code ec;
            fs::remove(file, ec);
        }
        state.ResumeTiming();
    }
    state.counters["employees"] = employees;
}

// Each benchmark runs once per argument, 100 and 1,000 employees, reported in milliseconds.
BENCHMARK(BM_VerticalSheet)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerticalSheetFloor)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Without a display the offscreen platform lets QApplication start; a value already set in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return bench::runBenchmarks<QApplication>(argc, argv);
}
