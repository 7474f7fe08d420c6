#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

#include "data/database.h"

namespace dailyhours {

// The fast deletion's boxes: a range of employee numbers and a range of days.
struct FastDeletionBoxes {
    QString firstEmployee;
    QString lastEmployee;
    QString firstDay;  // short dates
    QString lastDay;
};

// The checks of a confirmation, in order. Empty ends take the widest values
// and are written back into the boxes (0 and 99999; 1 January 100 and
// 31 December 9999), even when a later check refuses. On a refusal `message`
// is the warning to show and nothing is deleted.
struct FastDeletionCheck {
    bool ok = false;
    QString message;
    FastDeletionBoxes boxes;  // as they stand after the checks
    std::int64_t firstEmployee = 0;
    std::int64_t lastEmployee = 0;
    QDate firstDay;
    QDate lastDay;
};
FastDeletionCheck checkFastDeletion(const FastDeletionBoxes& typed);

// The daily-hours rows within the ranges of a passed check.
std::int64_t countFastDeletion(data::Database& db, const FastDeletionCheck& check);
// Deletes them in one transaction: all or, on a failure, none. The count
// deleted.
std::int64_t runFastDeletion(data::Database& db, const FastDeletionCheck& check);

}  // namespace dailyhours
