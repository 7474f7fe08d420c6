/*
 * Checks the employee and reason lookups against a small Dipendenti table that the fixture fills.
 * Each lookup returns a LookupQuery: an optional query, or a message when the text is refused. The
 * tests compare the query text the user sees with the employee numbers the query returns when run
 * through the fixture's column helper.
 */
#include "recording/employeelookup.h"

#include <gtest/gtest.h>

#include "registerfixture.h"

using namespace recording;

namespace {
// The employees are chosen so that searches overlap. Numbers 1, 10, 15 and 100 share the prefix
// "1". Rossi and Rossini share "Ross". D'Angelo holds an apostrophe, and "[Strano" begins with a
// pattern character.
class EmployeeLookupTest : public rectest::RegisterFixture {
protected:
    EmployeeLookupTest() {
        for (auto [n, s] : std::vector<std::pair<int, const char*>>{{1, "Rossi"},
                                                                    {2, "D'Angelo"},
                                                                    {10, "Bianchi"},
                                                                    {15, "Dante"},
                                                                    {21, "Rossini"},
                                                                    {100, "[Strano"},
                                                                    {7, "Verdi"}})
            employee(n, QString::fromUtf8(s));
    }
    // A refused lookup is recorded as a failure here, and an empty list is returned so that the
    // comparison still runs without dereferencing an empty optional.
    QVariantList numbers(const LookupQuery& q) {
        EXPECT_TRUE(q.query.has_value());
        return q.query ? column(*q.query, QStringLiteral("NumOrdine")) : QVariantList{};
    }
};
}  // namespace

TEST_F(EmployeeLookupTest, NumberOrSurnameLookup) {
    // A number: every employee whose number begins with its digits; the surname is ignored.
    const LookupQuery byNumber = employeeLookup(QStringLiteral("1"), QStringLiteral("Verdi"));
    EXPECT_EQ(
        byNumber.query->text,
        QStringLiteral("Select * from Dipendenti where NumOrdine like '1*' order by NumOrdine"));
    // The prefix is matched on the number's text, so 100 matches "1" while 21 and 7 do not.
    EXPECT_EQ(numbers(byNumber), ints({1, 10, 15, 100}));
    // Nothing typed: every employee by surname.
    EXPECT_EQ(numbers(employeeLookup({}, {})), ints({100, 10, 2, 15, 1, 21, 7}));
    // A surname prefix, letter case aside.
    const LookupQuery bySurname = employeeLookup({}, QStringLiteral("ross"));
    EXPECT_EQ(
        bySurname.query->text,
        QStringLiteral("Select * from Dipendenti Where Cognome like 'ross*' Order by Cognome"));
    // The lowercase "ross" still finds Rossi (1) and Rossini (21).
    EXPECT_EQ(numbers(bySurname), ints({1, 21}));
    // Characters special to the pattern stand for themselves.
    EXPECT_EQ(numbers(employeeLookup({}, QStringLiteral("[St"))), ints({100}));
    // The asterisk is taken literally, and no number begins with "1*", so no rows come back.
    EXPECT_EQ(numbers(employeeLookup(QStringLiteral("1*"), {})), QVariantList{});
    // An apostrophe is refused; the part before it can be searched.
    const LookupQuery apostrophe = employeeLookup({}, QStringLiteral("D'A"));
    EXPECT_FALSE(apostrophe.query);
    EXPECT_EQ(apostrophe.message, QStringLiteral("Carattere ' non ammesso nella ricerca"));
    // Searching on "D" finds both D'Angelo (2) and Dante (15).
    EXPECT_EQ(numbers(employeeLookup({}, QStringLiteral("D"))), ints({2, 15}));
}

// The surname-only lookup uses the same prefix and apostrophe rules. Its text differs from
// employeeLookup only in the lowercase "order by". The reason lookup takes no filter at all.
TEST_F(EmployeeLookupTest, SurnameOnlyLookupAndReasons) {
    EXPECT_EQ(numbers(employeeLookupBySurname(QStringLiteral("Ro"))), ints({1, 21}));
    EXPECT_EQ(employeeLookupBySurname(QStringLiteral("Ro")).query->text,
              QStringLiteral("Select * from Dipendenti Where Cognome like 'Ro*' order by Cognome"));
    EXPECT_FALSE(employeeLookupBySurname(QStringLiteral("D'")).query);
    EXPECT_EQ(reasonLookup().text, QStringLiteral("Select * from Causali order by Descrizione"));
}
