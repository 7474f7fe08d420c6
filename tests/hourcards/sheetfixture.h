#pragma once

// A company with employees and daily hours, the work area's scratch database,
// the company data file and test printers, for the attendance sheets.

#include <QDate>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <ostream>
#include <vector>

#include "common/forms/formtestenvironment.h"
#include "data/database.h"
#include "hourcards/sheetselection.h"
#include "platform/printer.h"

// Readable failure output for Qt strings.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* os) {
    *os << '{';
    for (const QString& text : texts) *os << '"' << text.toStdString() << "\", ";
    *os << '}';
}

namespace hourcards_testing {

// The ten fields of a day's five pairs, as typed (Null where std::nullopt).
struct DayHours {
    QDate day;
    QVariantList pairs;  // Ora1, Min1, .. up to Ora5, Min5; missing ones are Null
    QVariant cause = QVariant();
    int tipo = 1;
};

class SheetFixture {
public:
    SheetFixture();

    void employee(qint64 number, const QString& surname, const QString& name,
                  QVariant payroll = QVariant(), QVariant leftOn = QVariant());
    void hours(qint64 employee, const DayHours& day);
    // Ditta.dat with the company name and field 113.
    void ditta(const QString& name, const QString& topLines);
    // The printers: a first one with that paper and orientation (failing at a
    // line when failAtLine is not 0).
    void usePrinter(int paper, int orientation = platform::Portrait, int failAtLine = 0);

    hourcards::SheetRequest request(qint64 first, qint64 last, int year, int month) const;

    // The last document printed (fails the test when there is none).
    const platform::PrintedDocument& document() const;
    // Every printed line of the last document, pages one after the other,
    // trailing blanks dropped.
    QStringList lines() const;
    static QStringList trimmed(const QStringList& lines);

    testing_support::FormTestEnvironment env;
    data::Database company;
    data::Database scratch;

private:
    std::unique_ptr<platform::TestPrinters> printers_;
};

}  // namespace hourcards_testing
