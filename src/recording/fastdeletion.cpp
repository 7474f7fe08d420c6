/*
 * Checks the boxes of the two fast-deletion frames, turns them into a deletion condition and
 * deletes the matching rows in a transaction. A Checker gathers the conditions, each as a shown
 * text, a '?' text and its parameters, joined by " And ", and holds the last failure message; a
 * FastDeletionCheck's deletion is filled only when no message was set.
 */
#include "recording/fastdeletion.h"

#include <QDate>
#include <optional>

#include "calculation/orderhours.h"
#include "data/database.h"
#include "data/regional.h"
#include "framework/corvanem.h"
#include "framework/password.h"
#include "recording/entryfield.h"

namespace recording {

BoundQuery FastDeletion::selectQuery() const {
    const QString head = QStringLiteral("Select * from ") + table + QStringLiteral(" Where ");
    return BoundQuery{head + whereText, head + whereSql, params};
}

namespace {

const QString kNoParameter = QStringLiteral("Inserire almeno un parametro di selezione");
const QString kDateRange = QStringLiteral("Intervallo tra date errato");

// The checks and the condition they build. Each step either fails with its
// message or adds its condition.
class Checker {
public:
    explicit Checker(QString conversionMessage) : conversion_(std::move(conversionMessage)) {}

    bool failed() const { return !message_.isEmpty(); }
    bool fail(const QString& message) {
        message_ = message;
        return false;
    }

    // Range of whole numbers: empty ends take their values, then from <= to.
    bool wholeRange(QString& from, QString& to, int low, int high, const QString& field,
                    const QString& rangeMessage, const QString& between) {
        // Empty ends are written back through the references, so the caller's box holds the bound
        // used; an empty movement "to" becomes "999999".
        if (from.isEmpty()) from = QString::number(low);
        if (to.isEmpty()) to = QString::number(high);
        const auto a = wholeNumber(from), b = wholeNumber(to);
        // A non-number at either end fails with the conversion message the Checker was built with,
        // which differs between the two frames.
        if (!a || !b) return fail(conversion_);
        if (*a > *b) return fail(rangeMessage);
        // Example: from "5" and an empty to for Progr show "Progr between 5 And 999999" and run
        // "Progr between ? And ?" with 5 and 999999.
        add(field + QLatin1Char(' ') + between + QLatin1Char(' ') + QString::number(*a) +
                QStringLiteral(" And ") + QString::number(*b),
            field + QLatin1Char(' ') + between + QStringLiteral(" ? And ?"), {*a, *b});
        return true;
    }

    // Range of dates, the empty ends 1 January 100 and 31 December 9999 as
    // the date boxes write dates.
    bool dateRange(QString& from, QString& to, const QString& closing) {
        if (from.isEmpty()) from = data::formatShortDate(QDate(100, 1, 1));
        if (to.isEmpty()) to = data::formatShortDate(QDate(9999, 12, 31));
        const auto a = dateValue(from), b = dateValue(to);
        if (!a || !b) return fail(conversion_);
        if (*a > *b) return fail(kDateRange);
        // The shown text quotes the boxes as typed, while the run statement binds the parsed dates
        // through data::isoDate; closing ends the shown text.
        add(QStringLiteral("Data between DateValue('") + from +
                QStringLiteral("') And Datevalue('") + to + closing,
            QStringLiteral("Data between ? And ?"), {data::isoDate(*a), data::isoDate(*b)});
        return true;
    }

    // The order: year and number together, the progressive 0 when empty;
    // progressiveField is the column as the table's readers take it.
    bool order(const QString& year, const QString& number, const QString& progressive,
               const QString& progressiveField) {
        const auto n = wholeNumber(number);
        if (!n) return fail(conversion_);
        // Year and progressive are read leniently: anything after their leading digits is ignored
        // and an empty progressive gives 0, so only the order number can fail conversion.
        const std::int64_t y = numericValue(year), p = numericValue(progressive);
        // Example: year "24", order "15" and an empty progressive show "Anno = 24 And Ordine = 15
        // And Progressivo = 0"; only the run text uses progressiveField.
        add(QStringLiteral("Anno = %1 And Ordine = %2 And Progressivo = %3").arg(y).arg(*n).arg(p),
            QStringLiteral("Anno = ? And Ordine = ? And ") + progressiveField +
                QStringLiteral(" = ?"),
            {QVariant::fromValue<qlonglong>(y), *n, QVariant::fromValue<qlonglong>(p)});
        return true;
    }

    FastDeletionCheck result(const QString& table) const {
        FastDeletionCheck out;
        out.message = message_;
        // ok depends on the message alone; a failed Checker returns an empty deletion.
        out.ok = message_.isEmpty();
        if (out.ok) out.deletion = FastDeletion{table, text_, sql_, params_};
        return out;
    }

private:
    // The conditions are joined by " And ".
    void add(const QString& shown, const QString& sql, const QVariantList& values) {
        if (!text_.isEmpty()) {
            text_ += QStringLiteral(" And ");
            sql_ += QStringLiteral(" And ");
        }
        text_ += shown;
        sql_ += sql;
        params_ += values;
    }

    QString conversion_;
    QString message_;
    QString text_;
    QString sql_;
    QVariantList params_;
};

bool allEmpty(std::initializer_list<const QString*> boxes) {
    for (const QString* b : boxes)
        if (!b->isEmpty()) return false;
    return true;
}

}  // namespace

FastDeletionCheck checkMovementDeletion(MovementDeletionBoxes& b) {
    Checker c(checkDataMessage());
    // Nothing typed in any box, the progressive aside, is refused before any box is written.
    if (allEmpty({&b.progrFrom, &b.progrTo, &b.employeeFrom, &b.employeeTo, &b.dateFrom, &b.dateTo,
                  &b.year, &b.order})) {
        c.fail(kNoParameter);
        return c.result({});
    }
    // The ranges are checked in the order progressive numbers, employees, dates; the || chain
    // stops at the first failure, so the boxes of later ranges keep their empty ends unwritten.
    if (!c.wholeRange(b.progrFrom, b.progrTo, 0, 999999, QStringLiteral("Progr"),
                      QStringLiteral("Intervallo tra N.Prog errato"), QStringLiteral("between")) ||
        !c.wholeRange(b.employeeFrom, b.employeeTo, 0, 99999, QStringLiteral("Dipendente"),
                      QStringLiteral("Intervallo tra dipendenti errato"),
                      QStringLiteral("between")) ||
        !c.dateRange(b.dateFrom, b.dateTo, QStringLiteral("')")))
        return c.result({});
    // Year and order must be typed together; either one alone fails and no order condition is
    // added.
    if (!b.year.isEmpty() && b.order.isEmpty()) c.fail(QStringLiteral("N. Ordine Errato"));
    if (!b.order.isEmpty() && b.year.isEmpty()) c.fail(QStringLiteral("Anno Ordine Errato"));
    if (!c.failed() && !b.year.isEmpty())
        c.order(b.year, b.order, b.progressive, calculation::movementProgressive());
    return c.result(QStringLiteral("Movimenti"));
}

FastDeletionCheck checkOrderHoursDeletion(OrderHoursDeletionBoxes& b) {
    Checker c(invalidDataMessage());
    // Year and progressive alone do not count as a selection parameter here.
    if (allEmpty({&b.employeeFrom, &b.employeeTo, &b.dateFrom, &b.dateTo, &b.order})) {
        c.fail(kNoParameter);
        return c.result({});
    }
    if (!c.wholeRange(b.employeeFrom, b.employeeTo, 0, 99999, QStringLiteral("Dipend"),
                      QStringLiteral("Intervallo tra numeri errato"), QStringLiteral("Between")))
        return c.result({});
    // Unlike the movement frame, an order without a year is reported before the dates are checked,
    // so the date boxes then stay as typed.
    if (!b.order.isEmpty() && b.year.isEmpty()) {
        c.fail(QStringLiteral("Inserire Anno Ordine"));
        return c.result({});
    }
    if (!c.dateRange(b.dateFrom, b.dateTo, QStringLiteral("') "))) return c.result({});
    // A year without its order number would leave the order condition half made.
    if (!b.year.isEmpty() && b.order.isEmpty()) c.fail(QStringLiteral("N. Ordine Errato"));
    if (!c.failed() && !b.year.isEmpty())
        c.order(b.year, b.order, b.progressive, QStringLiteral("Progressivo"));
    return c.result(QStringLiteral("OreLavoro"));
}

int deleteRows(data::Database& db, const FastDeletion& deletion) {
    data::Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM ") + deletion.table + QStringLiteral(" WHERE ") +
                deletion.whereSql,
            deletion.params);
    // The count is read right after the DELETE and before commit, so no other statement of this
    // function comes between.
    const int deleted = db.changes();
    tx.commit();
    return deleted;
}

bool fastDeletionPassword() {
    // The flag is cleared first, so the result is true only when the dialog sets it again.
    framework::corvaneM().PasswordOk = false;
    framework::Password::showDialog();
    return framework::corvaneM().PasswordOk;
}

}  // namespace recording
