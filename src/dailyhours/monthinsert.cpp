/*
 * Implements the month insert's rules and its write. dayEntry sorts each day's hours box into a
 * kind, and monthInsertFields turns a day into the ten OreDip hour fields. checkMonthInsert checks
 * the boxes in a fixed order and records the employee, year, month and day count. runMonthInsert
 * takes a passed check and writes each non-empty day in one transaction. The check's dayCount
 * bounds every loop over the day boxes, so boxes past the month's last day are never read.
 */
#include "dailyhours/monthinsert.h"

#include <QRegularExpression>

#include "dailyhours/dayrange.h"
#include "dailyhours/employeesettings.h"
#include "dailyhours/typedvalues.h"
#include "data/jetsql.h"
#include "data/regional.h"
#include "data/wholenumber.h"

namespace dailyhours {

namespace {

// One to nine ASCII digits and nothing else, so toLongLong on a match cannot overflow; a sign, a
// space or a tenth digit fails.
bool isDigitsOnly(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    return digits.match(text).hasMatch();
}

// ASCII letters only; an accented letter makes the day Invalid.
bool isLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

const QString kZero = QStringLiteral("0");

}  // namespace

// A month out of range keeps all 31 boxes; February 2024 gives 29.
DayLayout dayLayout(int month, int year) {
    if (month < 1 || month > 12) return {kDayBoxes};
    return {data::daysInMonth(year, month)};
}

// Day 1 is (0,0), day 10 is (0,9), day 11 is (1,0) and day 31 is (3,0).
DayPlace dayPlace(int day) {
    return {(day - 1) / kDaysPerRow, (day - 1) % kDaysPerRow};
}

// "F" is tested before the general letter case, so "F" is Holiday and "f" is Code; the minutes box
// is looked at only for Hours, so a code day passes whatever its minutes hold.
DayEntry dayEntry(const TypedDay& day) {
    const QString& t = day.hours;
    if (t.isEmpty()) return DayEntry::Empty;
    if (t == QLatin1String("F")) return DayEntry::Holiday;
    if (t.size() == 1 && isLetter(t.at(0))) return DayEntry::Code;
    if (isDigitsOnly(t) && (day.minutes.isEmpty() || isDigitsOnly(day.minutes)))
        return DayEntry::Hours;
    return DayEntry::Invalid;
}

QStringList monthInsertFields(const TypedDay& day, bool restDay, const HourPair& contract,
                              const OvertimeRounding& rounding) {
    // Every field starts as "0", so pairs no branch sets are written as zero; pair p fills indices
    // 2(p-1) and 2(p-1)+1, so pair 3 fills 4 and 5 (Ora3, Min3).
    QStringList f(10, kZero);
    auto setPair = [&f](int pair, const QString& hours, const QString& parts) {
        f[2 * (pair - 1)] = hours;
        f[2 * (pair - 1) + 1] = parts;
    };
    switch (dayEntry(day)) {
        case DayEntry::Holiday:
            setPair(2, contract.hoursText(), contract.partsText());
            return f;
        case DayEntry::Code:
            setPair(1, day.hours, kZero);
            return f;
        case DayEntry::Hours:
            break;
        case DayEntry::Empty:
        case DayEntry::Invalid:
            // Callers never write this empty list: runMonthInsert skips Empty days and the check
            // has already refused Invalid ones.
            return {};
    }
    // Minutes are rewritten as plain digits ("05" becomes "5", empty becomes "0"), while the hours
    // stay as typed.
    const qint64 minutes = day.minutes.isEmpty() ? 0 : day.minutes.toLongLong();
    const QString typedMinutes = QString::number(minutes);
    const qint64 typed = HourPair{day.hours.toLongLong(), minutes}.total(kMinutes);
    if (restDay) {
        setPair(4, day.hours, typedMinutes);
    } else if (typed > contract.total(kMinutes)) {
        const ContractSplit split = splitAboveContract(typed, contract, rounding, kMinutes);
        setPair(1, split.ordinary.hoursText(), split.ordinary.partsText());
        setPair(3, split.overtime.hoursText(), split.overtime.partsText());
    } else {
        setPair(1, day.hours, typedMinutes);
    }
    return f;
}

QString checkYearBox(const QString& year) {
    if (year.isEmpty() || leadingWholeNumber(year) == 0) return QStringLiteral("Anno non valido");
    return {};
}

QString checkMonthBox(const QString& month) {
    const int m = leadingWholeNumber(month);
    if (month.isEmpty() || m < 1 || m > 12) return QStringLiteral("Mese non valido");
    return {};
}

MonthInsertCheck checkMonthInsert(data::Database& db, const MonthInsertBoxes& boxes) {
    MonthInsertCheck c;
    auto refuse = [&c](const QString& message, MonthInsertFocus focus, int day = 0) {
        c.message = message;
        c.focus = focus;
        c.focusDay = day;
        return c;
    };
    const QString employeeInvalid = QStringLiteral("Numero non valido");
    // A box that is not a whole number gives 0 and is refused like an empty one.
    c.employee = data::wholeNumber<std::int64_t>(data::vbVal(boxes.employee)).value_or(0);
    if (boxes.employee.isEmpty() || c.employee == 0)
        return refuse(employeeInvalid, MonthInsertFocus::Employee);
    // A year of one or two digits would not be the year the rows are dated by;
    // the box takes four digits, and a longer year is no date the rows keep.
    c.year = leadingWholeNumber(boxes.year);
    // Both "20" (below 100) and a year past kLastYear are refused with the same message.
    if (!checkYearBox(boxes.year).isEmpty() || c.year < 100 || c.year > kLastYear)
        return refuse(QStringLiteral("Anno non valido"), MonthInsertFocus::Year);
    if (const QString m = checkMonthBox(boxes.month); !m.isEmpty())
        return refuse(m, MonthInsertFocus::Month);
    c.month = leadingWholeNumber(boxes.month);
    // Dipendenti is read only after the number, year and month are well formed.
    if (!readEmployee(db, c.employee)) return refuse(employeeInvalid, MonthInsertFocus::Employee);
    c.dayCount = dayLayout(c.month, c.year).dayCount;
    for (int d = 1; d <= c.dayCount; ++d) {
        const TypedDay& day = boxes.days[size_t(d - 1)];
        if (dayEntry(day) != DayEntry::Invalid) continue;
        // If the hours are digits, the fault must be in the minutes, so the focus goes there.
        const bool hoursOk = isDigitsOnly(day.hours);
        return refuse(QStringLiteral("Controllare la validita' dei dati inseriti"),
                      hoursOk ? MonthInsertFocus::DayMinutes : MonthInsertFocus::DayHours, d);
    }
    c.ok = true;
    return c;
}

std::int64_t runMonthInsert(data::Database& db, const MonthInsertCheck& check,
                            MonthInsertBoxes& boxes) {
    const auto employee = readEmployee(db, check.employee);
    const HourPair contract = contractDay(employee);
    const OvertimeRounding rounding =
        overtimeRounding(employee ? readSchedule(db, employee->CodOr) : std::nullopt);

    data::Transaction tx(db);
    // Each statement is prepared once and reused for every day. find matches only type-1 rows, so
    // rows of other types are never touched.
    data::Statement find = db.prepare(
        QStringLiteral("SELECT rowid FROM OreDip WHERE Dipend = ? AND Data = ? AND Tipo = 1"),
        false);
    data::Statement update = db.prepare(
        QStringLiteral("UPDATE OreDip SET Ora1 = ?, Min1 = ?, Ora2 = ?, Min2 = ?, Ora3 = ?, "
                       "Min3 = ?, Ora4 = ?, Min4 = ?, Ora5 = ?, Min5 = ? WHERE rowid = ?"),
        false);
    data::Statement insert = db.prepare(
        QStringLiteral("INSERT INTO OreDip (Ora1, Min1, Ora2, Min2, Ora3, Min3, Ora4, Min4, Ora5, "
                       "Min5, Dipend, Data, Tipo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
        false);
    std::int64_t written = 0;
    for (int d = 1; d <= check.dayCount; ++d) {
        const TypedDay& day = boxes.days[size_t(d - 1)];
        if (dayEntry(day) == DayEntry::Empty) continue;
        const QDate date(check.year, check.month, d);
        const int weekday = date.dayOfWeek();
        const QStringList fields = monthInsertFields(day, weekday >= 6, contract, rounding);

        find.bindInt(1, check.employee).bindText(2, data::isoDate(date));
        const bool exists = find.step();
        const std::int64_t rowid = exists ? find.columnInt(0) : 0;
        // The reset lets the next day bind and step find again.
        find.reset();
        data::Statement& write = exists ? update : insert;
        for (int i = 0; i < 10; ++i) write.bindText(i + 1, fields[i]);
        // update binds the rowid at 11, and insert binds employee and date at 11 and 12 with Tipo
        // fixed at 1. Causale is in neither list, so an updated row keeps it.
        if (exists)
            write.bindInt(11, rowid);
        else
            write.bindInt(11, check.employee).bindText(12, data::isoDate(date));
        write.run();
        ++written;
    }
    // The minutes boxes are filled only after the commit is reached.
    tx.commit();
    for (int d = 1; d <= check.dayCount; ++d) {
        TypedDay& day = boxes.days[size_t(d - 1)];
        if (dayEntry(day) == DayEntry::Hours && day.minutes.isEmpty()) day.minutes = kZero;
    }
    // One per non-empty day, whether it was inserted or updated.
    return written;
}

}  // namespace dailyhours
