// The descriptions beside the code boxes of the company data form.

#include "companies/lookups.h"

#include <gtest/gtest.h>

#include "common/temparea.h"
#include "companyfiles.h"
#include "data/database.h"

namespace {

using testing_support::TempArea;

// Each test gets a company database built from the kCodeTables SQL, which holds the code-table and
// sub-account rows both lookups read.
class Lookups : public ::testing::Test {
protected:
    Lookups()
        : db_(area_.makeDatabaseFromSql(area_.company() / "FileCorvane.mdb",
                                        companies_test::kCodeTables)) {}
    TempArea area_;
    data::Database db_;
};

// A code matches only within its own type and ignores letter case but not spaces, so "AB " finds
// nothing. An empty code, an unknown code, or a row without a description gives an empty string.
TEST_F(Lookups, ReasonCodesAreFoundAsTypedInTheirTypeIgnoringLetterCase) {
    const struct {
        const char* tipo;
        QString code;
        QString description;
    } cases[] = {
        {"CC", "AB", "Giroconto"},
        {"CC", "ab", "Giroconto"},
        {"CC", "A", "Apertura"},
        {"CC", "AB ", ""},  // not trimmed
        {"CC", "SC", ""},
        {"CA", "sc", "Scarico"},  // another type's code
        {"CC", "", ""},
        {"CC", "o'", "Con apostrofo"},
        {"CC", "èx", "Accentata"},
        {"CC", "NU", ""},  // no description
    };
    for (const auto& c : cases)
        EXPECT_EQ(companies::codedTableDescription(db_, QString::fromLatin1(c.tipo), c.code),
                  c.description)
            << c.tipo << " " << c.code.toStdString();
}

// The number is taken from the digits the text starts with. "007" reads as 7 and "12abc" as 12,
// while text with no leading digits reads as 0 ("Zero"). When two rows match, the first one's
// description is returned. "1.5" and a 20-digit number find nothing, but a 15-digit number is
// found.
TEST_F(Lookups, SubAccountsAreFoundByTheNumberTheTextBeginsWith) {
    const struct {
        QString text;
        QString description;
    } cases[] = {
        {"7", "Cassa"},
        {"007", "Cassa"},
        {"1 2", "Banca"},  // the first of two rows
        {"12abc", "Banca"},
        {"", "Zero"},
        {"abc", "Zero"},
        {"1.5", ""},
        {"8", ""},
        {"123456789012345", "Lungo"},
        {"99999999999999999999", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(companies::subAccountDescription(db_, c.text), c.description)
            << c.text.toStdString();
}

// A database without the expected tables gives empty descriptions for both lookups.
TEST_F(Lookups, ADatabaseWithoutTheTablesFindsNothing) {
    data::Database empty(area_.makeDatabaseFromSql(area_.company() / "Vuoto.mdb",
                                                   QStringLiteral("CREATE TABLE X (A);")));
    EXPECT_EQ(companies::codedTableDescription(empty, QStringLiteral("CC"), QStringLiteral("AB")),
              QString());
    EXPECT_EQ(companies::subAccountDescription(empty, QStringLiteral("7")), QString());
}

}  // namespace
