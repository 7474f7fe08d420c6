/*
 * Tests the lookups behind an employee's schedule and bank boxes. The fixture puts schedules in
 * the company database and banks with their agencies in the banks database. The seeded rows
 * include codes that share leading digits (1, 12, 121), apostrophes in a name and in a bank code,
 * a schedule with no description and an agency with no name. Each test then feeds box texts and
 * compares the looked-up description, the composed bank box, or the rows the picker queries
 * return.
 */
#include "masterdata/employeelookups.h"

#include <gtest/gtest.h>

#include "masterfixture.h"

namespace {

using namespace masterdata;

class EmployeeLookupsTest : public mdtest::MasterFixture {
protected:
    EmployeeLookupsTest() {
        // Codes 1, 12 and 121 share leading digits, so the prefix picker below must return 12 and
        // 121 but not 1 for the text "12".
        schedule(1, "Giornaliero");
        schedule(12, "Turno A");
        schedule(121, "Turno B");
        schedule(3, "Turno'C");
        company().exec("INSERT INTO Orari (CodOr) VALUES (4)");
        banks().exec(
            "INSERT INTO Banche (Codice, Descrizione) VALUES ('001', 'Banca Popolare Esempio'), "
            "('AB', 'Cassa Rurale'), ('C''', 'Credito')");
        banks().exec(
            "INSERT INTO Agenzie (CodBanca, Codice, Descrizione) VALUES "
            "('001', '002', 'Sede 2'), ('001', '003', NULL), ('AB', '1', 'Centro'), "
            "('C''', '9', 'Piazza')");
    }
};

// The typed text is matched by its leading digits: "012" and "12x" both find schedule 12. "1,5"
// finds schedule 1 while "1.5" finds nothing. Empty or non-numeric text, and codes with no row,
// give an empty description.
TEST_F(EmployeeLookupsTest, ScheduleDescriptionOfTheTypedCode) {
    const struct {
        const char* box;
        const char* description;
    } cases[] = {
        {"12", "Turno A"},
        {"012", "Turno A"},
        {"12x", "Turno A"},
        {"3", "Turno'C"},
        {"4", ""},  // a schedule without a description
        {"99", ""},
        {"", ""},
        {"x", ""},
        {"1.5", ""},
        {"1,5", "Giornaliero"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scheduleDescription(company(), c.box), c.description) << c.box;
}

TEST_F(EmployeeLookupsTest, BankBoxAndTheNamesBesideIt) {
    // Each code is padded with spaces or cut to three characters before the two are joined: "AB"
    // and "1" give "AB 1  ", "0012" and "0023" give "001002".
    EXPECT_EQ(bankBox("AB", "1"), "AB 1  ");
    EXPECT_EQ(bankBox("0012", "0023"), "001002");
    EXPECT_EQ(bankBox("001", "002"), "001002");

    // Characters 1 to 3 pick the bank and 4 to 6 the agency. The bank name is cut to 15 characters
    // ("Banca Popolare Esempio" becomes "Banca Popolare ") and the agency name follows. A pair
    // that matches no agency row gives an empty result, even when the bank exists.
    const struct {
        const char* box;
        const char* names;
    } cases[] = {
        {"001002", "Banca Popolare Sede 2"},  // bank name cut to 15, then the agency
        {"001003", "Banca Popolare "},        // an agency without a name
        {"AB 1  ", "Cassa Rurale Centro"},    // codes the picker padded
        {"001", ""},                          // a bank without an agency
        {"001009", ""},                       // a pair that names no agency
        {"C'9", ""},                          // no agency part: characters 4 to 6 are empty
        {"C' 9  ", "Credito Piazza"},         // an apostrophe is an ordinary character
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(bankNames(banks(), c.box), c.names) << c.box;
}

TEST_F(EmployeeLookupsTest, PickersListWhatTheBoxesBeginWith) {
    // Besides listing the first column, the helper checks that the picker raised no refusal.
    auto codes = [&](const PickerQuery& p) {
        EXPECT_TRUE(p.refusal.isEmpty());
        return column(company(), p.query.sql, p.query.params).join(',');
    };
    // A typed code narrows the list by prefix and the description argument is ignored. With no
    // code, the description matches case-insensitively from its start, and an empty search lists
    // every schedule ordered by description.
    EXPECT_EQ(codes(schedulePicker("12", "ignored")), "12,121");
    EXPECT_EQ(codes(schedulePicker("", "turno")), "12,121,3");
    EXPECT_EQ(codes(schedulePicker("", "")), "4,1,12,121,3");  // by description, empty first
    // An apostrophe in the description search is refused with a message, while one in the code box
    // simply matches nothing.
    EXPECT_EQ(schedulePicker("", "Turno'").refusal, "Carattere ' non ammesso nella ricerca");
    EXPECT_EQ(codes(schedulePicker("1'", "")), "");

    const Query banksList = bankPicker();
    data::Statement st = banks().prepare(banksList.sql);
    QStringList rows;
    while (st.step())
        rows << st.columnText(0) + "/" + st.columnText(1) + "/" + st.columnText(2) + "/" +
                    st.columnText(3);
    // Rows come ordered by bank name and then agency name, with the agency whose name is NULL
    // first as empty text.
    EXPECT_EQ(rows, (QStringList{"Banca Popolare Esempio//001/003",
                                 "Banca Popolare Esempio/Sede 2/001/002",
                                 "Cassa Rurale/Centro/AB/1", "Credito/Piazza/C'/9"}));
    EXPECT_EQ(st.columnCount(), 4);
    EXPECT_EQ(st.columnName(2), "Banche.Codice");
}

}  // namespace
