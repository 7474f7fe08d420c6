/*
 * Tests the order search. buildOrderSearch turns the dialog's boxes into a request that is a
 * criterion search, a key lookup or a refusal with its message, and each carries a shown text and
 * a bound selection over Ordini. OrderSearch then applies requests to the register through the
 * fixture's link. In find mode, trova moves the current row to the first match in the whole table
 * and trovaSuccessivo moves it to the next. An exclusive search instead narrows the register's
 * record source to the selection. The fixture's five orders fix every count and current row
 * expected.
 */
#include "recording/ordersearch.h"

#include <gtest/gtest.h>

#include "ordersfixture.h"

using namespace recording;

namespace {

class OrderSearchTest : public rectest::OrdersFixture {
protected:
    // One OrderSearch per test, so the criterion kept by trova carries over to the trovaSuccessivo
    // calls that follow within the same test.
    OrderSearch search;
};

}  // namespace

// The criterion of each box alone and combined, as shown, and the orders it
// finds through its bound form.
TEST_F(OrderSearchTest, CriteriaOfEachBoxAloneAndCombined) {
    struct Case {
        OrderSearchBoxes boxes;
        QString criterion;
        int matches;
    };
    // Traced on the fixture's rows: with no box filled, the three open orders are found, and
    // ticking both states drops the Chiuso clause. A year of 05 is written as 5. Like matches
    // regardless of case, so prova* finds all three rows starting with PROVA or Prova. Quotes and
    // the percent sign appear as typed in the shown text, yet the bound form still finds the one
    // order holding them. Boxes holding only a blank add no clause.
    const std::vector<Case> cases = {
        {{}, "Chiuso = false ", 3},
        {{.year = "05"}, "Anno = 5 And Chiuso = false ", 2},
        {{.date = "10/01/2004", .open = true},
         "Data = DateValue('10/01/2004') And Chiuso = false ",
         1},
        {{.department = "a1", .closed = true, .open = true}, "Reparto = 'a1' ", 3},
        {{.closed = true}, "Chiuso = true ", 2},
        {{.description = "prova", .closed = true, .open = true}, "Descrizione Like 'prova*' ", 3},
        {{.year = "05", .description = "PROVA", .closed = true},
         "Anno = 5 And Chiuso = true And Descrizione Like 'PROVA*' ",
         1},
        {{.department = "C'3", .description = "D'Amico 50%"},
         "Reparto = 'C'3' And Chiuso = false And Descrizione Like 'D'Amico 50%*' ",
         1},
        {{.department = " ", .description = " ", .closed = true}, "Chiuso = true ", 2},
    };
    for (const Case& c : cases) {
        const OrderSearchRequest r = buildOrderSearch(c.boxes);
        ASSERT_EQ(r.kind, OrderSearchRequest::Kind::Criteria) << c.criterion.toStdString();
        EXPECT_EQ(r.criterion.text, c.criterion);
        // The selection is the fixed prefix followed by the criterion text, so the two texts
        // differ only by that prefix.
        EXPECT_EQ(r.selection.text, "Select * from Ordini Where " + c.criterion);
        // Counting rows through the bound form shows it selects the orders the shown text
        // describes, including the case whose shown text holds quotes.
        EXPECT_EQ(column(r.selection, QStringLiteral("Numero")).size(), c.matches)
            << c.criterion.toStdString();
    }
}

TEST_F(OrderSearchTest, KeySearchAndTheRefusals) {
    // Year and number together make a key search. The progressive defaults to 0, and the criterion
    // is the selection's Where clause with its leading space.
    const OrderSearchRequest key = buildOrderSearch({.year = "05", .number = "123"});
    ASSERT_EQ(key.kind, OrderSearchRequest::Kind::Key);
    EXPECT_EQ(
        key.selection.text,
        QStringLiteral("Select * from Ordini Where Numero = 123 And Anno = 5 And Progressivo = 0"));
    EXPECT_EQ(key.criterion.text, QStringLiteral(" Numero = 123 And Anno = 5 And Progressivo = 0"));
    // The key finds only 5/123/0 and not the reopened row 5/123/1.
    EXPECT_EQ(column(key.selection, QStringLiteral("Descrizione")), QVariantList{"PROVA due"});

    struct Case {
        OrderSearchBoxes boxes;
        QString message;
    };
    // There are three refusals. The first is no box forming a clause, since ticking both states
    // adds none. The second is a number without a year. The third is a date that is not a real
    // day.
    const std::vector<Case> cases = {
        {{.closed = true, .open = true}, "Inserire almeno un parametro di ricerca"},
        {{.number = "123"}, "Inserire Anno Ordine"},
        // Only the progressive with both states ticked forms no clause.
        {{.progressive = "1", .closed = true, .open = true},
         "Inserire almeno un parametro di ricerca"},
        {{.date = "31/02/2004"}, "Controllare la validita' dei dati inseriti"},
    };
    for (const Case& c : cases) {
        const OrderSearchRequest r = buildOrderSearch(c.boxes);
        EXPECT_EQ(r.kind, OrderSearchRequest::Kind::Refused);
        EXPECT_EQ(r.message, c.message);
    }
}

TEST_F(OrderSearchTest, FindModeMovesThroughTheMatchesOfTheWholeTable) {
    // Among the closed orders, in the register's number order, 2/0 comes first and then 123/0. The
    // base query stays the whole table, and Trova succ. becomes the default button.
    search.trova({.closed = true}, link);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(current(), QStringLiteral("2/0"));
    EXPECT_EQ(base.text, QStringLiteral("Select * from Ordini"));
    EXPECT_EQ(search.defaultButton(), OrderSearch::DefaultButton::TrovaSucc);
    search.trovaSuccessivo(link);
    EXPECT_EQ(current(), QStringLiteral("123/0"));
    // Past the last match: the message, "Trova" the default, the row stays.
    search.trovaSuccessivo(link);
    EXPECT_EQ(messages.texts(), QStringList{"Nessun altro ordine corrisponde alla selezione"});
    EXPECT_EQ(search.defaultButton(), OrderSearch::DefaultButton::Trova);
    EXPECT_EQ(current(), QStringLiteral("123/0"));

    // No match in each search: the message and the row it started from.
    messages.clear();
    // Both a key that is not stored and a criterion matching nothing leave their message. After
    // the failed criterion no last criterion is kept, so the trovaSuccessivo below has nothing to
    // go on with.
    search.trova({.year = "9", .number = "1"}, link);
    search.trova({.description = "Nessuno"}, link);
    EXPECT_EQ(messages.texts(), (QStringList{"Numero ordine non presente in archivio",
                                             "Nessun ordine corrisponde alla selezione"}));
    EXPECT_TRUE(search.UltimoCriterio().sql.isEmpty());
    // Nothing to go on with.
    messages.clear();
    const QString before = current();
    search.trovaSuccessivo(link);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(current(), before);
}

TEST_F(OrderSearchTest, ExclusiveSelectionNarrowsTheRegister) {
    // The exclusive search makes the register's record source the two open orders of year 5, with
    // 123/1 current first and then 7/0, and puts the search in selection mode.
    search.trova({.year = "5", .exclusive = true}, link);
    EXPECT_EQ(control.recordset()->recordCount(), 2);
    EXPECT_EQ(base.text, QStringLiteral("Select * from Ordini Where Anno = 5 And Chiuso = false "));
    EXPECT_TRUE(search.ModoSelezione());
    EXPECT_EQ(current(), QStringLiteral("123/1"));
    search.trovaSuccessivo(link);
    EXPECT_EQ(current(), QStringLiteral("7/0"));
    // Past the last selected order: the message, and the last one current.
    search.trovaSuccessivo(link);
    EXPECT_EQ(messages.texts(), QStringList{"Nessun altro ordine corrisponde alla selezione"});
    EXPECT_EQ(current(), QStringLiteral("7/0"));
    EXPECT_EQ(control.recordset()->recordCount(), 2);

    // A selection with no order: its message and the whole table again.
    messages.clear();
    // A selection that finds nothing, by criterion or by key, shows its own message, puts the
    // register back on the whole table and leaves selection mode.
    search.trova({.year = "9", .exclusive = true}, link);
    search.trova({.year = "9", .number = "1", .exclusive = true}, link);
    EXPECT_EQ(messages.texts(), (QStringList{"Nessun oedine corrisponde alla selezione",
                                             "Nessun numero ordine corrisponde alla selezione"}));
    EXPECT_EQ(control.recordset()->recordCount(), 5);
    EXPECT_EQ(base.text, QStringLiteral("Select * from ordini"));
    EXPECT_FALSE(search.ModoSelezione());
}
