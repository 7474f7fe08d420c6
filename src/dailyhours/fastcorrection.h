#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

#include "data/database.h"

namespace dailyhours {

// A daily-hours row by its key, as a list row shows it.
struct DayKey {
    std::int64_t employee = 0;
    QVariant day;  // Data as stored
    std::int64_t type = 1;
};

// Whether the correction frame may open: the warning that refuses it, or an
// empty text.
QString checkCorrectionOpening(bool rowsShown, int selectedRows);

// The checks of a confirmation, in order: the warning that refuses it, or
// an empty text.
QString checkCorrection(const QString& ora1, const QString& min1, bool listHasRows,
                        int selectedRows);

// Sets Ora1 and Min1 of the selected rows to the typed texts, unchanged (an
// empty box leaves its field as it was), in one transaction: all rows or, on
// a failure, none. A key without a row is passed over. The count corrected.
std::int64_t runFastCorrection(data::Database& db, const std::vector<DayKey>& rows,
                               const QString& ora1, const QString& min1);

}  // namespace dailyhours
