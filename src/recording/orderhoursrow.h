#pragma once

// A row of order hours (OreLavoro) in the order-hours register: the checks
// before it is saved, and the total of the listed hours.

#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <span>

#include "recording/movementrow.h"

namespace data {
class Recordset;
}

namespace recording {

// The edit frame's boxes as the row check reads and corrects them.
struct OrderHoursRowBoxes {
    bool adding = false;           // a new row not yet saved
    QString employee;              // FCod
    bool employeeChanged = false;  // FCod edited since the row was shown
    QString storedEmployee;        // the row's Dipend as stored
    QString date;                  // FDat
    bool dateChanged = false;
    QString storedDate;   // the row's Data as the box shows it
    QString year;         // FAnno
    QString order;        // FOrd
    QString progressive;  // FProg
    QString hours;        // FOra1: whole hours
    QString hundredths;   // FMin1: hundredths of an hour
};

// Controlli of the order-hours register, in its order: employee; an empty
// order becomes "0"; unchanged employee of a stored row (restored); date;
// unchanged date of a stored row (restored); order not above 32767; empty
// hours and hundredths become "0", and both "0" is no row. An empty year is
// refused and an empty progressive becomes "0", so the row's key is whole.
RowCheck checkOrderHoursRow(OrderHoursRowBoxes& boxes);

// Imposta: the defaults of a new row. In continuous insert the employee and
// the date of the row saved last; otherwise the selection bar's employee and
// the processing date. An empty order year takes the processing date's two
// last digits. Boxes already filled keep their text.
struct NewRowDefaults {
    QString employee;
    QString date;
    QString year;
};
NewRowDefaults Imposta(const QString& lastEmployee, const QString& lastDate,
                       const QString& barEmployee, const NewRowDefaults& boxes,
                       const QDate& processingDate);

// An hours pair as stored (Ora1, Min1).
struct HoursPair {
    QVariant hours;
    QVariant hundredths;
};

// The total of hours pairs in hundredths of an hour, exactly: rows with no
// hours, the open-work marker and any hours text holding a letter add
// nothing; every other row adds Val(hours) + Val(hundredths) / 100.
std::int64_t totalHundredths(std::span<const HoursPair> rows);
// The same over every row of a recordset (fields Ora1 and Min1); the current
// row stays current.
std::int64_t totalHundredths(data::Recordset& rows);

// A total as the register shows it: no thousands separator, the regional
// decimal separator, only the decimals it needs ("8", "16,25", "16,5").
QString hoursTotalText(std::int64_t hundredths);

// Totali: the text of the total of the register's edit list.
QString Totali(data::Recordset& rows);

}  // namespace recording
