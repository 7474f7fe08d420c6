#pragma once

// What the two attendance sheets share: the run's selection as the window
// hands it over, the employees in service in the month, and the outcome of a
// run.

#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace data {
class Database;
}

namespace hourcards {

// The boxes of the attendance sheet window, as typed.
struct SheetBoxes {
    QString firstEmployee;  // FDip1
    QString lastEmployee;   // FDip2
    QString year;           // FAnn
    QString month;          // FMes
};

// The checks of "Esegui", in order: empty employee boxes become "0" and
// "99999", an empty year and month those of the processing date (each
// written into the boxes, where it stays whatever follows); then the
// message of the first check that fails: "Intervallo tra numeri errato",
// "Anno errato" (a year whose number is 0 or below), "Mese errato" (not 1
// to 12). Numbers are leading numbers. nullopt when the selection is good.
std::optional<QString> checkSheetBoxes(SheetBoxes& boxes, const QDate& processingDate);

// A selection that passed the checks, read by the leading-number rule.
struct SheetRequest {
    std::int64_t firstEmployee = 0;
    std::int64_t lastEmployee = 0;
    int year = 0;
    int month = 0;
    std::filesystem::path dittaFile;  // FileDitta

    QDate firstDay() const;
    QDate lastDay() const;
};
SheetRequest sheetRequest(const SheetBoxes& checkedBoxes, const std::filesystem::path& dittaFile);

// An employee printed on a sheet, each field as stored (Null stays Null).
struct SheetEmployee {
    std::int64_t number = 0;  // NumOrdine
    QVariant surname, name, payrollNumber, birthDate, hiringDate, grade, department;
};

enum class EmployeeOrder { ByNumber, ByPayrollNumber };

// The employees of the range who have not left by the month's last day
// (DataLic Null or after it), by number or by payroll number then number.
std::vector<SheetEmployee> employeesInService(data::Database& company, const SheetRequest& request,
                                              EmployeeOrder order);

// How a run ended. Every early end has shown its message; Failed has shown
// the database's or the printer's error and left no print job open.
enum class SheetOutcome { NoEmployees, NoHours, NoData, Printed, Failed };

namespace sheettexts {
inline const QString NoEmployees = QStringLiteral("Non ci sono dipendenti da elaborare");
inline const QString NoHours = QStringLiteral("Non ci sono ore da elaborare");
inline const QString NoData = QStringLiteral("Non ci sono dati da stampare");
inline const QString Sent = QStringLiteral("Stampa inviata correttamente");
}  // namespace sheettexts

// One of the sheet's early-end messages (exclamation icon, TitoloMsg).
void tellSheet(const QString& text);

}  // namespace hourcards
