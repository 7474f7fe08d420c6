#pragma once

// The employee time card: one employee's clock marks over a range of days,
// optionally of one order. A card row for each day and order with marks (five
// entry/exit pairs and the hours recorded for that order and day) and a row
// for each day without marks; the rows go to Cartellino and, as printed rows,
// to StaCart, and come back as the 18 cells of the card grid with the totals.

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "calculation/orderhours.h"
#include "clockcards/carddatabase.h"
#include "clockcards/cardslots.h"
#include "clockcards/cardtexts.h"

namespace clockcards {

struct EmployeeCardSelection {
    std::int64_t employee = 0;
    QDate from, to;                              // both included
    std::optional<calculation::OrderKey> order;  // one order, or every order
    QString employeeDepartment;                  // the department shown for the employee (FRep)
};

struct EmployeeCardLine {
    CardRow row;
    CardHours hours;
    QStringList cells;  // the 18 cells of the grid row
};

struct EmployeeCard {
    enum class Outcome {
        Built,
        NoMarks,  // no movement matched: "Non ci sono dati da elaborare"
        NoRows    // the card has no row: "Non ci sono dati da visualizzare"
    };
    Outcome outcome = Outcome::NoMarks;
    std::vector<EmployeeCardLine> lines;
    int rowsWithHours = 0;  // card rows, not days: two orders of one day count twice
    float hoursSum = 0;

    QString daysText() const { return QString::number(rowsWithHours); }  // FGio
    QString hoursText() const { return totalHoursText(hoursSum); }       // FTore
};

// Builds the card: empties Cartellino and StaCart, lays the movements into
// card rows, adds the day rows, writes both tables and returns the grid rows
// and totals. One transaction: a failure leaves the tables as they were.
EmployeeCard buildEmployeeCard(CardDatabase& cards, const EmployeeCardSelection& selection);

// The headers of the 18 grid columns and their widths in twips.
QStringList employeeCardHeaders();
std::vector<int> employeeCardWidths();

}  // namespace clockcards
