/*
 * The selection bar becomes one WHERE clause with bound values, shared as-is by the list query on
 * OreDipA and the row query on OreDip. Both queries take the same order.
 */
#include "dailyhours/registerselection.h"

#include "dailyhours/dayrange.h"
#include "dailyhours/typedvalues.h"
#include "data/jetsql.h"
#include "data/regional.h"

namespace dailyhours {

namespace {

const QString kOrder = QStringLiteral(" ORDER BY Dipend, Tipo, Data");

}  // namespace

RegisterSelection buildRegisterSelection(const SelectionBar& bar) {
    RegisterSelection s;
    QStringList conditions;
    QVariantList params;
    if (!bar.employee.isEmpty()) {
        // Blanks around the number are allowed: " 007 " selects employee 7, while "7a" stops with
        // ok false and the message.
        const auto n = typedWholeNumber(bar.employee);
        if (!n) {
            s.message = QStringLiteral("Verificare che i dati siano inseriti correttamente");
            return s;
        }
        conditions << QStringLiteral("Dipend = ?");
        params << qlonglong(*n);
    }
    const bool hasYear = !bar.year.isEmpty();
    const bool hasMonth = !bar.month.isEmpty();
    const int year = hasYear ? leadingWholeNumber(bar.year) : 0;
    const int month = hasMonth ? leadingWholeNumber(bar.month) : 0;
    const bool yearIsDate = year >= 1 && year <= 9999;
    // Ranges of days where they are dates, so that the day index serves.
    if (hasYear && hasMonth && yearIsDate && month >= 1 && month <= 12) {
        const DayRange r = monthDays(year, month);
        conditions << QStringLiteral("Data BETWEEN ? AND ?");
        params << r.from << r.through;
    } else {
        if (hasYear) {
            if (yearIsDate) {
                const DayRange r = yearDays(year);
                conditions << QStringLiteral("Data BETWEEN ? AND ?");
                params << r.from << r.through;
            } else {
                conditions << QStringLiteral("Year(Data) = ?");
                params << year;
            }
        }
        if (hasMonth) {
            conditions << QStringLiteral("Month(Data) = ?");
            params << month;
        }
    }
    const QString where =
        conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(" AND ");
    s.ok = true;
    s.list = {QStringLiteral("SELECT * FROM OreDipA") + where + kOrder, params};
    s.rows = {QStringLiteral("SELECT * FROM OreDip") + where + kOrder, params};
    return s;
}

SurnameSearch employeeSurnameSearch(const QString& prefix) {
    SurnameSearch s;
    // The apostrophe check comes before the empty case, so any prefix holding one is refused.
    if (prefix.contains(QLatin1Char('\''))) {
        s.message = QStringLiteral("Carattere ' non ammesso nella ricerca");
        return s;
    }
    s.ok = true;
    if (prefix.isEmpty()) {
        s.query = {QStringLiteral("SELECT * FROM Dipendenti ORDER BY Cognome"), {}};
        return s;
    }
    s.query = {QStringLiteral("SELECT * FROM Dipendenti WHERE Cognome LIKE ? ORDER BY Cognome"),
               {data::jetLikePrefix(prefix)}};
    return s;
}

}  // namespace dailyhours
