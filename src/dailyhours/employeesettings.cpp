/*
 * Reads an employee row and a schedule row through cached statements and turns them into
 * EmployeeSettings: contract day, rest weekdays, break hours, overtime rounding and tolerance. A
 * missing row or a field without value falls back to a default, such as an 8-hour contract or no
 * break. resolveEmployeeSettings takes whatever readEmployee and readSchedule returned, so either
 * may be absent.
 */
#include "dailyhours/employeesettings.h"

namespace dailyhours {

namespace {

bool hasValue(const QVariant& v) {
    return v.isValid() && !v.isNull();
}

std::int64_t wholeOr(const QVariant& v, std::int64_t fallback) {
    // A value that is not a number converts to 0 under QVariant::toLongLong, not to the fallback.
    return hasValue(v) ? v.toLongLong() : fallback;
}

// Saturday or Sunday of a schedule: a field without value or empty leaves a
// working day; exactly "S" is a working day; anything else a rest day.
bool isRestField(const QVariant& v) {
    if (!hasValue(v)) return false;
    const QString text = v.toString();
    return !text.isEmpty() && text != QLatin1String("S");
}

}  // namespace

std::optional<EmployeeRecord> readEmployee(data::Database& db, std::int64_t number) {
    data::Statement& st =
        db.cached(QStringLiteral("SELECT Cognome, Ore, Minuti, Lunedi, Martedi, Mercoledi, "
                                 "Giovedi, Venerdi, CodOr FROM Dipendenti WHERE NumOrdine = ?"));
    st.bindInt(1, number);
    // Every path resets the cached statement so the next call can bind and step it again.
    if (!st.step()) {
        st.reset();
        return std::nullopt;
    }
    EmployeeRecord e;
    e.Cognome = st.columnValue(0);
    e.Ore = st.columnValue(1);
    e.Minuti = st.columnValue(2);
    // Columns 3 to 7 are Lunedi to Venerdi; any nonzero value marks that weekday as a rest day.
    for (int i = 0; i < 5; ++i) e.weekdaysOff[size_t(i)] = st.columnInt(3 + i) != 0;
    e.CodOr = st.columnValue(8);
    st.reset();
    return e;
}

std::optional<ScheduleRecord> readSchedule(data::Database& db, const QVariant& code) {
    const auto key = scheduleKey(code);
    return key ? readSchedule(db, *key) : std::nullopt;
}

std::optional<std::int64_t> scheduleKey(const QVariant& code) {
    // A code without value means no schedule; a non-numeric code becomes key 0.
    if (!hasValue(code)) return std::nullopt;
    return code.toLongLong();
}

std::optional<ScheduleRecord> readSchedule(data::Database& db, std::int64_t key) {
    data::Statement& st = db.cached(QStringLiteral(
        "SELECT SabLav, DomLav, Pausa, ArrStr, ArrInSup, ArrOrd FROM Orari WHERE CodOr = ?"));
    st.bindInt(1, key);
    if (!st.step()) {
        st.reset();
        return std::nullopt;
    }
    ScheduleRecord s{st.columnValue(0), st.columnValue(1), st.columnValue(2),
                     st.columnValue(3), st.columnValue(4), st.columnValue(5)};
    st.reset();
    return s;
}

HourPair contractDay(const std::optional<EmployeeRecord>& employee) {
    // Without an employee row the contract day is 8 hours 0.
    if (!employee) return {8, 0};
    return {wholeOr(employee->Ore, 8), wholeOr(employee->Minuti, 0)};
}

OvertimeRounding overtimeRounding(const std::optional<ScheduleRecord>& schedule) {
    if (!schedule) return {};
    // ArrInSup counts as rounding up only when it is exactly "S".
    return {wholeOr(schedule->ArrStr, 0),
            hasValue(schedule->ArrInSup) && schedule->ArrInSup.toString() == QLatin1String("S")};
}

EmployeeSettings resolveEmployeeSettings(const std::optional<EmployeeRecord>& employee,
                                         const std::optional<ScheduleRecord>& schedule) {
    EmployeeSettings s;
    s.contract = contractDay(employee);
    if (employee)
        for (size_t i = 0; i < 5; ++i) s.restDays[i + 1] = employee->weekdaysOff[i];
    // Without a schedule, Saturday and Sunday stay working days and break, rounding and tolerance
    // keep their defaults.
    if (schedule) {
        s.restDays[6] = isRestField(schedule->SabLav);
        s.restDays[0] = isRestField(schedule->DomLav);
        s.breakHours = wholeOr(schedule->Pausa, 0);
        s.rounding = overtimeRounding(schedule);
        s.tolerance = wholeOr(schedule->ArrOrd, 0);
    }
    return s;
}

}  // namespace dailyhours
