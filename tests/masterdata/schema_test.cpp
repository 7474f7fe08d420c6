/*
 * Checks the keys the schemas create. In the company database a repeated code in Causali, Orari,
 * Dipendenti or Calendario is refused with DuplicateKey. In FileCorvane's Tabelle a code may
 * repeat only under another type. The shared TipiTabelle table comes with its two rows and its
 * columns. errorOf gives the error code of a run, 0 when the statement succeeds.
 */
#include <gtest/gtest.h>

#include "common/dberrors.h"
#include "masterfixture.h"

namespace {

using testing_support::errorOf;

class MasterSchemaTest : public mdtest::MasterFixture {};

TEST_F(MasterSchemaTest, KeysRefuseARepeatedCode) {
    // The database is a parameter, so the same lambda serves both company() and banks().
    auto run = [](data::Database& db, const char* sql) { return errorOf([&] { db.exec(sql); }); };
    const struct {
        const char* first;
        const char* repeat;
    } companyCases[] = {
        {"INSERT INTO Causali (Codice, Descrizione) VALUES (5, 'Entrata')",
         "INSERT INTO Causali (Codice) VALUES (5)"},
        {"INSERT INTO Orari (CodOr) VALUES (3)", "INSERT INTO Orari (CodOr) VALUES (3)"},
        {"INSERT INTO Dipendenti (NumOrdine) VALUES (8)",
         "INSERT INTO Dipendenti (NumOrdine) VALUES (8)"},
        {"INSERT INTO Calendario (Data) VALUES ('2004-02-29')",
         "INSERT INTO Calendario (Data) VALUES ('2004-02-29')"},
    };
    for (const auto& c : companyCases) {
        EXPECT_EQ(run(company(), c.first), 0) << c.first;
        // The Causali repeat leaves out Descrizione, so the refusal comes from Codice alone.
        EXPECT_EQ(run(company(), c.repeat), data::err::DuplicateKey) << c.repeat;
    }
    // A code is unique within its type, without regard to case.
    EXPECT_EQ(run(banks(), "INSERT INTO Tabelle (Tipo, Codice) VALUES ('CC', 'ab')"), 0);
    EXPECT_EQ(run(banks(), "INSERT INTO Tabelle (Tipo, Codice) VALUES ('CA', 'ab')"), 0);
    // 'cc' and 'AB' collide with 'CC' and 'ab' because both key columns compare without regard to
    // case; 'CA' with 'ab' was accepted because its type differs.
    EXPECT_EQ(run(banks(), "INSERT INTO Tabelle (Tipo, Codice) VALUES ('cc', 'AB')"),
              data::err::DuplicateKey);
}

TEST(SharedSchema, TableTypesComeWithTheTypesTheCompanyDataFormLooksUp) {
    testing_support::TempArea area;
    // Created fresh under the data area's Upgrade directory as Messaggi, with no fixture involved.
    data::Database types(area.makeDatabase("Messaggi", area.dataArea() / "Upgrade"));
    data::Statement st =
        types.prepare("SELECT Codice, Descrizione FROM TipiTabelle ORDER BY rowid");
    QStringList rows;
    while (st.step()) rows << st.columnText(0) + " " + st.columnText(1);
    // Ordering by rowid checks the order of insertion: CC comes before CA.
    EXPECT_EQ(rows, (QStringList{"CC Causali contabili", "CA Causali di magazzino"}));
    // A lowercase 'cc' collides with the stored CC.
    EXPECT_EQ(errorOf([&] { types.exec("INSERT INTO TipiTabelle (Codice) VALUES ('cc')"); }),
              data::err::DuplicateKey);
    EXPECT_EQ(types.columnNames("TipiTabelle"),
              (QStringList{"Codice", "Descrizione", "CodRifer", "Note"}));
}

}  // namespace
