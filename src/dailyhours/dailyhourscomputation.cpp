#include "dailyhours/dailyhourscomputation.h"

#include <bitset>
#include <cmath>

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

// The company database as the computation's store: settings read per
// employee, the month's holidays read once, one lookup and one write per day.
class DatabaseStore : public DailyHoursStore {
public:
    DatabaseStore(data::Database& db, const DayRange& month) : db_(db) {
        data::Statement st = db.prepare(
            QStringLiteral("SELECT Data FROM Calendario WHERE Data BETWEEN ? AND ?"), false);
        st.bindText(1, month.from).bindText(2, month.through);
        while (st.step())
            if (const auto d = data::fromIsoDate(st.columnText(0))) holidays_.set(size_t(d->day()));
    }

    EmployeeSettings settings(std::int64_t employee) override {
        const auto e = readEmployee(db_, employee);
        return resolveEmployeeSettings(e, e ? readSchedule(db_, e->CodOr) : std::nullopt);
    }

    bool isHoliday(const QDate& day) override { return holidays_.test(size_t(day.day())); }

    void replaceDay(std::int64_t employee, const QDate& day, const DayHours& h) override {
        const QString iso = data::isoDate(day);
        find_.bindInt(1, employee).bindText(2, iso);
        std::int64_t rowid = -1;
        QString ora2 = QStringLiteral("0"), min2 = QStringLiteral("0");
        if (find_.step()) {
            rowid = find_.columnInt(0);
            ora2 = carriedHolidayField(find_.columnValue(1));
            min2 = carriedHolidayField(find_.columnValue(2));
        }
        find_.reset();

        data::Statement& write = rowid < 0 ? insert_ : update_;
        write.bindText(1, h.ordinary.hoursText()).bindText(2, h.ordinary.partsText());
        write.bindText(3, ora2).bindText(4, min2);
        write.bindText(5, h.overtime1.hoursText()).bindText(6, h.overtime1.partsText());
        write.bindText(7, h.overtime2.hoursText()).bindText(8, h.overtime2.partsText());
        if (rowid < 0)
            write.bindInt(9, employee).bindText(10, iso);
        else
            write.bindInt(9, rowid);
        write.run();
    }

private:
    data::Database& db_;
    std::bitset<32> holidays_;  // by day of the month
    data::Statement find_{
        db_,
        QStringLiteral(
            "SELECT rowid, Ora2, Min2 FROM OreDip WHERE Dipend = ? AND Data = ? AND Tipo = 1"),
        false};
    // Every field of the replaced row but the holiday pair is lost.
    data::Statement insert_{
        db_,
        QStringLiteral("INSERT INTO OreDip (Ora1, Min1, Ora2, Min2, Ora3, Min3, Ora4, Min4, Ora5, "
                       "Min5, Causale, Dipend, Data, Tipo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '0', "
                       "'0', NULL, ?, ?, 1)"),
        false};
    data::Statement update_{
        db_,
        QStringLiteral(
            "UPDATE OreDip SET Ora1 = ?, Min1 = ?, Ora2 = ?, Min2 = ?, Ora3 = ?, Min3 = ?, Ora4 = "
            "?, Min4 = ?, Ora5 = '0', Min5 = '0', Causale = NULL WHERE rowid = ?"),
        false};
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
        DatabaseStore store(db, days);
        DailyHoursWalk walk(store);
        std::string dayText;
        QDate day;
        while (rows.step()) {
            ++r.rowsRead;
            // Rows come day by day: a day's text is read into a date once.
            const std::string_view text = rows.columnTextView(1).substr(0, 10);
            if (text != dayText) {
                dayText.assign(text);
                day = data::fromIsoDate(QString::fromLatin1(text.data(), qsizetype(text.size())))
                          .value_or(QDate());
            }
            if (day.isValid())
                walk.add(rows.columnInt(0), day,
                         calculation::ValoreOre(rows.columnTextView(2), rows.isNull(2),
                                                rows.columnTextView(3)));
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
