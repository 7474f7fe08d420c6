/*
 * Checks the fast deletion's typed ranges of employee numbers and days, then counts or deletes the
 * OreDip rows inside them. checkFastDeletion fills empty ends, parses both ranges and checks their
 * order; only when all of that passes does it store the parsed bounds and set ok.
 * countFastDeletion and runFastDeletion share one WHERE clause and one binding routine, so the
 * count taken before deleting covers the same rows the delete removes.
 */
#include "dailyhours/fastdeletion.h"

#include "dailyhours/dayrange.h"
#include "dailyhours/typedvalues.h"
#include "data/regional.h"

namespace dailyhours {

namespace {

const QString kInvalid = QStringLiteral("Verificare che i dati siano inseriti correttamente");

// This is the shared tail of the count and the delete; bindRange binds its four placeholders in
// this order.
const QString kRange =
    QStringLiteral(" FROM OreDip WHERE Dipend BETWEEN ? AND ? AND Data BETWEEN ? AND ?");

void bindRange(data::Statement& st, const FastDeletionCheck& c) {
    // The day ends are bound as the text bounds that daysBetween gives for the two parsed dates.
    const DayRange days = daysBetween(c.firstDay, c.lastDay);
    st.bindInt(1, c.firstEmployee).bindInt(2, c.lastEmployee);
    st.bindText(3, days.from).bindText(4, days.through);
}

}  // namespace

FastDeletionCheck checkFastDeletion(const FastDeletionBoxes& typed) {
    FastDeletionCheck c;
    c.boxes = typed;
    FastDeletionBoxes& b = c.boxes;
    // The copy of the boxes is filled before any check, which is why the widened ends come back
    // even when a later check refuses.
    if (b.firstEmployee.isEmpty()) b.firstEmployee = QStringLiteral("0");
    if (b.lastEmployee.isEmpty()) b.lastEmployee = QStringLiteral("99999");
    const auto first = typedWholeNumber(b.firstEmployee);
    const auto last = typedWholeNumber(b.lastEmployee);
    if (!first || !last) {
        c.message = kInvalid;
        return c;
    }
    // Equal ends pass: a range from 5 to 5 keeps one employee.
    if (*first > *last) {
        c.message = QStringLiteral("Intervallo tra numeri errato");
        return c;
    }
    // The default days are written in the regional short format, so the parser just below reads
    // them back like typed dates.
    if (b.firstDay.isEmpty()) b.firstDay = data::formatShortDate(QDate(100, 1, 1));
    if (b.lastDay.isEmpty()) b.lastDay = data::formatShortDate(QDate(9999, 12, 31));
    const auto from = data::parseShortDate(b.firstDay);
    const auto to = data::parseShortDate(b.lastDay);
    if (!from || !to) {
        c.message = kInvalid;
        return c;
    }
    if (*from > *to) {
        c.message = QStringLiteral("Intervallo tra date errato");
        return c;
    }
    c.ok = true;
    c.firstEmployee = *first;
    c.lastEmployee = *last;
    c.firstDay = *from;
    c.lastDay = *to;
    return c;
}

std::int64_t countFastDeletion(data::Database& db, const FastDeletionCheck& check) {
    data::Statement st = db.prepare(QStringLiteral("SELECT count(*)") + kRange, false);
    bindRange(st, check);
    st.step();
    // A count(*) query yields exactly one row, so a single step reads it without a check.
    return st.columnInt(0);
}

std::int64_t runFastDeletion(data::Database& db, const FastDeletionCheck& check) {
    data::Transaction tx(db);
    data::Statement st = db.prepare(QStringLiteral("DELETE") + kRange, false);
    bindRange(st, check);
    st.run();
    // The count is read before the commit, so it is the number of rows this delete removed.
    const std::int64_t deleted = db.changes();
    tx.commit();
    return deleted;
}

}  // namespace dailyhours
