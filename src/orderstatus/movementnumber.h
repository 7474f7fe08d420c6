#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

#include "calculation/orderhours.h"
#include "data/database.h"

namespace orderstatus {

// A movement written by the order-status operations: a journal event of an
// order (employee 0) or a clocking typed by hand.
struct NewMovement {
    QDate day;
    std::int64_t employee = 0;
    std::int64_t hour = 0;
    std::int64_t minute = 0;
    std::int64_t reason = 0;
    calculation::OrderKey order;
    QString repOrd = QStringLiteral(" ");
};

// A clock time typed by hand for a movement: whole numbers, the hour from 0
// to 24, the minute from 0 to 59, and 24 only with minute 0 (the midnight
// that ends the day). `problem` names the box that is wrong.
struct TypedClock {
    enum class Problem { None, Hour, Minute };
    std::int64_t hour = 0;
    std::int64_t minute = 0;
    Problem problem = Problem::None;
};
TypedClock typedClockTime(const QString& hour, const QString& minute);

// Gives movements the next free numbers (Progr): the highest number is read
// once, then each movement takes the next one. A number another workstation
// took meanwhile is skipped and the movement written again with the next
// one, at most 1000 times; then the duplicate-key error reaches the caller.
// Meant to run inside the caller's write transaction.
class MovementNumbering {
public:
    explicit MovementNumbering(data::Database& db);
    // Writes the movement and returns its Progr.
    std::int64_t write(const NewMovement& movement);

private:
    data::Database& db_;
    std::int64_t last_ = 0;
};

}  // namespace orderstatus
