/*
 * Tests the arithmetic of the hours frame's rows: leaveExitMinutes completes one typed row, moving
 * work past midnight into the next row, and writes each row's hours; totalText adds the hours
 * shown, durationText formats minutes as hours and hundredths, and entryDateProblem checks a date.
 * Each test sets the default regional settings first.
 */
#include "orderstatus/hoursrows.h"

#include <gtest/gtest.h>

#include "data/regional.h"

using namespace orderstatus;

namespace {

// Passed as today and used when a row's date is empty, so 23:00 to 1:00 splits into 15/03/2024 and
// 16/03/2024.
const QDate kToday(2024, 3, 15);

// The last field, the row's hours, starts empty.
EntryRow row(const char* date, const char* fh, const char* fm, const char* th, const char* tm) {
    return EntryRow{date, fh, fm, th, tm, {}};
}

// A row as "date from-to hours".
std::string show(const EntryRow& r) {
    return QStringLiteral("%1 %2:%3-%4:%5 %6")
        .arg(r.date, r.fromHour, r.fromMinute, r.toHour, r.toMinute, r.hours)
        .toStdString();
}

TEST(HoursRowsTest, DurationsSplitsAndTotals) {
    data::setRegional(data::RegionalSettings{});
    struct Case {
        const char* what;
        int index;
        EntryRow typed;
        std::vector<std::string> rows;  // rows index and index + 1 afterwards
        const char* total;
        bool noRoom = false;
    };
    // Hours are in hundredths: 4 h 30 min is 04,50, and the row after midnight starts at 0:01, so
    // 0:01 to 6:00 is 359 minutes, 05,98; an exit equal to the entry means a whole day, crossing
    // into the next year on 31/12.
    const Case cases[] = {
        {"a morning",
         0,
         row("12/03/2024", "8", "0", "12", "30"),
         {"12/03/2024 8:0-12:30 04,50", " :-: "},
         "04,50"},
        {"across midnight",
         0,
         row("12/03/2024", "22", "0", "6", "0"),
         {"12/03/2024 22:0-24:0 02,00", "13/03/2024 0:1-6:0 05,98"},
         "07,98"},
        {"entry equal to exit",
         1,
         row("31/12/2024", "8", "0", "8", "0"),
         {"31/12/2024 8:0-24:0 16,00", "01/01/2025 0:1-8:0 07,98"},
         "23,98"},
        {"an exit of 00:00 is midnight",
         0,
         row("12/03/2024", "22", "0", "0", "0"),
         {"12/03/2024 22:0-24:0 02,00", " :-: "},
         "02,00"},
        {"24:00 typed",
         0,
         row("12/03/2024", "22", "0", "24", "0"),
         {"12/03/2024 22:0-24:0 02,00", " :-: "},
         "02,00"},
        {"the split in row 3 fills row 4",
         3,
         row("12/03/2024", "20", "30", "2", "15"),
         {"12/03/2024 20:30-24:0 03,50", "13/03/2024 0:1-2:15 02,23"},
         "05,73"},
        {"an empty date takes today",
         0,
         row("", "23", "0", "1", "0"),
         {"15/03/2024 23:0-24:0 01,00", "16/03/2024 0:1-1:0 00,98"},
         "01,98"},
        {"a time box left empty",
         0,
         row("12/03/2024", "8", "", "12", "30"),
         {"12/03/2024 8:-12:30 ", " :-: "},
         "00,00"},
    };
    // No message is expected when the split fits; the typed row and the one after it are checked,
    // the latter only when the typed row is not the last.
    for (const Case& c : cases) {
        EntryRows rows;
        rows[std::size_t(c.index)] = c.typed;
        EXPECT_EQ(leaveExitMinutes(rows, c.index, kToday), std::nullopt) << c.what;
        EXPECT_EQ(show(rows[std::size_t(c.index)]), c.rows[0]) << c.what;
        if (c.index + 1 < kEntryRows) {
            EXPECT_EQ(show(rows[std::size_t(c.index + 1)]), c.rows[1]) << c.what;
        }
        EXPECT_EQ(totalText(rows), c.total) << c.what;
    }
}

TEST(HoursRowsTest, NoRoomAfterTheLastRow) {
    data::setRegional(data::RegionalSettings{});
    EntryRows rows;
    // Row 4 is the last row, so 21:00 to 3:00 keeps only 21:00 to 24:00 and reports there is no
    // room; row 3 stays empty.
    rows[4] = row("12/03/2024", "21", "0", "3", "0");
    EXPECT_EQ(leaveExitMinutes(rows, 4, kToday),
              "Lo spazio per l'inserimento è esaurito modificare le ore di lavoro");
    EXPECT_EQ(show(rows[4]), "12/03/2024 21:0-24:0 03,00");
    EXPECT_EQ(show(rows[3]), " :-: ");
}

TEST(HoursRowsTest, TheTotalAddsWhatIsShown) {
    data::setRegional(data::RegionalSettings{});
    EntryRows rows;
    // 8:00 to 8:20 is 20 minutes, 0.333 hours, shown as 00,33; the total adds the shown values to
    // 00,99, not one hour.
    for (int i = 0; i < 3; ++i) {
        rows[std::size_t(i)] = row("12/03/2024", "8", "0", "8", "20");
        leaveExitMinutes(rows, i, kToday);
        EXPECT_EQ(rows[std::size_t(i)].hours, "00,33");
    }
    EXPECT_EQ(totalText(rows), "00,99");
    // 90 minutes are 01,50, -1 minute rounds to -00,02, and 1500 minutes pass 24 hours as 25,00.
    EXPECT_EQ(durationText(90), "01,50");
    EXPECT_EQ(durationText(-1), "-00,02");
    EXPECT_EQ(durationText(1500), "25,00");
}

TEST(HoursRowsTest, DatesOfTheRows) {
    data::setRegional(data::RegionalSettings{});
    // An empty date is not refused; 29/02/2024 exists in a leap year, while 31/02 and 99/99 do
    // not.
    EXPECT_EQ(entryDateProblem(QString()), std::nullopt);
    EXPECT_EQ(entryDateProblem(QStringLiteral("29/02/2024")), std::nullopt);
    EXPECT_EQ(entryDateProblem(QStringLiteral("31/02/2024")), "Data non Valida");
    EXPECT_EQ(entryDateProblem(QStringLiteral("99/99/2024")), "Data non Valida");
}

}  // namespace
