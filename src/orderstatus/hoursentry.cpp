/*
 * Checks a hand-typed hours entry and then writes it. The employee box is checked first, then the
 * order number, then each complete period's date and its two clock times. The first wrong value
 * returns a refusal that names the box to focus. The checked periods are kept in a local list, so
 * nothing is written until every row has passed. Only then does one transaction write the movement
 * pairs through a single MovementNumbering, rebuild the hours and commit.
 */
#include "orderstatus/hoursentry.h"

#include <optional>
#include <vector>

#include "calculation/orderhours.h"
#include "data/jetsql.h"
#include "data/regional.h"
#include "data/wholenumber.h"
#include "orderstatus/movementnumber.h"

namespace orderstatus {

namespace {

// A refusal keeps done false and both counts at zero; row matters only for the period boxes.
HoursEntryResult refuse(const QString& message, HoursEntryBox::Kind box, int row = 0) {
    HoursEntryResult r;
    r.message = message;
    r.focus = HoursEntryBox{box, row};
    return r;
}

QString invalidData() {
    return QStringLiteral("Controllare la validita' dei dati inseriti");
}

struct Period {
    QDate day;
    std::int64_t fromHour, fromMinute, toHour, toMinute;
};

}  // namespace

bool HoursPeriod::complete() const {
    return !date.isEmpty() && !fromHour.isEmpty() && !fromMinute.isEmpty() && !toHour.isEmpty() &&
           !toMinute.isEmpty();
}

HoursEntryResult saveHoursEntry(data::Database& db, const HoursEntry& entry) {
    using Box = HoursEntryBox::Kind;
    if (entry.employee.trimmed().isEmpty())
        return refuse(QStringLiteral("Inserire dipendente"), Box::Employee);
    const auto employee = data::parseWholeNumber(entry.employee);
    if (!employee) return refuse(invalidData(), Box::Employee);
    // Existence is checked before the order is read, so an unknown employee is reported even when
    // the order number is also wrong.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM Dipendenti WHERE NumOrdine = ?"),
                   {qlonglong(*employee)})
             .isValid())
        return refuse(QStringLiteral("Dipendente non esistente"), Box::Employee);
    const auto number = data::parseWholeNumber(entry.number);
    // The order number has no box of its own, so its refusal moves the focus nowhere. A year or
    // progressive that does not convert becomes 0 instead of being refused.
    if (!number) return refuse(invalidData(), Box::None);
    const calculation::OrderKey order{
        data::wholeNumber<std::int64_t>(data::vbVal(entry.year)).value_or(0), *number,
        data::wholeNumber<std::int64_t>(data::vbVal(entry.progressive)).value_or(0)};

    // The rows are gathered before any write, so a wrong value in row 4 refuses the entry even
    // when rows 0 to 3 were fine.
    std::vector<Period> periods;
    for (int i = 0; i < int(entry.periods.size()); ++i) {
        const HoursPeriod& p = entry.periods[size_t(i)];
        // The index counts skipped rows too, so a refusal's row is the row of boxes on screen.
        if (!p.complete()) continue;
        const auto day = data::parseShortDate(p.date);
        if (!day) return refuse(QStringLiteral("Data non Valida"), Box::Date, i);
        const TypedClock from = typedClockTime(p.fromHour, p.fromMinute);
        if (from.problem != TypedClock::Problem::None)
            return refuse(
                invalidData(),
                from.problem == TypedClock::Problem::Hour ? Box::FromHour : Box::FromMinute, i);
        const TypedClock to = typedClockTime(p.toHour, p.toMinute);
        if (to.problem != TypedClock::Problem::None)
            return refuse(invalidData(),
                          to.problem == TypedClock::Problem::Hour ? Box::ToHour : Box::ToMinute, i);
        periods.push_back(Period{*day, from.hour, from.minute, to.hour, to.minute});
    }

    HoursEntryResult r;
    // commit is reached only when every write and the recalculation have returned.
    data::Transaction transaction(db);
    // The highest Progr is read here, once, inside the transaction.
    MovementNumbering numbering(db);
    for (const Period& p : periods) {
        NewMovement m;
        m.day = p.day;
        m.employee = *employee;
        m.order = order;
        m.hour = p.fromHour;
        m.minute = p.fromMinute;
        // One struct serves both movements of a period, so they share day, employee and order. For
        // 08:00 to 12:30 it writes 8:0 with reason 0, then 12:30 with reason 2.
        m.reason = 0;
        numbering.write(m);
        m.hour = p.toHour;
        m.minute = p.toMinute;
        m.reason = 2;
        numbering.write(m);
        r.movementsWritten += 2;
    }
    // The scope is this employee on this order only; its row count is passed back to the caller.
    r.hoursWritten =
        calculation::RicalcoloOreLavoro(db, calculation::Scope::employeeOrder(*employee, order))
            .hoursWritten;
    transaction.commit();
    r.done = true;
    return r;
}

}  // namespace orderstatus
