#include "dailyhours/dailyhourscomputation.h"

#include <array>
#include <bitset>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "calculation/hours.h"
#include "dailyhours/dayrange.h"
#include "dailyhours/typedvalues.h"
#include "data/jetsql.h"
#include "data/regional.h"
#include "data/wholenumber.h"

namespace dailyhours {

std::int64_t shortfallCount(std::int64_t contract, std::int64_t worked) {
    // A value v of hundredths read as v/100 days is v * 864 seconds, so its
    // whole minutes are v * 864 / 60 = v * 144 / 10, cut to a whole number.
    auto minutes = [](std::int64_t v) { return v * 144 / 10; };
    return minutes(contract) - minutes(worked);
}

DayHours RipartizioneOre(std::int64_t totalHundredths, bool restDay,
                         const EmployeeSettings& settings) {
    const std::int64_t net =
        std::max<std::int64_t>(0, totalHundredths - settings.breakHours * kHundredths.partsPerHour);
    DayHours d;
    if (restDay) {
        d.overtime2 = HourPair::of(net, kHundredths);
        return d;
    }
    const std::int64_t contract = settings.contract.total(kHundredths);
    if (net > contract) {
        const ContractSplit split =
            splitAboveContract(net, settings.contract, settings.rounding, kHundredths);
        d.ordinary = split.ordinary;
        // Rounding up may reach a whole hour: it goes into the hours.
        d.overtime1 = HourPair::of(split.overtime.total(kHundredths), kHundredths);
    } else if (shortfallCount(contract, net) <= settings.tolerance) {
        d.ordinary = settings.contract;
    } else {
        d.ordinary = HourPair::of(net, kHundredths);
    }
    return d;
}

QString carriedHolidayField(const QVariant& field) {
    if (!field.isValid() || field.isNull()) return QStringLiteral("0");
    const QString text = field.toString();
    if (text.trimmed().isEmpty()) return QStringLiteral("0");
    if (const auto n = data::parseNumber(text))
        if (const auto whole = data::wholeNumber<qint64>(std::nearbyint(*n)))
            return QString::number(*whole);
    return text;
}

void DailyHoursWalk::add(std::int64_t employee, const QDate& day,
                         const calculation::HoursValue& hours) {
    if (!started_ || employee != employee_) {
        if (started_) closeDay();
        started_ = true;
        employee_ = employee;
        day_ = day;
        settings_ = store_.settings(employee);
    } else if (day != day_) {
        closeDay();
        day_ = day;
    }
    if (hours.kind == calculation::HoursValue::Kind::Hours) total_ += hours.hours;
}

void DailyHoursWalk::finish() {
    if (started_ && total_ > 0) closeDay();
    started_ = false;
}

void DailyHoursWalk::closeDay() {
    const bool rest = settings_.isRestWeekday(day_) || store_.isHoliday(day_);
    // A day beyond 64 bits of hundredths holds no hours a day can have.
    const std::int64_t hundredths =
        data::wholeNumber<std::int64_t>(std::nearbyint(total_ * double(kHundredths.partsPerHour)))
            .value_or(0);
    store_.replaceDay(employee_, day_, RipartizioneOre(hundredths, rest, settings_));
    total_ = 0;
    ++daysWritten_;
}

namespace {

// Whole numbers bound to the first parameters of one statement, as their
// digits or as numbers. A parameter keeps its binding while its number stays
// the same from one run of the statement to the next; the digits bound stay
// here.
class NumberParameters {
public:
    void bindDigits(data::Statement& st, int index, std::int64_t value) {
        if (Parameter& p = parameters_[size_t(index - 1)]; changes(p, value)) {
            p.digits = data::Digits(value);
            st.bindTextNoCopy(index, p.digits.view());
        }
    }
    void bindNumber(data::Statement& st, int index, std::int64_t value) {
        if (changes(parameters_[size_t(index - 1)], value)) st.bindInt(index, value);
    }

private:
    struct Parameter {
        bool bound = false;
        std::int64_t value = 0;
        data::Digits digits{0};
    };
    // Whether binding the value changes the parameter; it is bound to it.
    static bool changes(Parameter& p, std::int64_t value) {
        if (p.bound && p.value == value) return false;
        p.bound = true;
        p.value = value;
        return true;
    }
    std::array<Parameter, 7> parameters_;
};

// The company database as the computation's store: settings read per
// employee, the month's holidays and its type-1 rows read once, one write per
// day.
class DatabaseStore : public DailyHoursStore {
public:
    DatabaseStore(data::Database& db, const QDate& firstDay, const DayRange& month)
        : db_(db), firstDay_(firstDay.toJulianDay()) {
        data::Statement st = db.prepare(
            QStringLiteral("SELECT Data FROM Calendario WHERE Data BETWEEN ? AND ?"), false);
        st.bindText(1, month.from).bindText(2, month.through);
        for (QDate d = firstDay; d.month() == firstDay.month(); d = d.addDays(1))
            dayTexts_.emplace_back(d);
        while (st.step())
            if (const auto d = data::fromIsoDate(st.columnText(0)))
                if (const size_t index = indexOf(*d); index < dayTexts_.size())
                    holidays_.set(index);
        readRows(month);
    }

    EmployeeSettings settings(std::int64_t employee) override {
        const auto e = readEmployee(db_, employee);
        return resolveEmployeeSettings(e, e ? schedule(e->CodOr) : std::nullopt);
    }

    bool isHoliday(const QDate& day) override {
        const size_t index = indexOf(day);
        return index < dayTexts_.size() && holidays_.test(index);
    }

    // The day of the month a row's Data names (its first ten characters):
    // found among the stored forms of the month's days, else read as a date.
    // Invalid for a text that names no day of the month.
    QDate dayOf(std::string_view text) const {
        if (text.size() == 10) {
            const size_t index = size_t((text[8] - '0') * 10 + (text[9] - '0') - 1);
            if (index < dayTexts_.size() && text == dayTexts_[index].view())
                return QDate::fromJulianDay(firstDay_ + std::int64_t(index));
        }
        std::optional<QDate> day = data::fromIsoDay(text);
        if (!day) day = data::fromIsoDate(QString::fromLatin1(text.data(), qsizetype(text.size())));
        return day && indexOf(*day) < dayTexts_.size() ? *day : QDate();
    }

    // A day of the month (see dayOf).
    void replaceDay(std::int64_t employee, const QDate& day, const DayHours& h) override {
        const size_t index = indexOf(day);
        Row& row = rowsOf(employee).at(index);
        const bool found = row.stored;
        data::Statement& write = found ? update_ : insert_;
        NumberParameters& numbers = found ? updateNumbers_ : insertNumbers_;
        numbers.bindDigits(write, 1, h.ordinary.hours);
        numbers.bindDigits(write, 2, h.ordinary.parts);
        numbers.bindDigits(write, 3, h.overtime1.hours);
        numbers.bindDigits(write, 4, h.overtime1.parts);
        numbers.bindDigits(write, 5, h.overtime2.hours);
        numbers.bindDigits(write, 6, h.overtime2.parts);
        if (found) {
            const auto& [ora2, min2] = carried_[row.carried];
            write.bindTextNoCopy(7, ora2).bindTextNoCopy(8, min2).bindInt(9, row.rowid);
            write.run();
            return;
        }
        numbers.bindNumber(write, 7, employee);
        write.bindTextNoCopy(8, dayTexts_.at(index).view());
        write.run();
        row = Row{db_.lastInsertRowid(), 0, true};
    }

private:
    // The day's place in the month, 0 for the first day; a day of another
    // month is past the month's days.
    size_t indexOf(const QDate& day) const { return size_t(day.toJulianDay() - firstDay_); }

    // The month's employees share a few schedules: each is read once.
    std::optional<ScheduleRecord> schedule(const QVariant& code) {
        const auto key = scheduleKey(code);
        if (!key) return std::nullopt;
        auto it = schedules_.find(*key);
        if (it == schedules_.end()) it = schedules_.emplace(*key, readSchedule(db_, *key)).first;
        return it->second;
    }

    // The type-1 row of an employee's day of the month: the one that
    // "Dipend = employee AND Data = the day's stored form AND Tipo = 1" finds.
    struct Row {
        std::int64_t rowid = 0;
        std::uint32_t carried = 0;  // the holiday pair it carries over, in carried_
        bool stored = false;        // there is such a row
    };
    // An employee's rows by place in the month.
    using EmployeeRows = std::array<Row, 31>;

    // The rows of the employee; the walk asks for one employee's days in a row.
    EmployeeRows& rowsOf(std::int64_t employee) {
        if (!current_ || employee != currentEmployee_) {
            current_ = &rows_[employee];  // a map's elements stay in place
            currentEmployee_ = employee;
        }
        return *current_;
    }

    // The rows that a lookup of an employee's day would find: a whole-number
    // Dipend and a Data stored as the day's text exactly.
    void readRows(const DayRange& month) {
        data::Statement st = db_.prepare(
            QStringLiteral("SELECT Dipend, Data, rowid, Ora2, Min2 FROM OreDip WHERE Tipo = 1 "
                           "AND Data BETWEEN ? AND ?"),
            false);
        st.bindText(1, month.from).bindText(2, month.through);
        while (st.step()) {
            if (!st.isInteger(0) || !st.isText(1)) continue;
            const auto day = data::fromIsoDay(st.columnTextView(1));
            if (!day || indexOf(*day) >= dayTexts_.size()) continue;
            carried_.emplace_back(carriedHolidayField(st.columnValue(3)).toStdString(),
                                  carriedHolidayField(st.columnValue(4)).toStdString());
            rowsOf(st.columnInt(0))[indexOf(*day)] =
                Row{st.columnInt(2), std::uint32_t(carried_.size() - 1), true};
        }
    }

    data::Database& db_;
    std::bitset<31> holidays_;            // by place in the month
    std::int64_t firstDay_;               // the month's first day (Julian day)
    std::vector<data::IsoDay> dayTexts_;  // the stored form of each day of the month
    std::unordered_map<std::int64_t, EmployeeRows> rows_;
    EmployeeRows* current_ = nullptr;
    std::int64_t currentEmployee_ = 0;
    // The holiday pairs (UTF-8) of the rows read, after a new row's "0", "0".
    std::vector<std::pair<std::string, std::string>> carried_{{"0", "0"}};
    std::unordered_map<std::int64_t, std::optional<ScheduleRecord>> schedules_;
    // Every field of the replaced row but the holiday pair is lost; a new
    // row's holiday pair is 0.
    data::Statement insert_{
        db_,
        QStringLiteral(
            "INSERT INTO OreDip (Ora1, Min1, Ora3, Min3, Ora4, Min4, Dipend, Data, Ora2, "
            "Min2, Ora5, Min5, Causale, Tipo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '0', '0', "
            "'0', '0', NULL, 1)"),
        false};
    data::Statement update_{
        db_,
        QStringLiteral("UPDATE OreDip SET Ora1 = ?, Min1 = ?, Ora3 = ?, Min3 = ?, Ora4 = ?, Min4 = "
                       "?, Ora2 = ?, Min2 = ?, Ora5 = '0', Min5 = '0', Causale = NULL WHERE rowid "
                       "= ?"),
        false};
    NumberParameters insertNumbers_, updateNumbers_;
};

}  // namespace

MonthRequest checkMonthRequest(const QString& year, const QString& month) {
    MonthRequest r;
    r.year = leadingWholeNumber(year);
    r.month = leadingWholeNumber(month);
    if (year.isEmpty())
        r.message = QStringLiteral("Inserire l'anno");
    else if (month.isEmpty())
        r.message = QStringLiteral("Inserire il mese");
    else if (r.year < 1 || r.year > kLastYear)
        r.message = QStringLiteral("Anno errato");
    else if (r.month < 1 || r.month > 12)
        r.message = QStringLiteral("Mese errato");
    else
        r.ok = true;
    return r;
}

MonthResult computeMonth(data::Database& db, int year, int month) {
    MonthResult r;
    if (year < 1 || year > kLastYear || !QDate(year, month, 1).isValid()) {
        r.status = MonthResult::Status::NoData;
        return r;
    }
    try {
        data::Transaction tx(db);
        data::Statement rows = db.prepare(
            QStringLiteral("SELECT Dipend, Data, Ora1, Min1 FROM OreLavoro WHERE Data BETWEEN ? "
                           "AND ? AND Dipend <> 0 ORDER BY Dipend, Data"),
            false);
        const DayRange days = monthDays(year, month);
        rows.bindText(1, days.from).bindText(2, days.through);
        DatabaseStore store(db, QDate(year, month, 1), days);
        DailyHoursWalk walk(store);
        std::string dayText;
        QDate day;
        while (rows.step()) {
            ++r.rowsRead;
            // Rows come day by day: a day's text is read into a date once.
            const std::string_view text = rows.columnTextView(1).substr(0, 10);
            if (text != dayText) {
                dayText.assign(text);
                day = store.dayOf(text);
            }
            if (day.isValid()) {
                // A field without value gives no text.
                const std::string_view ora1 = rows.columnTextView(2);
                walk.add(
                    rows.columnInt(0), day,
                    calculation::ValoreOre(ora1, ora1.data() == nullptr, rows.columnTextView(3)));
            }
        }
        if (r.rowsRead == 0) {
            r.status = MonthResult::Status::NoData;
            return r;
        }
        walk.finish();
        tx.commit();
        r.daysWritten = walk.daysWritten();
    } catch (const data::DbError& e) {
        r.status = MonthResult::Status::DatabaseError;
        r.errorNumber = e.number();
        r.errorDescription = e.description();
        r.daysWritten = 0;
    }
    return r;
}

}  // namespace dailyhours
