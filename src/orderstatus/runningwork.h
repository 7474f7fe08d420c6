#pragma once

// Closing work left running: the exit an employee did not clock, typed by
// hand for a picked row of the running-work list, and his day recomputed.

#include <QDate>
#include <QString>
#include <cstdint>

#include "calculation/orderhours.h"
#include "data/database.h"

namespace orderstatus {

struct RunningWorkExit {
    std::int64_t employee = 0;  // DipRiga
    QDate day;                  // DataRiga
    calculation::OrderKey order;
    QString hour;    // Text1
    QString minute;  // Text2
};

struct RunningWorkResult {
    enum class Box { None, Hour, Minute };
    bool done = false;
    QString message;  // the refusal's warning when not done
    Box focus = Box::None;
    std::int64_t exitProgr = 0;
    calculation::RebuildCounts hours;
};

// Refused before anything is written: an hour that is not a whole number from
// 0 to 24, a minute not from 0 to 59, 24 with a minute other than 0
// ("Controllare la validita' dei dati inseriti"). Otherwise, in one
// transaction: the exit movement (reason 2, the next free Progr) for the
// employee, day and order, and every OreLavoro row of the employee on that
// day rebuilt from his movements, whatever the order.
RunningWorkResult closeRunningWork(data::Database& db, const RunningWorkExit& exit);

}  // namespace orderstatus
