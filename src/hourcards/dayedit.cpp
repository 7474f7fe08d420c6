/*
 * Turns a pick on the hour card into a date, reads that day's OreDip row with Tipo 1 for one
 * employee, and checks and writes the edit frame's texts back. pickedDay gives the QDate that
 * findDay looks up. findDay returns the row's rowid along with its texts, and saveDay takes that
 * rowid to choose between UPDATE and INSERT; no rowid means a new row. saveDay checks the hours
 * first, then the date and employee, then any other row for the same day, and writes only when all
 * of them pass.
 */
#include "hourcards/dayedit.h"

#include <cmath>

#include "data/database.h"
#include "data/dberror.h"
#include "data/jetsql.h"
#include "data/regional.h"
#include "framework/texts.h"

namespace hourcards {

std::optional<QDate> pickedDay(const QString& firstCell, const QString& month,
                               const QString& year) {
    // The totals line is refused by its exact text, before any number parse.
    if (firstCell == QLatin1String("TOT.")) return std::nullopt;
    const auto day = data::parseWholeNumber(firstCell);
    // A cell that does not parse, or a day of 0 or less, gives nothing.
    if (!day || *day <= 0) return std::nullopt;
    // Month and year are rounded half away from zero by std::round before the range check.
    const double m = std::round(data::vbVal(month));
    const double y = std::round(data::vbVal(year));
    // The range check comes before the int casts. A NaN also fails it, because every comparison
    // with NaN is false.
    if (!(m >= 1 && m <= 12 && y >= 1 && y <= 9999)) return std::nullopt;
    const QDate date{int(y), int(m), int(*day)};
    // A day the month lacks makes an invalid QDate: first cell "30" with month "2" and year "2024"
    // gives nothing.
    if (!date.isValid()) return std::nullopt;
    return date;
}

std::optional<DayRow> findDay(data::Database& db, std::int64_t employee, const QDate& day) {
    data::Statement q = db.prepare(
        QStringLiteral(
            "SELECT rowid, Data, Ora1, Min1, Ora2, Min2, Ora3, Min3, Ora4, Min4, "
            "Ora5, Min5, Causale FROM OreDip WHERE Dipend = ? AND Data = ? AND Tipo = 1"),
        false);
    // The day is bound in ISO form, the same form saveDay writes, so the lookup and the save meet
    // on the same rows.
    q.bindInt(1, employee).bindText(2, data::isoDate(day));
    // No row gives nothing. When several rows match, only the first one stepped is read.
    if (!q.step()) return std::nullopt;
    DayRow row;
    row.rowid = q.columnInt(0);
    const auto stored = data::fromIsoDate(q.columnText(1));
    // A stored date that does not read as ISO is shown as its raw text.
    row.entry.date = stored ? data::formatShortDate(*stored) : q.columnText(1);
    // Pair k sits in columns 2+2k and 3+2k. k = 0 gives Ora1 and Min1 in columns 2 and 3, and k =
    // 4 gives Ora5 and Min5 in 10 and 11, which leaves 12 for Causale.
    for (int k = 0; k < 5; ++k) {
        row.entry.ora[size_t(k)] = q.columnText(2 + 2 * k);
        row.entry.min[size_t(k)] = q.columnText(3 + 2 * k);
    }
    row.entry.causale = q.columnText(12);
    return row;
}

DaySave saveDay(data::Database& db, std::optional<std::int64_t> rowid, const QString& employee,
                DayEntry entry) {
    DaySave result;
    bool anyHours = false;
    for (size_t k = 0; k < 5; ++k) {
        // Each of the ten boxes is filled before it is tested. An empty box therefore counts as no
        // hours and is also written as "0".
        for (QString* box : {&entry.ora[k], &entry.min[k]}) {
            if (box->isEmpty()) *box = QStringLiteral("0");
            // Only the exact text "0" counts as no hours; "00" counts as hours.
            if (*box != QLatin1String("0")) anyHours = true;
        }
    }
    // Set before any check, so the caller gets the filled-in texts on every return path.
    result.entry = entry;
    if (!anyHours) {
        result.message = QStringLiteral("Inserire le ore");
        result.untitled = true;
        return result;
    }
    const auto day = data::parseShortDate(entry.date);
    const auto number = data::parseWholeNumber(employee);
    if (!day || !number) {
        result.message = framework::texts::ValiditaDati;
        return result;
    }
    const QString iso = data::isoDate(*day);
    const QVariant other = db.scalar(
        QStringLiteral("SELECT rowid FROM OreDip WHERE Dipend = ? AND Data = ? AND Tipo = 1"),
        {qlonglong(*number), iso});
    // A row found here is a conflict unless it is the row under edit. With no rowid, any row found
    // is a conflict.
    if (other.isValid() && !other.isNull() && (!rowid || other.toLongLong() != *rowid)) {
        result.message = framework::texts::PosizioneOccupata;
        return result;
    }
    // The order matches the placeholders: Dipend, Data, the ten Ora/Min texts pair by pair, then
    // Causale. For the UPDATE, the rowid is added last for its WHERE.
    QVariantList values{qlonglong(*number), iso};
    for (size_t k = 0; k < 5; ++k) values << entry.ora[k] << entry.min[k];
    values << entry.causale;
    try {
        if (rowid) {
            values << qlonglong(*rowid);
            db.exec(QStringLiteral("UPDATE OreDip SET Dipend = ?, Data = ?, Tipo = 1, Ora1 = ?, "
                                   "Min1 = ?, Ora2 = ?, Min2 = ?, Ora3 = ?, Min3 = ?, Ora4 = ?, "
                                   "Min4 = ?, Ora5 = ?, Min5 = ?, Causale = ? WHERE rowid = ?"),
                    values);
        } else {
            db.exec(QStringLiteral("INSERT INTO OreDip (Dipend, Data, Tipo, Ora1, Min1, Ora2, "
                                   "Min2, Ora3, Min3, Ora4, Min4, Ora5, Min5, Causale) "
                                   "VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    values);
        }
    } catch (const data::DbError& error) {
        // Other database errors pass to the caller. A duplicate key from the write gets the same
        // message as the check above.
        if (error.number() != data::err::DuplicateKey) throw;
        result.message = framework::texts::PosizioneOccupata;
        return result;
    }
    result.saved = true;
    return result;
}

}  // namespace hourcards
