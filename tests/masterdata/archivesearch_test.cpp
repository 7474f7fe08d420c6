/*
 * Tests ArchiveSearch on Archive, a SearchTarget that wraps a DataControl bound to a table of the
 * company database. find applies a criterion either as a search among the current rows or, when
 * exclusive, as a selection that becomes the base query. findNext moves to the next match. Each
 * step returns a warning text, empty when none, and the button that should become the default. The
 * tests cover table order, failed finds, exclusive selections and finding a schedule by the code
 * an employee holds.
 */
#include "masterdata/archivesearch.h"

#include <gtest/gtest.h>

#include "data/datacontrol.h"
#include "masterdata/employeelookups.h"
#include "masterfixture.h"

namespace {

using namespace masterdata;
using Default = SearchStep::Default;

// The texts in order are the title, the key not found, the key matching no selection, no row
// matching, and no further match.
const SearchTexts kEmployees{"Dipendenti", "Numero ordine non presente in archivio",
                             "Nessun numero ordine corrisponde alla selezione",
                             "Nessun dipendente corrisponde alla selezione",
                             "Nessun altro dipendente corrisponde alla selezione"};
const SearchTexts kSchedules{
    "Orari", "Codice non presente in archivio", "Nessun orario corrisponde alla selezione",
    "Nessun orario corrisponde alla selezione", "Nessun altro orario corrisponde alla selezione"};

// An archive window as the search sees it: its data control, base query,
// record count and repaints.
class Archive : public SearchTarget {
public:
    // The table is opened whole, so the archive starts on its first row.
    Archive(const std::filesystem::path& db, const QString& table) {
        data1.setDatabaseName(db);
        data1.setRecordSource(table);
        data1.refresh();
    }
    data::DataControl& archive() override { return data1; }
    void setBaseQuery(const Query& q) override { base = q; }
    // count stays -1 until the search asks for a count, which shows whether it did.
    void countRecords() override { count = data1.recordset()->recordCount(); }
    void repaint() override { ++repaints; }

    QVariant current(const QString& field) const { return data1.recordset()->field(field); }

    data::DataControl data1;
    Query base;
    int count = -1;
    int repaints = 0;
};

// Three employees are in A1 (1, 3, 4) and two in B2. Three surnames begin with Ross (1, 3, 5).
class ArchiveSearchTest : public mdtest::MasterFixture {
protected:
    ArchiveSearchTest() {
        employee(1, "Rossi", "A1");
        employee(2, "Bianchi", "B2");
        employee(3, "Rossini", "A1");
        employee(4, "Verdi", "A1");
        employee(5, "Rossetti", "B2");
    }
    // The surname is the second field of the employee criterion.
    static std::optional<Criterion> surname(const QString& s) { return employeeCriterion({{}, s}); }
};

TEST_F(ArchiveSearchTest, FindThenFindNextWalksTheMatchesInTableOrder) {
    Archive a(companyFile(), "Dipendenti");
    ArchiveSearch search(kEmployees);

    // Before any find, findNext neither moves nor warns.
    EXPECT_EQ(search.findNext(a), SearchStep{});  // nothing searched yet
    EXPECT_EQ(a.current("NumOrdine").toInt(), 1);

    // A non-exclusive find moves to the first match and resets the base query to the whole table.
    // It counts all 5 rows and makes Trova succ. the default.
    EXPECT_EQ(search.find(a, surname("Ross"), false), (SearchStep{{}, Default::FindNext}));
    EXPECT_EQ(a.current("NumOrdine").toInt(), 1);
    EXPECT_EQ(a.base, (Query{"Select * from Dipendenti", {}}));
    EXPECT_EQ(a.count, 5);
    EXPECT_TRUE(search.finding());

    EXPECT_EQ(search.findNext(a), SearchStep{});
    EXPECT_EQ(a.current("NumOrdine").toInt(), 3);
    EXPECT_EQ(search.findNext(a), SearchStep{});
    EXPECT_EQ(a.current("NumOrdine").toInt(), 5);
    // Past the last match: the warning, and the archive stays on that match.
    EXPECT_EQ(search.findNext(a), (SearchStep{kEmployees.noMore, Default::Find}));
    EXPECT_EQ(a.current("NumOrdine").toInt(), 5);
    EXPECT_TRUE(search.finding());  // kept, also for the dialog opened again
}

TEST_F(ArchiveSearchTest, AFindThatFailsWarnsAndKeepsThePosition) {
    Archive a(companyFile(), "Dipendenti");
    ArchiveSearch search(kEmployees);
    ASSERT_EQ(search.find(a, surname("Ver"), false).message, "");
    a.data1.moveLast();

    // A find starts from the whole table again: its first row is where it stays.
    EXPECT_EQ(search.find(a, employeeCriterion({"9"}), false).message, kEmployees.keyNotFound);
    EXPECT_EQ(a.current("NumOrdine").toInt(), 1);
    // A key that is not found drops the kept search, so a later findNext does nothing.
    EXPECT_FALSE(search.finding());
    // A surname that matches no row gives the no-match text, and nothing is kept to continue from.
    EXPECT_EQ(search.find(a, surname("Neri"), false).message, kEmployees.noneMatch);
    EXPECT_EQ(search.findNext(a), SearchStep{});

    // No value typed: only the warning; what was kept stays.
    ASSERT_EQ(search.find(a, surname("Bian"), false).message, "");
    EXPECT_EQ(search.find(a, std::nullopt, false), SearchStep{kNoSearchValue});
    EXPECT_TRUE(search.finding());
    EXPECT_EQ(a.current("NumOrdine").toInt(), 2);
}

TEST_F(ArchiveSearchTest, AnExclusiveSelectionBecomesTheBaseQueryUntilAFindReplacesIt) {
    Archive a(companyFile(), "Dipendenti");
    ArchiveSearch search(kEmployees);

    // The third field of the employee criterion is the department.
    const auto inA1 = employeeCriterion({{}, {}, "A1"});
    EXPECT_EQ(search.find(a, inA1, true), (SearchStep{{}, Default::FindNext}));
    EXPECT_EQ(a.count, 3);
    // The value is passed as a parameter, not written into the SQL.
    EXPECT_EQ(a.base, (Query{"Select * from Dipendenti Where Reparto = ?", {"A1"}}));
    EXPECT_TRUE(search.selecting());
    EXPECT_FALSE(search.finding());

    // The base query sorts within the selection, as a header click does.
    a.data1.setRecordSource(a.base.sql + " Order By Cognome", a.base.params);
    a.data1.refresh();
    EXPECT_EQ(a.current("Cognome").toString(), "Rossi");
    // Under an exclusive selection every row matches, so Trova succ. steps row by row in the data
    // control's current order: Rossi, Rossini, then Verdi.
    EXPECT_EQ(search.findNext(a), SearchStep{});
    EXPECT_EQ(a.current("Cognome").toString(), "Rossini");
    EXPECT_EQ(search.findNext(a), SearchStep{});
    EXPECT_EQ(search.findNext(a), (SearchStep{kEmployees.noMore, Default::Find}));
    EXPECT_EQ(a.current("Cognome").toString(), "Verdi");  // last row of the selection
    EXPECT_EQ(a.data1.recordset()->recordCount(), 3);

    // A find that is not exclusive drops the selection first.
    EXPECT_EQ(search.find(a, surname("Bian"), false).message, "");
    EXPECT_EQ(a.data1.recordset()->recordCount(), 5);
    EXPECT_EQ(a.base, (Query{"Select * from Dipendenti", {}}));
    EXPECT_FALSE(search.selecting());
}

// An exclusive selection that finds nothing leaves the base query on the whole table.
TEST_F(ArchiveSearchTest, AnExclusiveSelectionOfNothingShowsTheWholeTable) {
    Archive a(companyFile(), "Dipendenti");
    ArchiveSearch search(kEmployees);
    EXPECT_EQ(search.find(a, employeeCriterion({"42"}), true).message, kEmployees.keyNoneSelected);
    EXPECT_EQ(a.data1.recordset()->recordCount(), 5);
    EXPECT_EQ(a.base, (Query{"Select * from Dipendenti", {}}));
    EXPECT_EQ(search.find(a, employeeCriterion({"", "", "Z9"}), true).message,
              kEmployees.noneMatch);

    // "004" is read as the number 4 and passed as an integer parameter.
    EXPECT_EQ(search.find(a, employeeCriterion({"004"}), true).message, "");
    EXPECT_EQ(a.base, (Query{"Select * from Dipendenti Where NumOrdine = ?", {4}}));
    EXPECT_EQ(a.count, 1);
    // One row: Trova succ. runs past it at once and stays on it.
    EXPECT_EQ(search.findNext(a).message, kEmployees.noMore);
    EXPECT_EQ(a.current("Cognome").toString(), "Verdi");
}

// The employee's CodOr links to the Orari code, which is why both lookups must agree.
TEST_F(ArchiveSearchTest, AScheduleNamedByAnEmployeeIsFoundByItsCode) {
    schedule(1, "Giornaliero");
    schedule(12, "Turno notte");
    schedule(7, "Turno giorno");
    company().exec("UPDATE Dipendenti SET CodOr = 12 WHERE NumOrdine = 3");

    // The employee shows the schedule's description beside its code...
    const QString code =
        company().scalar("SELECT CodOr FROM Dipendenti WHERE NumOrdine = 3").toString();
    EXPECT_EQ(scheduleDescription(company(), code), "Turno notte");

    // ... and the schedules archive finds it by that code.
    Archive a(companyFile(), "Orari");
    ArchiveSearch search(kSchedules);
    EXPECT_EQ(search.find(a, scheduleCriterion({code}), false).message, "");
    EXPECT_EQ(a.current("Descrizione").toString(), "Turno notte");
    EXPECT_EQ(search.find(a, scheduleCriterion({"99"}), false).message, kSchedules.keyNotFound);
    // An exclusive description search for "Turno" selects the two schedules whose descriptions
    // begin with it.
    EXPECT_EQ(search.find(a, scheduleCriterion({"", "Turno"}), true).message, "");
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(search.find(a, scheduleCriterion({"99"}), true).message, kSchedules.keyNoneSelected);
}

}  // namespace
