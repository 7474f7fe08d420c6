#include "masterdata/codedtables.h"

#include <gtest/gtest.h>

#include "masterfixture.h"

namespace {

using namespace masterdata;

class CodedTablesTest : public mdtest::MasterFixture {
protected:
    CodedTablesTest() {
        banks().exec(
            "INSERT INTO Tabelle (Tipo, Codice, Descrizione) VALUES ('CC', '01', 'Vendita'), "
            "('CC', '02', 'Acquisto'), ('CA', '01', 'Carico'), ('X''', '01', 'Apostrofo')");
    }
    // The descriptions of the codes a query lists.
    std::string codes(const Query& q) {
        return column(banks(), "SELECT Descrizione FROM (" + q.sql + ")", q.params)
            .join(',')
            .toStdString();
    }
};

TEST_F(CodedTablesTest, PagesFollowTheChosenType) {
    const TableType cc{"CC", "Causali contabili", "Righe\ndi note"};
    const TableType quote{"X'", "Tipo con apostrofo", ""};

    // Types page to codes page: the chosen type's codes, with the record commands.
    CodedTablesPage p = codedTablesPage(1, true, cc);
    EXPECT_EQ(p.page, 2);
    EXPECT_TRUE(p.codeCommands);
    EXPECT_EQ(p.codesCaption, "Tabella tipo CC Causali contabili");
    ASSERT_TRUE(p.codes);
    EXPECT_EQ(codes(*p.codes), "Vendita,Acquisto");
    EXPECT_FALSE(p.notes);
    EXPECT_EQ(codes(*codedTablesPage(1, true, TableType{"ca"}).codes), "Carico");
    EXPECT_EQ(codes(*codedTablesPage(1, true, quote).codes), "Apostrofo");
    EXPECT_EQ(codes(*codedTablesPage(1, true, TableType{"ZZ"}).codes), "");

    // Codes page to notes page: the type's notes; the commands go off.
    p = codedTablesPage(2, true, cc);
    EXPECT_EQ(p.page, 3);
    EXPECT_FALSE(p.codeCommands);
    EXPECT_EQ(p.notes, "Righe\ndi note");
    EXPECT_FALSE(p.codes);
    EXPECT_EQ(codedTablesPage(2, true, quote).notes, "");

    // Back to the codes page: commands on, the list as it was.
    p = codedTablesPage(3, false, cc);
    EXPECT_EQ(p, (CodedTablesPage{2, true, std::nullopt, {}, std::nullopt, false}));

    // Back to the types page: a pending code is dropped and every code counts.
    p = codedTablesPage(2, false, cc);
    EXPECT_EQ(p.page, 1);
    EXPECT_FALSE(p.codeCommands);
    EXPECT_TRUE(p.dropPendingCode);
    EXPECT_EQ(codes(*p.codes), "Vendita,Acquisto,Carico,Apostrofo");

    // Without any type the codes page is not entered.
    EXPECT_EQ(codedTablesPage(1, true, std::nullopt), CodedTablesPage{});
    // No page before the first or after the last.
    EXPECT_EQ(codedTablesPage(1, false, cc).page, 1);
    EXPECT_EQ(codedTablesPage(3, true, cc).page, 3);
    EXPECT_FALSE(codedTablesPage(3, true, cc).codeCommands);
}

}  // namespace
