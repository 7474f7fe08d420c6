#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>

#include "calculation/hours.h"
#include "dailyhours/daysplit.h"
#include "dailyhours/employeesettings.h"
#include "data/database.h"

namespace dailyhours {

// The hours of one day as the computation splits them, in hundredths of an
// hour: ordinary (pair 1), overtime band 1 (pair 3) and band 2 (pair 4).
// The holiday pair is carried over from the row replaced; recovery is 0.
struct DayHours {
    HourPair ordinary;
    HourPair overtime1;
    HourPair overtime2;
    bool operator==(const DayHours&) const = default;
};

// The shortfall of a worked value below the contract value, both in
// hundredths, counted as the schedules' tolerance is compared with it: each
// value read as a number of days and turned into whole minutes, so an hour
// counts 1440 and a hundredth about 14.4 (8.00 against 7.99 counts 15).
std::int64_t shortfallCount(std::int64_t contract, std::int64_t worked);

// The split of a day: the day's order hours (hundredths) less the break
// (whole hours, never below nothing), then on a rest day all of it to band 2;
// on a working day above the contract the contract to pair 1 and the excess
// to band 1, its hundredths rounded by the schedule (whole hundreds carry
// into the hours); up to the contract the time worked to pair 1, or the full
// contract when the shortfall count is within the tolerance.
DayHours RipartizioneOre(std::int64_t totalHundredths, bool restDay,
                         const EmployeeSettings& settings);

// The value carried over from a holiday field (Ora2, Min2) of the row a day
// replaces: the whole number it holds in digits, "0" for no value or empty
// text, and a text that is not a number (a letter typed by hand) unchanged.
QString carriedHolidayField(const QVariant& field);

// What the computation reads besides the order hours, and where it writes.
class DailyHoursStore {
public:
    virtual ~DailyHoursStore() = default;
    // The settings of an employee, asked once per employee of the walk.
    virtual EmployeeSettings settings(std::int64_t employee) = 0;
    // Whether the calendar holds the day as a holiday.
    virtual bool isHoliday(const QDate& day) = 0;
    // Replaces the employee's type-1 row of the day by these hours, carrying
    // over the holiday pair of the row replaced.
    virtual void replaceDay(std::int64_t employee, const QDate& day, const DayHours& hours) = 0;
};

// The walk over one month of order hours in the order employee, day: sums
// each employee's day and closes it when the day or the employee changes.
// Rows whose Ora1 has no value, is empty or holds a letter add nothing but
// still make a day of the walk; the last day is closed only when its total
// is above nothing.
class DailyHoursWalk {
public:
    explicit DailyHoursWalk(DailyHoursStore& store) : store_(store) {}

    // One row of order hours, its Ora1 and Min1 read by ValoreOre.
    void add(std::int64_t employee, const QDate& day, const calculation::HoursValue& hours);
    void finish();

    std::int64_t daysWritten() const { return daysWritten_; }

private:
    void closeDay();

    DailyHoursStore& store_;
    bool started_ = false;
    std::int64_t employee_ = 0;
    QDate day_;
    double total_ = 0;  // hours
    EmployeeSettings settings_;
    std::int64_t daysWritten_ = 0;
};

struct MonthResult {
    enum class Status {
        Completed,
        NoData,        // no order hours of an employee in the month: nothing changed
        DatabaseError  // the database failed: the month's previous rows stay
    };
    Status status = Status::Completed;
    int errorNumber = 0;
    QString errorDescription;
    std::int64_t rowsRead = 0;
    std::int64_t daysWritten = 0;

    bool completed() const { return status == Status::Completed; }
};

// The checks of the computation window's year and month boxes, in order:
// "Inserire l'anno", "Inserire il mese", "Anno errato" (a year whose
// leading number is outside 1 to 9999: the window's box takes four digits),
// "Mese errato" (a month outside 1 to 12). On success
// `year` and `month` are the boxes' leading numbers ("2024/" is 2024).
struct MonthRequest {
    bool ok = false;
    QString message;
    int year = 0;
    int month = 0;
};
MonthRequest checkMonthRequest(const QString& year, const QString& month);

// The daily-hours computation of one month (1 to 12) of a year (1 to 9999;
// another year has no data) of the company database:
// one transaction, so a failure leaves the month's previous rows. Shows
// nothing.
MonthResult computeMonth(data::Database& db, int year, int month);

}  // namespace dailyhours
