#pragma once

// The checks of the card windows' selections, as pure functions: the texts
// of the boxes go in, the texts the checks wrote back (default dates, the
// employee range) and the values or the warning come out.

#include <QDate>
#include <QString>
#include <optional>

#include "clockcards/employeecard.h"

namespace clockcards {

// The default period: an empty first date becomes the first day of the
// processing date's month, an empty last date its last day (each box by
// itself); then both must be dates (else `conversionMessage`) and the first
// not after the last (else `orderMessage`).
struct CardDatesCheck {
    bool ok = false;
    QString message;
    QString firstText, lastText;
    QDate from, to;
};
CardDatesCheck checkCardDates(const QString& firstText, const QString& lastText,
                              const QDate& processingDate, const QString& orderMessage,
                              const QString& conversionMessage);

// The employee card's "OK": employee required ("Inserire il dipendente"),
// the default period, the employee and the dates must convert ("Controllare
// la validita' dei dati inseriti"), dates in order ("Intervallo tra date non
// corretto"), an order number needs its year ("Anno Ordine non Corretto").
struct EmployeeCardBoxes {
    QString employee, year, order, progressive, firstDate, lastDate, employeeDepartment;
};
struct EmployeeCardCheck {
    bool ok = false;
    QString message;
    QString firstDate, lastDate;  // the date boxes after the defaults
    EmployeeCardSelection selection;
};
EmployeeCardCheck checkEmployeeCard(const EmployeeCardBoxes& boxes, const QDate& processingDate);

}  // namespace clockcards
