/*
 * Checks the single-day editing helpers against the company database that HourCardFixture
 * provides. pickedDay turns the grid's day cell, with month and year text, into a date; findDay
 * reads one stored day back as the frame shows it; and saveDay inserts, moves or refuses a day.
 * Each refusal is checked to leave OreDip untouched. A saved day is checked both through the
 * returned entry and by reading OreDip columns directly.
 */
#include "hourcards/dayedit.h"

#include <gtest/gtest.h>

#include "framework/texts.h"
#include "hourcardfixture.h"

using hourcards::DayEntry;
using hourcardtest::day;

// Only a plain day number that is valid for the month gives a date. The month text "2/" still
// reads as February. The totals cell, blanks, letters, day 0, 30 February 2024, month 13 and year
// 0 all give nothing.
TEST(DayPick, OnlyADayOfTheMonthOpensTheFrame) {
    EXPECT_EQ(hourcards::pickedDay("5", "3", "2004"), day("2004-03-05"));
    EXPECT_EQ(hourcards::pickedDay("29", "2/", "2024"), day("2024-02-29"));
    for (const char* cell : {"TOT.", "", "x", "0", "30"})
        EXPECT_FALSE(hourcards::pickedDay(QString::fromLatin1(cell), "2", "2024")) << cell;
    EXPECT_FALSE(hourcards::pickedDay("5", "13", "2024"));
    EXPECT_FALSE(hourcards::pickedDay("5", "3", "0"));
}

class DayEditTest : public hourcardtest::HourCardFixture {
protected:
    // Spreads the hours list over the boxes in pairs: an even index goes to ora and an odd one to
    // min, so {"8", "30"} sets ora[0] to "8" and min[0] to "30". Entries past the tenth are
    // dropped.
    DayEntry entry(const char* date, QStringList hours, const QString& cause = {}) {
        DayEntry e;
        e.date = QString::fromLatin1(date);
        for (int i = 0; i < hours.size() && i < 10; ++i)
            (i % 2 == 0 ? e.ora : e.min)[size_t(i / 2)] = hours[i];
        e.causale = cause;
        return e;
    }
    // Reads one OreDip column of the row for an employee and an ISO date. The column name is
    // spliced into the query text, while the employee and the date are bound.
    QString stored(const char* field, int employee, const char* date) {
        return company()
            .scalar(QStringLiteral("SELECT %1 FROM OreDip WHERE Dipend = ? AND Data = ?")
                        .arg(QString::fromLatin1(field)),
                    {employee, QString::fromLatin1(date)})
            .toString();
    }
    int rows() { return company().scalar(QStringLiteral("SELECT COUNT(*) FROM OreDip")).toInt(); }
};

// The row for the sixth is added with 2 as its last field and is not found, nor is the fifth for
// employee 8. A found date comes back as dd/MM/yyyy.
TEST_F(DayEditTest, FindsTheDayOfTypeOneAsTheFrameShowsIt) {
    addDay({7,
            "2024-03-05",
            {"8", "30", "", "", "", "", "", "", "-1", "15"},
            QStringLiteral("Visita")});
    addDay({7, "2024-03-06", {"4"}, {}, 2});
    const auto row = hourcards::findDay(cards().db(), 7, day("2024-03-05"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->entry.date, "05/03/2024");
    EXPECT_EQ(row->entry.ora[0], "8");
    EXPECT_EQ(row->entry.min[0], "30");
    EXPECT_EQ(row->entry.ora[4], "-1");
    EXPECT_EQ(row->entry.causale, "Visita");
    EXPECT_FALSE(hourcards::findDay(cards().db(), 7, day("2024-03-06")));
    EXPECT_FALSE(hourcards::findDay(cards().db(), 8, day("2024-03-05")));
}

// An empty minute box beside an hour is saved as "0". A save with an existing rowid moves that row
// to the new date instead of adding one, so OreDip keeps a single row.
TEST_F(DayEditTest, SavesANewDayAndChangesAnExistingOneInPlace) {
    auto saved =
        hourcards::saveDay(cards().db(), std::nullopt, "7",
                           entry("05/03/2024", {"8", "30", "", "", "", "", "", "", "", ""}));
    ASSERT_TRUE(saved.saved) << saved.message.toStdString();
    EXPECT_EQ(saved.entry.min[1], "0");
    EXPECT_EQ(stored("Ora1", 7, "2024-03-05"), "8");
    EXPECT_EQ(stored("Min2", 7, "2024-03-05"), "0");
    EXPECT_EQ(stored("Tipo", 7, "2024-03-05"), "1");
    EXPECT_EQ(stored("Causale", 7, "2024-03-05"), "");

    const auto row = hourcards::findDay(cards().db(), 7, day("2024-03-05"));
    ASSERT_TRUE(row);
    saved = hourcards::saveDay(cards().db(), row->rowid, "7",
                               entry("06/03/2024", {"F"}, QStringLiteral("Ferie")));
    ASSERT_TRUE(saved.saved);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(stored("Ora1", 7, "2024-03-06"), "F");
    EXPECT_EQ(stored("Causale", 7, "2024-03-06"), "Ferie");
}

// Each refused case must report saved as false, with its message and whether that message has no
// title. OreDip must still hold its two rows with their old values. A day of all zeros saved again
// unchanged counts as no hours.
TEST_F(DayEditTest, RefusalsWriteNothing) {
    addDay({7, "2024-03-05", {"8", "0"}});
    addDay({7, "2024-03-06", {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}});
    const auto fifth = hourcards::findDay(cards().db(), 7, day("2024-03-05"));
    const auto sixth = hourcards::findDay(cards().db(), 7, day("2024-03-06"));
    ASSERT_TRUE(fifth && sixth);
    const struct {
        const char* name;
        std::optional<std::int64_t> rowid;
        QString employee;
        DayEntry entry;
        QString message;
        bool untitled;
    } cases[] = {
        {"all boxes empty", std::nullopt, "7", entry("07/03/2024", {}), "Inserire le ore", true},
        {"a cause alone", std::nullopt, "7", entry("07/03/2024", {}, QStringLiteral("Malattia")),
         "Inserire le ore", true},
        {"an existing day of zeros unchanged", sixth->rowid, "7", sixth->entry, "Inserire le ore",
         true},
        {"a date that is no date", std::nullopt, "7", entry("31/02/2024", {"8"}),
         framework::texts::ValiditaDati, false},
        {"a new day onto a stored one", std::nullopt, "7", entry("05/03/2024", {"4"}),
         framework::texts::PosizioneOccupata, false},
        {"a stored day moved onto another", sixth->rowid, "7", entry("05/03/2024", {"4"}),
         framework::texts::PosizioneOccupata, false},
    };
    for (const auto& c : cases) {
        const auto saved = hourcards::saveDay(cards().db(), c.rowid, c.employee, c.entry);
        EXPECT_FALSE(saved.saved) << c.name;
        EXPECT_EQ(saved.message, c.message) << c.name;
        EXPECT_EQ(saved.untitled, c.untitled) << c.name;
    }
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(stored("Ora1", 7, "2024-03-05"), "8");
    EXPECT_EQ(stored("Ora1", 7, "2024-03-06"), "0");

    // "00" in one box is an entry.
    const auto saved =
        hourcards::saveDay(cards().db(), sixth->rowid, "7", entry("06/03/2024", {"00"}));
    EXPECT_TRUE(saved.saved);
    EXPECT_EQ(stored("Ora1", 7, "2024-03-06"), "00");
}
