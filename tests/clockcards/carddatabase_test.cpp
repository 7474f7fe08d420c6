#include "clockcards/carddatabase.h"

#include <gtest/gtest.h>

#include "cardfixture.h"

using namespace clockcards;

TEST(CardDatabaseTest, MadeOnFirstUseAndShowsTheCompanyTables) {
    testing_support::TempArea area;
    const auto company = area.makeDatabase(QStringLiteral("DorviLavoro"), area.company());
    {
        data::Database db(company);
        db.exec(
            QStringLiteral("INSERT INTO OreLavoro (Dipend, Data, Anno, Ordine, Progressivo, "
                           "Ora1, Min1) VALUES (7, '2024-03-01', 24, 1, 0, '8', '0')"));
    }
    EXPECT_FALSE(std::filesystem::exists(area.workArea() / "TempDorvi.mdb"));
    CardDatabase cards(area.workArea(), area.company());
    EXPECT_TRUE(std::filesystem::exists(area.workArea() / "TempDorvi.mdb"));
    EXPECT_EQ(cards.db().scalar(QStringLiteral("SELECT count(*) FROM OreLavoro")).toInt(), 1);
    // Cartellino is the scratch table, not the company's of the same name.
    EXPECT_TRUE(
        cards.db().columnNames(QStringLiteral("Cartellino")).contains(QStringLiteral("OraE1")));
    EXPECT_TRUE(cards.db().tableExists(QStringLiteral("CartLav")));
    // The company file keeps its journal whatever the scratch file does.
    EXPECT_EQ(cards.db().scalar(QStringLiteral("PRAGMA Ditta.journal_mode")).toString(), "delete");
}

TEST(CardDatabaseTest, AMissingCompanyDatabaseIsAnError) {
    testing_support::TempArea area;
    EXPECT_THROW(CardDatabase(area.workArea(), area.company()), data::DbError);
}
