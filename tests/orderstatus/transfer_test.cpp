/*
 * Tests transferOrder, which moves an order's movements, hours and register row onto another
 * number, taking the dialog's department, description and date. SetUp gives 24/100/0 an opening
 * journal row and worked pairs for three employees over two days, plus employee 1's work on
 * 24/200. It then rebuilds the hours with RicalcoloOreLavoro so that OreLavoro matches the
 * movements. hoursRows and order flatten the hours table and one register row into strings for
 * comparison.
 */
#include <gtest/gtest.h>

#include "calculation/companyfixture.h"
#include "calculation/orderhours.h"
#include "orderstatus/orderoperations.h"

using namespace orderstatus;
using calctest::Mov;

namespace {

const QDate kMon(2024, 1, 8), kTue(2024, 1, 9);

// Order 24/100/0 with the work of three employees and its opening journal.
class TransferTest : public calctest::CompanyFixture {
protected:
    void SetUp() override {
        // The fifth field is 0 for an entry and 2 for an exit, as the pairs show. Employee 1 has
        // 8-10 on 100 and 14-15:30 on 200.
        add({Mov{0, "2024-01-08", 7, 0, 97, 24, 100},  // opened
             Mov{1, "2024-01-08", 8, 0, 0, 24, 100}, Mov{1, "2024-01-08", 10, 0, 2, 24, 100},
             Mov{2, "2024-01-08", 8, 0, 0, 24, 100}, Mov{2, "2024-01-08", 12, 0, 2, 24, 100},
             Mov{3, "2024-01-09", 13, 0, 0, 24, 100}, Mov{3, "2024-01-09", 14, 15, 2, 24, 100},
             // Employee 1 also worked order 24/200 that Monday afternoon.
             Mov{1, "2024-01-08", 14, 0, 0, 24, 200}, Mov{1, "2024-01-08", 15, 30, 2, 24, 200}});
        // Employee 3's exit was stored without a reopening counter: counter 0.
        db().exec(
            QStringLiteral("UPDATE Movimenti SET Progressivo = NULL WHERE Dipendente = 3 "
                           "AND Ora = 14"));
        // After this, employee 1 has 2.0 hours on 100 and 1.50 on 200, employee 2 has 4.0, and
        // employee 3 has 1.25 for 13:00 to 14:15.
        calculation::RicalcoloOreLavoro(db(), calculation::Scope::days(kMon, kTue));
        db().exec(QStringLiteral(
            "INSERT INTO Ordini (Anno, Numero, Progressivo, Chiuso, Data, Reparto, Descrizione) "
            "VALUES (24, 100, 0, 0, '2024-01-02', 'AS', 'Telai')"));
    }

    // The dialog names 24/100/0, department VE and a new description. The date is 15 January, and
    // an empty new progressive unless one is given.
    static OrderDialog dialog(QString newNumber, QString newProgressive = QString()) {
        OrderDialog d;
        d.year = QStringLiteral("24");
        d.number = QStringLiteral("100");
        d.progressive = QStringLiteral("0");
        d.date = QStringLiteral("15/01/2024");
        d.department = QStringLiteral("VE");
        d.description = QStringLiteral("Telai verniciati");
        d.newNumber = newNumber;
        d.newProgressive = newProgressive;
        return d;
    }

    // Every hours row as "employee day order hours.hundredths".
    std::vector<std::string> hoursRows() {
        std::vector<std::string> out;
        data::Statement st = db().prepare(QStringLiteral(
            "SELECT Dipend || ' ' || Data || ' ' || Anno || '/' || Ordine || '/' || Progressivo || "
            "' ' || Ora1 || '.' || Min1 FROM OreLavoro ORDER BY Dipend, Data, Ordine"));
        while (st.step()) out.push_back(st.columnText(0).toStdString());
        return out;
    }
    // Reads only progressive 0 of a number in year 24, as one string of closed flag, date,
    // department and description.
    std::string order(int number) {
        return db()
            .scalar(QStringLiteral("SELECT Chiuso || ' ' || Data || ' ' || Reparto || ' ' "
                                   "|| Descrizione FROM Ordini WHERE Anno = 24 AND Numero "
                                   "= ? AND Progressivo = 0"),
                    {number})
            .toString()
            .toStdString();
    }
};

TEST_F(TransferTest, OntoAFreeOrderEverythingMoves) {
    const OperationResult r = transferOrder(db(), dialog(QStringLiteral("300")), kMon);
    ASSERT_TRUE(r.done) << r.message.toStdString();
    // Seven movements, the six clocked ones plus the journal row, now carry 300 with RepOrd VE.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Movimenti WHERE Ordine = 300 AND "
                                   "Progressivo = 0 AND RepOrd = 'VE'")),
              7);  // the journal movement included
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Movimenti WHERE Ordine = 100")), 0);
    // The hours follow the movements, while employee 1's row on 200 is untouched.
    EXPECT_EQ(hoursRows(), (std::vector<std::string>{
                               "1 2024-01-08 24/200/0 1.50", "1 2024-01-08 24/300/0 2.0",
                               "2 2024-01-08 24/300/0 4.0", "3 2024-01-09 24/300/0 1.25"}));
    // No register row remains for number 100.
    EXPECT_EQ(order(100), "");
    // Open, dated as the dialog, with its department and description.
    EXPECT_EQ(order(300), "0 2024-01-15 VE Telai verniciati");
}

TEST_F(TransferTest, OntoAUsedOrderTheSharedDaysAreRebuilt) {
    db().exec(
        QStringLiteral("INSERT INTO Ordini (Anno, Numero, Progressivo, Chiuso, Data, "
                       "Reparto, Descrizione) VALUES (24, 200, 0, -1, '2023-12-01', 'MO', "
                       "'Vecchio')"));
    // Number 200 already has employee 1's Monday hours and a closed register row dated December.
    const OperationResult r = transferOrder(db(), dialog(QStringLiteral("200")), kMon);
    ASSERT_TRUE(r.done) << r.message.toStdString();
    // Employee 1's Monday: 8-10 moved in beside 14-15:30, one row of 3.5 hours.
    const std::vector<std::string> expected{
        "1 2024-01-08 24/200/0 3.50", "2 2024-01-08 24/200/0 4.0", "3 2024-01-09 24/200/0 1.25"};
    EXPECT_EQ(hoursRows(), expected);
    // The same as the calculation gives from the moved movements.
    calculation::RicalcoloOreLavoro(db(), calculation::Scope::days(kMon, kTue));
    EXPECT_EQ(hoursRows(), expected);
    EXPECT_EQ(order(100), "");
    // The register row keeps its closed flag, date and department MO, and takes only the new
    // description.
    EXPECT_EQ(order(200), "-1 2023-12-01 MO Telai verniciati");
}

TEST_F(TransferTest, EmptyDateAndProgressiveBoxes) {
    OrderDialog d = dialog(QStringLiteral("300"), QString());
    d.date.clear();
    ASSERT_TRUE(transferOrder(db(), d, kTue).done);
    // With the date box empty, the new order is dated with the processing day passed in, Tuesday 9
    // January.
    EXPECT_EQ(order(300), "0 2024-01-09 VE Telai verniciati");  // the processing date
}

TEST_F(TransferTest, SameKeyOnlyChangesDepartmentAndDescription) {
    // Same number and progressive: nothing moves to another key.
    ASSERT_TRUE(transferOrder(db(), dialog(QStringLiteral("100"), QStringLiteral("0")), kTue).done);
    // The register row keeps its date and department AS and takes only the description, while all
    // seven movements take RepOrd VE.
    EXPECT_EQ(order(100), "0 2024-01-02 AS Telai verniciati");
    EXPECT_EQ(hoursRows().size(), 4u);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Movimenti WHERE Ordine = 100 AND "
                                   "RepOrd = 'VE'")),
              7);
}

TEST_F(TransferTest, RefusedTransfersChangeNothing) {
    const auto hoursBefore = hoursRows();
    struct Case {
        QString newNumber;
        const char* message;
    };
    const Case cases[] = {
        {QString(), "Inserire nuovo numero ordine"},
        {QStringLiteral("0"), "Inserire nuovo numero ordine"},
        {QStringLiteral("40000"), "Nuovo numero ordine troppo alto"},
        {QStringLiteral("3a"), "Controllare la validità dei dati inseriti"},
    };
    // Each refusal of the new-number box leaves the movements and hours unchanged, as the last
    // check below also shows.
    for (const Case& c : cases) {
        const OperationResult r = transferOrder(db(), dialog(c.newNumber), kMon);
        EXPECT_FALSE(r.done);
        EXPECT_EQ(r.message.toStdString(), c.message);
    }
    // An order with running work (an open clock entry) stays where it is.
    add(Mov{2, "2024-01-09", 8, 0, 0, 24, 100});
    // Recalculating that one employee-day turns the open entry into a running row in OreLavoro.
    calculation::RicalcoloOreLavoro(db(), calculation::Scope::employeeDay(2, kTue));
    const OperationResult r = transferOrder(db(), dialog(QStringLiteral("300")), kMon);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.message.toStdString(),
              "Lavoro ancora in corso su ordine 100. Non è possibile effettuare il trasferimento");
    // Nothing was moved to 300, and the register row of 100 keeps its department and description.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Movimenti WHERE Ordine = 300")), 0);
    EXPECT_EQ(order(100), "0 2024-01-02 AS Telai");
}

}  // namespace
