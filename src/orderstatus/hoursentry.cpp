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

HoursEntryResult refuse(const QString& message, HoursEntryBox::Kind box, int row = 0) {
    HoursEntryResult r;
    r.message = message;
    r.focus = HoursEntryBox{box, row};
    return r;
}

QString invalidData() {
    return QStringLiteral("Controllare la validita' dei dati inseriti");
}

std::optional<std::int64_t> inRange(const QString& text, std::int64_t high) {
    const auto value = data::parseWholeNumber(text);
    if (!value || *value < 0 || *value > high) return std::nullopt;
    return *value;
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
    if (!db.scalar(QStringLiteral("SELECT 1 FROM Dipendenti WHERE NumOrdine = ?"),
                   {qlonglong(*employee)})
             .isValid())
        return refuse(QStringLiteral("Dipendente non esistente"), Box::Employee);
    const auto number = data::parseWholeNumber(entry.number);
    if (!number) return refuse(invalidData(), Box::None);
    const calculation::OrderKey order{
        data::wholeNumber<std::int64_t>(data::vbVal(entry.year)).value_or(0), *number,
        data::wholeNumber<std::int64_t>(data::vbVal(entry.progressive)).value_or(0)};

    std::vector<Period> periods;
    for (int i = 0; i < int(entry.periods.size()); ++i) {
        const HoursPeriod& p = entry.periods[size_t(i)];
        if (!p.complete()) continue;
        const auto day = data::parseShortDate(p.date);
        if (!day) return refuse(QStringLiteral("Data non Valida"), Box::Date, i);
        const auto fromHour = inRange(p.fromHour, 24);
        if (!fromHour) return refuse(invalidData(), Box::FromHour, i);
        const auto fromMinute = inRange(p.fromMinute, *fromHour == 24 ? 0 : 59);
        if (!fromMinute) return refuse(invalidData(), Box::FromMinute, i);
        const auto toHour = inRange(p.toHour, 24);
        if (!toHour) return refuse(invalidData(), Box::ToHour, i);
        const auto toMinute = inRange(p.toMinute, *toHour == 24 ? 0 : 59);
        if (!toMinute) return refuse(invalidData(), Box::ToMinute, i);
        periods.push_back(Period{*day, *fromHour, *fromMinute, *toHour, *toMinute});
    }

    HoursEntryResult r;
    data::Transaction transaction(db);
    MovementNumbering numbering(db);
    for (const Period& p : periods) {
        NewMovement m;
        m.day = p.day;
        m.employee = *employee;
        m.order = order;
        m.hour = p.fromHour;
        m.minute = p.fromMinute;
        m.reason = 0;
        numbering.write(m);
        m.hour = p.toHour;
        m.minute = p.toMinute;
        m.reason = 2;
        numbering.write(m);
        r.movementsWritten += 2;
    }
    r.hoursWritten =
        calculation::RicalcoloOreLavoro(db, calculation::Scope::employeeOrder(*employee, order))
            .hoursWritten;
    transaction.commit();
    r.done = true;
    return r;
}

}  // namespace orderstatus
