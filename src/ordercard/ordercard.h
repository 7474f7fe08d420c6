#pragma once

// The order time card: every entry/exit pair clocked on one order (and, when
// one is given, by one employee), day by day and employee by employee, with
// the hours of each pair, a mark on lines whose department is not the
// order's, and the totals of days and hours; and its printed rows.

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "clockcards/carddatabase.h"
#include "clockcards/cardslots.h"
#include "clockcards/employeecard.h"
#include "clockcards/printedrows.h"

namespace ordercard {

struct OrderCardSelection {
    calculation::OrderKey order;
    std::optional<std::int64_t> employee;  // every employee when empty
    QString orderDepartment;               // the department shown for the order (FRep)
};

// A clock time of a line.
struct LineTime {
    std::int64_t hour = 0, minute = 0;
};

// One line of the card: one entry/exit pair of an employee on a day.
struct OrderCardLine {
    QDate day;
    std::int64_t employee = 0;
    LineTime entry;
    std::optional<LineTime> exit;  // empty when the pair has no exit
    double hours = 0;
    QStringList cells;  // "Data", "GdS", "Dipendente", "Dalle", "Alle", "Ore", "Rep", "Note"
};

struct OrderCard {
    enum class Outcome {
        Built,
        NoMovements,  // the order has no movement: an empty card, no message
        NoRows        // "Non ci sono dati da visualizzare"
    };
    Outcome outcome = Outcome::NoMovements;
    std::vector<OrderCardLine> lines;
    int days = 0;  // distinct days of the card rows
    double hoursTotal = 0;

    QString daysText() const { return QString::number(days); }  // FGio
    QString hoursText() const;                                  // FTore, "##0.00"
};

// The slots of the card: Cartellino emptied and filled with one row per day
// and employee of the order's movements (employee 0, the order journal, left
// out), grouped by day and employee in the order Data, Dipendente, Ora,
// Minuti. Returns the rows written, by day and employee.
std::vector<clockcards::CardRow> writeOrderCardRows(clockcards::CardDatabase& cards,
                                                    const OrderCardSelection& selection);

// Rebuilds Cartellino with one row per day and employee of the order, the
// pairs in the slots, and returns the card's lines and totals.
OrderCard buildOrderCard(clockcards::CardDatabase& cards, const OrderCardSelection& selection);

// The captions and widths (twips) of the grid's eight columns.
QStringList orderCardHeaders();
std::vector<int> orderCardWidths();

// The printed rows of the card that Cartellino holds, written into StaCart:
// one per pair that shows an entry or an exit, the pair in Inizio1 and Fine1,
// its hours in TotOre (0 without an exit), the order and its department in
// every row. The clock times take the style of the printing card (a point on
// the order card, a comma on the order status card). Returns the rows.
std::vector<clockcards::PrintedRow> writeOrderCardPrint(clockcards::CardDatabase& cards,
                                                        const calculation::OrderKey& order,
                                                        const QString& orderDepartment,
                                                        const clockcards::TimeStyle& style);

}  // namespace ordercard
