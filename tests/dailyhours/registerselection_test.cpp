/*
 * Tests buildRegisterSelection, which turns the selection bar's employee, year and month boxes
 * into one WHERE clause. The clause is shared by the list query on OreDipA and the rows query on
 * OreDip, with the same bound parameters and register order. The file also tests
 * employeeSurnameSearch, which builds the surname search. The fixture tests run the built queries
 * on real rows.
 */
#include "dailyhours/registerselection.h"

#include <gtest/gtest.h>

#include "dailyhoursfixture.h"

using dailyhours::buildRegisterSelection;
using dailyhours::SelectionBar;

namespace {

TEST(RegisterSelection, BuildsOneConditionPerFilledBox) {
    struct Case {
        SelectionBar bar;
        const char* where;
        QVariantList params;
    };
    // A year with a month gives that month's days, and a year alone gives its whole year. The
    // upper bound ends in ~, which sorts after digits and separators, so date text starting with
    // the last day stays inside BETWEEN. 2024/ and 2/ read as 2024 and 2, 04 reads as year 4
    // padded to 0004, and a leap February ends on the 29th.
    const Case cases[] = {
        {{"", "", ""}, "", {}},
        {{"12", "2024", "3"},
         " WHERE Dipend = ? AND Data BETWEEN ? AND ?",
         {12, "2024-03-01", "2024-03-31~"}},
        {{"007", "", ""}, " WHERE Dipend = ?", {7}},
        {{"", "", "03"}, " WHERE Month(Data) = ?", {3}},  // that month of every year
        {{"", "2024", ""}, " WHERE Data BETWEEN ? AND ?", {"2024-01-01", "2024-12-31~"}},
        {{"", "04", ""}, " WHERE Data BETWEEN ? AND ?", {"0004-01-01", "0004-12-31~"}},
        {{"", "2024/", "2/"}, " WHERE Data BETWEEN ? AND ?", {"2024-02-01", "2024-02-29~"}},
        {{"5", "/", ""}, " WHERE Dipend = ? AND Year(Data) = ?", {5, 0}},
        // Beyond 32 bits a box holds no year or month (never a wrapped one).
        {{"", "99999999999", "4294967299"}, " WHERE Year(Data) = ? AND Month(Data) = ?", {0, 0}},
        {{"", "2024", "13"},
         " WHERE Data BETWEEN ? AND ? AND Month(Data) = ?",
         {"2024-01-01", "2024-12-31~", 13}},
    };
    // Where a box gives no usable year or month, as with / or 13, the condition falls back to Year
    // or Month equal to the number read, and 0 when there is none.
    for (const Case& c : cases) {
        const auto s = buildRegisterSelection(c.bar);
        const std::string bar =
            (c.bar.employee + "|" + c.bar.year + "|" + c.bar.month).toStdString();
        ASSERT_TRUE(s.ok) << bar;
        EXPECT_EQ(s.list.sql,
                  QString("SELECT * FROM OreDipA") + c.where + " ORDER BY Dipend, Tipo, Data")
            << bar;
        EXPECT_EQ(s.rows.sql,
                  QString("SELECT * FROM OreDip") + c.where + " ORDER BY Dipend, Tipo, Data")
            << bar;
        EXPECT_EQ(s.list.params, c.params) << bar;
        EXPECT_EQ(s.rows.params, c.params) << bar;
    }
}

// An employee box that is not all digits refuses the whole bar, a quote included.
TEST(RegisterSelection, RefusesAnEmployeeNumberThatIsNoNumber) {
    for (const char* employee : {"1a", "abc", "'"}) {
        const auto s = buildRegisterSelection({employee, "2024", "3"});
        EXPECT_FALSE(s.ok) << employee;
        EXPECT_EQ(s.message, "Verificare che i dati siano inseriti correttamente");
    }
}

// The queries select what the bar says on real rows.
class RegisterSelectionRows : public dailytest::DailyHoursFixture {};

// The lambda prints employee, date without its year, and type from columns 1, 5 and 4. Rows come
// out by employee, then type, then date. A month alone matches March of both 2023 and 2024, but
// not April.
TEST_F(RegisterSelectionRows, SelectsTheRowsOfTheBarInRegisterOrder) {
    const QStringList zeros(10, "0");
    addDay(12, "2024-03-31", 1, zeros);
    addDay(12, "2024-03-01", 2, zeros);
    addDay(12, "2024-03-01", 1, zeros);
    addDay(12, "2024-04-01", 1, zeros);
    addDay(12, "2023-03-15", 1, zeros);
    addDay(3, "2024-03-15", 1, zeros);
    auto keys = [&](const SelectionBar& bar) {
        const auto q = buildRegisterSelection(bar).list;
        data::Statement st = db().prepare(q.sql);
        st.bindAll(q.params);
        QStringList out;
        while (st.step())
            out << QString("%1 %2 %3")
                       .arg(st.columnText(1), st.columnText(5).mid(5), st.columnText(4));
        return out;
    };
    EXPECT_EQ(keys({"12", "2024", "3"}), (QStringList{"12 03-01 1", "12 03-31 1", "12 03-01 2"}));
    EXPECT_EQ(keys({"", "", "3"}),
              (QStringList{"3 03-15 1", "12 03-15 1", "12 03-01 1", "12 03-31 1", "12 03-01 2"}));
    EXPECT_EQ(keys({"", "", ""}).size(), 6);
}

// Four employees get consecutive NumOrdine values. The search matches a prefix regardless of case,
// treats * as a plain character, and takes an empty prefix as all.
TEST_F(RegisterSelectionRows, SurnameSearchMatchesThePrefixAsTyped) {
    for (const char* surname : {"Rossi", "rosa", "R*ssi", "Bianchi"})
        db().exec(
            "INSERT INTO Dipendenti (NumOrdine, Cognome) VALUES ((SELECT count(*) + 1 FROM "
            "Dipendenti), ?)",
            {surname});
    auto surnames = [&](const QString& prefix) {
        const auto s = dailyhours::employeeSurnameSearch(prefix);
        EXPECT_TRUE(s.ok);
        data::Statement st = db().prepare(s.query.sql);
        st.bindAll(s.query.params);
        QStringList out;
        while (st.step()) out << st.columnText(1);  // Cognome
        return out;
    };
    // Guards that column 1, which the lambda reads, is Cognome.
    ASSERT_EQ(db().columnNames("Dipendenti").indexOf("Cognome"), 1);
    EXPECT_EQ(surnames("ro"), (QStringList{"rosa", "Rossi"}));
    EXPECT_EQ(surnames("R*"), (QStringList{"R*ssi"}));  // a wildcard typed is a letter
    EXPECT_EQ(surnames("").size(), 4);

    // An apostrophe in the prefix is refused instead of searched.
    const auto refused = dailyhours::employeeSurnameSearch("D'A");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "Carattere ' non ammesso nella ricerca");
}

}  // namespace
