#pragma once

#include <QDate>

#include "data/database.h"

namespace calculation {

// Journal reasons of Movimenti.Causale.
constexpr int kOrderOpened = 97;
constexpr int kOrderReopened = 98;
constexpr int kOrderClosed = 99;

struct JournalCounts {
    int events = 0;          // journal movements replayed
    int ordersAdded = 0;     // 97 for an order not in Ordini
    int ordersClosed = 0;    // 99 for an order in Ordini
    int ordersReopened = 0;  // 98 for an order in Ordini
    int unchanged = 0;       // 97 for an existing order, 98/99 for a missing one
};

// Brings Ordini in step with the order journal of a range of days: the
// movements with reason 97, 98 or 99 (whatever the employee), by order and in
// the order they happened. 97 adds a missing order (open, dated on the
// movement's day, department from RepOrd, description one blank); 99 closes
// an existing order; 98 reopens it and dates it on the movement's day. A
// journal movement without a complete order key is left out.
// Runs inside the caller's transaction when one is open, else in its own.
JournalCounts replayOrderJournal(data::Database& db, const QDate& from, const QDate& to);

}  // namespace calculation
