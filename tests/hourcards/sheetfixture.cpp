/*
 * Builds the setting for the attendance-sheet tests: a company database, a TempCorvane scratch
 * database in the work area, a Ditta.dat file and a single test printer named Laser. Helpers
 * insert employees and daily hour rows, and build a SheetRequest that points at that Ditta.dat.
 * Other helpers read back the last printed document with trailing blanks dropped. Construction
 * sets a default company name and an A4 portrait printer; a test replaces either by calling ditta
 * or usePrinter again.
 */
#include "sheetfixture.h"

#include <gtest/gtest.h>

#include "common/temparea.h"
#include "data/regional.h"
#include "framework/corvanem.h"

namespace hourcards_testing {

SheetFixture::SheetFixture() {
    // ExistingOnly: both database files have just been created by the environment, so nothing new
    // is made here.
    company = data::Database(env.makeCompanyDatabase(), data::Database::Open::ExistingOnly);
    scratch = data::Database(env.area.makeDatabase("TempCorvane", env.area.workArea()),
                             data::Database::Open::ExistingOnly);
    framework::corvaneM().TitoloMsg = QStringLiteral("Stampa presenze");
    ditta(QStringLiteral("Ditta di prova"), QString());
    usePrinter(platform::paper::A4);
}

// Birth and hire dates, Qualifica, Reparto and CodOr are fixed. Only the number, names, payroll
// number and leaving date vary between employees.
void SheetFixture::employee(qint64 number, const QString& surname, const QString& name,
                            QVariant payroll, QVariant leftOn) {
    company.exec(QStringLiteral("INSERT INTO Dipendenti (NumOrdine, Cognome, Nome, Matricola, "
                                "DataNascita, DataAssunz, DataLic, Qualifica, Reparto, CodOr) "
                                "VALUES (?, ?, ?, ?, '1980-05-17', '2010-01-04', ?, 'Operaio', "
                                "'A1', 1)"),
                 {number, surname, name, payroll, leftOn});
}

// The day is stored in ISO form. Pair fields past those given are Null, and entries beyond ten are
// ignored.
void SheetFixture::hours(qint64 employee, const DayHours& day) {
    QVariantList params{employee, data::isoDate(day.day), day.tipo};
    for (int f = 0; f < 10; ++f) params << (f < day.pairs.size() ? day.pairs[f] : QVariant());
    params << day.cause;
    company.exec(QStringLiteral("INSERT INTO OreDip (Dipend, Data, Tipo, Ora1, Min1, Ora2, Min2, "
                                "Ora3, Min3, Ora4, Min4, Ora5, Min5, Causale) VALUES (?, ?, ?, "
                                "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 params);
}

// Field 1 holds the name and field 113 (index 112) the top lines. The other 152 fields are empty
// quoted texts.
void SheetFixture::ditta(const QString& name, const QString& topLines) {
    std::filesystem::create_directories(env.area.company());
    QStringList fields(154, QString());
    fields[0] = name;
    fields[112] = topLines;
    QByteArray line;
    for (int i = 0; i < fields.size(); ++i)
        line += (i ? "," : "") + ("\"" + fields[i] + "\"").toUtf8();
    testing_support::writeFile(env.area.company() / "Ditta.dat", line + "\r\n");
}

// The old printer set is destroyed before the new one is built, so only one set exists at a time.
void SheetFixture::usePrinter(int paper, int orientation, int failAtLine) {
    platform::TestPrinter first{QStringLiteral("Laser"), paper, orientation};
    first.failAtLine = failAtLine;
    printers_.reset();
    printers_ = std::make_unique<platform::TestPrinters>(std::vector{first});
}

hourcards::SheetRequest SheetFixture::request(qint64 first, qint64 last, int year,
                                              int month) const {
    hourcards::SheetRequest r;
    r.firstEmployee = first;
    r.lastEmployee = last;
    r.year = year;
    r.month = month;
    r.dittaFile = env.area.company() / "Ditta.dat";
    return r;
}

// The EXPECT fails the test when nothing was printed. The static empty document still gives
// callers a valid reference to read.
const platform::PrintedDocument& SheetFixture::document() const {
    const auto& docs = platform::printer().documents();
    EXPECT_FALSE(docs.empty());
    static const platform::PrintedDocument none;
    return docs.empty() ? none : docs.back();
}

// Only trailing blanks are removed, so the leading blanks that place text in its columns stay.
QStringList SheetFixture::trimmed(const QStringList& lines) {
    QStringList out;
    for (QString line : lines) {
        while (line.endsWith(u' ')) line.chop(1);
        out << line;
    }
    return out;
}

QStringList SheetFixture::lines() const {
    QStringList out;
    for (const auto& page : document().pages) out << trimmed(page.texts());
    return out;
}

}  // namespace hourcards_testing
