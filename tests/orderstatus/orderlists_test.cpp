/*
 * Checks the three order lists that readOrderList returns against a small register: open orders
 * flagged when work on them is running, closed orders, and running work with one row per employee
 * and day. SetUp fills Ordini, Dipendenti and the hours rows through the fixture. The list helper
 * turns each returned row into the cells listCells builds, joined by '|', so each expectation
 * reads as one printed line in the query's own order. Later tests cover the column headers, the
 * empty-list messages, how pickedRow reads a chosen line back into its fields, and which index the
 * query plans use on the hours table.
 */
#include "orderstatus/orderlists.h"

#include <gtest/gtest.h>

#include "calculation/companyfixture.h"

using namespace orderstatus;

namespace {

class OrderListsTest : public calctest::CompanyFixture {
protected:
    void SetUp() override {
        // Open orders of several departments, a closed one, a reopening.
        addOrder(24, 100, 0, false, "MO", "Telai");
        // Year 5 sorts before 24 and shows as "05" in the list, so the year cell is padded to two
        // digits.
        addOrder(5, 7, 0, false, "MOX", "Ruote");
        // A reopening with no description: its progressive cell shows "1", while progressive 0
        // shows as an empty cell.
        addOrder(24, 100, 1, false, "MO1", QString());
        // Closed orders store Chiuso -1 and appear only in the closed list.
        addOrder(24, 101, 0, true, "MO", "Chiuso");
        addOrder(24, 102, 0, false, "AS", "Assi");
        addOrder(24, 103, 0, false, "O'B", "Apostrofo");
        // Departments starting with '*' check that a wildcard character in the filter is matched
        // as itself.
        addOrder(24, 104, 0, false, "*X", "Stella");
        addOrder(24, 105, 0, true, "*Y", "Stella chiusa");
        // An order with a null department is left out of the open list even when no filter is
        // given.
        addOrder(24, 106, 0, false, QVariant(), "Senza reparto");
        db().exec(
            QStringLiteral("INSERT INTO Dipendenti (NumOrdine, Cognome) VALUES (3, 'Rossi'), "
                           "(4, 'Bianchi')"));
        // Running work of two employees on 24/100/0, one of them on two days.
        addHours(3, QStringLiteral("2024-03-12"), 100, QStringLiteral("N "), QString());
        // Employee 4's marker "N" without the trailing space still counts as running work, because
        // Bianchi appears on 11/03 in the running list.
        addHours(4, QStringLiteral("2024-03-11"), 100, QStringLiteral("N"), QString());
        addHours(4, QStringLiteral("2024-03-12"), 100, QStringLiteral("N "), QString());
        // Hours already worked (4 and 50) are not a marker, so Rossi's 11 March is not in the
        // running list.
        addHours(3, QStringLiteral("2024-03-11"), 100, QStringLiteral("4"), QStringLiteral("50"));
        // Marker of an employee missing from Dipendenti: not in the running list.
        addHours(9, QStringLiteral("2024-03-10"), 102, QStringLiteral("N "), QString());
        // Marker on a closed order: in no list.
        addHours(3, QStringLiteral("2024-03-10"), 101, QStringLiteral("N "), QString());
        // A code typed by hand is no marker.
        addHours(3, QStringLiteral("2024-03-09"), 104, QStringLiteral("NF"), QString());
    }

    // Closed is stored as -1 and open as 0. Every order is dated 1 March 2024, which the lists
    // show as 01/03/2024. The department is a QVariant so that a null department can be stored.
    void addOrder(int year, int number, int progressive, bool closed, const QVariant& department,
                  const QString& description) {
        db().exec(QStringLiteral("INSERT INTO Ordini (Anno, Numero, Progressivo, Chiuso, Data, "
                                 "Reparto, Descrizione) VALUES (?, ?, ?, ?, '2024-03-01', ?, ?)"),
                  {year, number, progressive, closed ? -1 : 0, department, description});
    }

    // Each row's cells joined by "|".
    std::vector<std::string> list(OrderList kind, const QString& department) {
        std::vector<std::string> out;
        // Rows keep the order readOrderList gives them, so each comparison also checks the sort:
        // year, then number, then progressive.
        for (const OrderListRow& row : readOrderList(db(), kind, department))
            out.push_back(listCells(kind, row).join(QLatin1Char('|')).toStdString());
        return out;
    }
};

// The last cell is "S" for 24/100/0 and 24/102/0, which have running markers, and a blank
// otherwise. 102 counts even though its employee 9 is missing from Dipendenti. The closed cell
// reads "No".
TEST_F(OrderListsTest, OpenOrdersWithTheirOpenWork) {
    EXPECT_EQ(list(OrderList::Open, QString()), (std::vector<std::string>{
                                                    "05|7||01/03/2024|MOX|Ruote|No| ",
                                                    "24|100||01/03/2024|MO|Telai|No|S",
                                                    "24|100|1|01/03/2024|MO1||No| ",
                                                    "24|102||01/03/2024|AS|Assi|No|S",
                                                    "24|103||01/03/2024|O'B|Apostrofo|No| ",
                                                    "24|104||01/03/2024|*X|Stella|No| ",
                                                }));
    // A prefix lists the longer names that begin with it, in any case.
    EXPECT_EQ(list(OrderList::Open, QStringLiteral("mo")).size(), 3u);
    // The "mo" prefix above matched MO, MOX and MO1. A filter equal to a full name still lists
    // only the names that begin with it.
    EXPECT_EQ(list(OrderList::Open, QStringLiteral("MOX")),
              std::vector<std::string>{"05|7||01/03/2024|MOX|Ruote|No| "});
    // An apostrophe and Like's wildcards are plain characters.
    EXPECT_EQ(list(OrderList::Open, QStringLiteral("O'")),
              std::vector<std::string>{"24|103||01/03/2024|O'B|Apostrofo|No| "});
    // Only *X matches, because the closed *Y never appears in the open list.
    EXPECT_EQ(list(OrderList::Open, QStringLiteral("*")),
              std::vector<std::string>{"24|104||01/03/2024|*X|Stella|No| "});
    // '?' finds nothing, since no department starts with a question mark, so it does not act as a
    // one-character wildcard.
    EXPECT_TRUE(list(OrderList::Open, QStringLiteral("?")).empty());
    EXPECT_TRUE(list(OrderList::Open, QStringLiteral("ZZ")).empty());
}

// Closed rows read "SI" in the closed column and leave the last cell empty.
TEST_F(OrderListsTest, ClosedOrders) {
    EXPECT_EQ(list(OrderList::Closed, QString()),
              (std::vector<std::string>{"24|101||01/03/2024|MO|Chiuso|SI|",
                                        "24|105||01/03/2024|*Y|Stella chiusa|SI|"}));
    // The filter works on the closed list too; AS belongs only to an open order, so it finds
    // nothing here.
    EXPECT_EQ(list(OrderList::Closed, QStringLiteral("*")),
              std::vector<std::string>{"24|105||01/03/2024|*Y|Stella chiusa|SI|"});
    EXPECT_TRUE(list(OrderList::Closed, QStringLiteral("AS")).empty());
}

// Rows sort by work day and then by employee number. The description cell holds the surname, and
// the Cod cell holds the employee number. Markers of an employee missing from Dipendenti, markers
// on the closed 101, and the typed "NF" all drop out.
TEST_F(OrderListsTest, RunningWorkOnePerEmployeeAndDay) {
    EXPECT_EQ(list(OrderList::Running, QString()),
              (std::vector<std::string>{"24|100||11/03/2024|MO|Bianchi|4|S",
                                        "24|100||12/03/2024|MO|Rossi|3|S",
                                        "24|100||12/03/2024|MO|Bianchi|4|S"}));
    EXPECT_EQ(list(OrderList::Running, QStringLiteral("MO")).size(), 3u);
    EXPECT_TRUE(list(OrderList::Running, QStringLiteral("AS")).empty());
    // The only hours on *X are the typed "NF", so the star finds nothing running.
    EXPECT_TRUE(list(OrderList::Running, QStringLiteral("*")).empty());
}

TEST_F(OrderListsTest, HeadersMessagesAndThePickedRow) {
    // Column 6 is the closed flag in the open list and the employee code in the running list.
    EXPECT_EQ(listHeaders(OrderList::Open).at(6), "Chiuso");
    EXPECT_EQ(listHeaders(OrderList::Running).at(6), "Cod");
    // Each list has kListColumns headers.
    EXPECT_EQ(listHeaders(OrderList::Closed).size(), kListColumns);
    EXPECT_EQ(emptyListMessage(OrderList::Open), "Non ci sono ordini aperti");
    EXPECT_EQ(emptyListMessage(OrderList::Closed), "Non ci sono ordini chiusi");
    EXPECT_EQ(emptyListMessage(OrderList::Running), "Non ci sono ordini in lavorazione");

    // An empty progressive cell reads back as "0", and the dd/MM/yyyy date cell becomes a QDate.
    PickedRow p = pickedRow(QString("05|7||01/03/2024|MOX|Ruote|No| ").split('|'));
    EXPECT_EQ(p.year, "05");
    EXPECT_EQ(p.number, "7");
    EXPECT_EQ(p.progressive, "0");
    EXPECT_EQ(p.department, "MOX");
    EXPECT_EQ(p.description, "Ruote");
    EXPECT_EQ(p.day, QDate(2024, 3, 1));
    // A running line gives the employee from its Cod cell; a progressive of two digits is kept
    // whole.
    p = pickedRow(QString("24|100|12||MO|Rossi|3|S").split('|'));
    EXPECT_EQ(p.progressive, "12");
    EXPECT_EQ(p.employee, "3");
    EXPECT_EQ(p.day, std::nullopt);  // an order stored without a date
}

// Each list query is prefixed with EXPLAIN QUERY PLAN. Column 3 of every plan row holds the step's
// detail text.
TEST_F(OrderListsTest, ListsUseIndexes) {
    // The hours are read only through the index of the marker rows.
    for (const OrderList kind : {OrderList::Open, OrderList::Closed, OrderList::Running}) {
        data::Statement plan =
            db().prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + orderListSql(kind));
        int hoursSteps = 0;
        while (plan.step()) {
            const QString step = plan.columnText(3);
            // Only steps on the hours table, aliased h, are counted; steps on other tables are
            // skipped.
            if (!step.startsWith(QStringLiteral("SCAN h")) &&
                !step.startsWith(QStringLiteral("SEARCH h")))
                continue;
            ++hoursSteps;
            EXPECT_TRUE(step.contains(QStringLiteral("OreLavoro_Aperti"))) << step.toStdString();
        }
        // The closed list never touches the hours, while the open and running lists touch them
        // exactly once each.
        EXPECT_EQ(hoursSteps, kind == OrderList::Closed ? 0 : 1);
    }
}

}  // namespace
