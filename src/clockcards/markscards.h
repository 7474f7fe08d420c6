#pragma once

// The marks-and-hours cards: for each employee of a range of employee numbers,
// one card with a row for every day of a range of days carrying the day's
// clock marks, and for each order worked that day the hours booked on it (a
// day with hours on n orders prints n rows, each repeating the marks).

#include <QDate>
#include <cstdint>
#include <functional>
#include <vector>

#include "clockcards/carddatabase.h"
#include "clockcards/printedrows.h"

namespace clockcards {

// The employees numbered from `first` to `last`, in number order.
std::vector<CardEmployee> employeesInRange(CardDatabase& cards, std::int64_t first,
                                           std::int64_t last);

// Rebuilds Cartellino (one row per day, the day's marks in its slots, the
// marks of a day taken by order number, then time) and StaCart (the rows the
// report prints) for one employee. Returns the printed rows.
std::vector<PrintedRow> buildMarksCard(CardDatabase& cards, const CardEmployee& employee,
                                       const QDate& from, const QDate& to);

// The run over the employees: each card is built, then handed to `print`
// (which prints StaCart). A database error ends the run at that employee and
// reaches the caller; the cards printed before it stay printed.
void runMarksCards(CardDatabase& cards, const std::vector<CardEmployee>& employees,
                   const QDate& from, const QDate& to,
                   const std::function<void(const CardEmployee&)>& print);

}  // namespace clockcards
