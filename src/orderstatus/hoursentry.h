#pragma once

// Hours worked on an order, typed by hand: up to five periods of one
// employee, each a day with a from-time and a to-time. A period that crosses
// midnight arrives split in two (to 24:00, then from 00:01 the next day).

#include <QString>
#include <array>
#include <cstdint>

#include "data/database.h"

namespace orderstatus {

struct HoursPeriod {
    QString date;                  // TextData, short date
    QString fromHour, fromMinute;  // TextOra1, TextMin1
    QString toHour, toMinute;      // TextOra2, TextMin2

    // A period is written only when all five boxes hold something.
    bool complete() const;
};

struct HoursEntry {
    QString employee;  // TextDip: Dipendenti.NumOrdine
    // The picked order: FAnno, FCod, FProg.
    QString year, number, progressive;
    std::array<HoursPeriod, 5> periods;
};

// The box a refusal puts the focus on.
struct HoursEntryBox {
    enum class Kind { None, Employee, Date, FromHour, FromMinute, ToHour, ToMinute };
    Kind kind = Kind::None;
    int row = 0;  // for the period boxes
};

struct HoursEntryResult {
    bool done = false;
    QString message;  // the refusal's warning when not done
    HoursEntryBox focus;
    int movementsWritten = 0;
    std::int64_t hoursWritten = 0;  // OreLavoro rows of the employee on the order
};

// Checks everything first and writes nothing when a value is wrong: the
// employee must exist, the order number convert, and every complete period
// have a date, hours 0 to 24 (24 only with minute 0) and minutes 0 to 59.
// Then, in one transaction: an entry (reason 0) and an exit (reason 2)
// movement for every complete period, numbered in order, and the employee's
// hours on the order rebuilt for every day from all his movements on it.
// Incomplete periods are skipped.
HoursEntryResult saveHoursEntry(data::Database& db, const HoursEntry& entry);

}  // namespace orderstatus
