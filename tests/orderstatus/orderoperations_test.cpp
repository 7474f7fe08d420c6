/*
 * Exercises saveOrderOperation for opening, closing and reopening an order, along with the dialog
 * checks behind it and the progressive proposed for a reopening. An accepted operation changes
 * Ordini and appends one Movimenti row as the order's journal, numbered by Progr. A refusal
 * returns a message and the dialog box to focus, and writes nothing. The orders and movements
 * helpers flatten both tables into sorted strings, so a whole register can be compared at once.
 * The last test runs two connections in parallel threads to check that journal numbers never
 * collide.
 */
#include "orderstatus/orderoperations.h"

#include <gtest/gtest.h>

#include <thread>

#include "calculation/companyfixture.h"
#include "calculation/orderjournal.h"

using namespace orderstatus;
using calctest::Mov;

namespace {

class OrderOperationsTest : public calctest::CompanyFixture {
protected:
    // Builds a dialog for year "05", saved as year 5, with department MO. The progressive defaults
    // to "0" and the date to 10 March 2025, typed as dd/MM/yyyy and saved in Data as 2025-03-10.
    static OrderDialog dialog(QString number, QString progressive = QStringLiteral("0"),
                              QString date = QStringLiteral("10/03/2025")) {
        OrderDialog d;
        d.year = QStringLiteral("05");
        d.number = number;
        d.progressive = progressive;
        d.date = date;
        d.department = QStringLiteral("MO");
        return d;
    }

    // Closed is stored as -1 and open as 0. The defaults give a dated AS order described as Telai.
    void addOrder(int year, int number, int progressive, bool closed,
                  const QString& day = QStringLiteral("2025-01-02"),
                  const QString& department = QStringLiteral("AS"),
                  const QString& description = QStringLiteral("Telai")) {
        db().exec(QStringLiteral("INSERT INTO Ordini (Anno, Numero, Progressivo, Chiuso, Data, "
                                 "Reparto, Descrizione) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {year, number, progressive, closed ? -1 : 0, day, department, description});
    }

    // Every order row as "year/number/progressive closed date department description".
    std::vector<std::string> orders() {
        std::vector<std::string> out;
        // A null Data or Reparto shows as '-' and a null description as empty brackets. Sorting by
        // the key makes the result independent of insertion order.
        data::Statement st = db().prepare(QStringLiteral(
            "SELECT Anno || '/' || Numero || '/' || Progressivo || ' ' || Chiuso || ' ' || "
            "ifnull(Data, '-') || ' ' || ifnull(Reparto, '-') || ' [' || ifnull(Descrizione, '') "
            "|| ']' FROM Ordini ORDER BY Anno, Numero, Progressivo"));
        while (st.step()) out.push_back(st.columnText(0).toStdString());
        return out;
    }

    // Every movement as "Progr employee day hh:mm reason year/number/progressive RepOrd".
    std::vector<std::string> movements() {
        std::vector<std::string> out;
        // Hours and minutes are joined without padding, so 14:07 reads "14:7". A blank RepDip
        // shows as a space inside the brackets.
        data::Statement st = db().prepare(QStringLiteral(
            "SELECT Progr || ' ' || Dipendente || ' ' || Data || ' ' || Ora || ':' || Minuti || "
            "' ' || Causale || ' ' || Anno || '/' || Ordine || '/' || Progressivo || ' ' || "
            "RepOrd || ' t' || Terminale || ' f' || Flag || ' [' || RepDip || ']' FROM Movimenti "
            "ORDER BY Progr"));
        while (st.step()) out.push_back(st.columnText(0).toStdString());
        return out;
    }
};

TEST_F(OrderOperationsTest, OpenCloseReopenLeaveTheirJournalAndTheOrderRows) {
    OperationResult r =
        saveOrderOperation(db(), OrderOperation::Open, dialog(QStringLiteral("123")), QTime(14, 7));
    ASSERT_TRUE(r.done) << r.message.toStdString();
    EXPECT_EQ(r.journalProgr, 1);  // the first movement of an empty table
    // Opening stores Chiuso 0, year 5 parsed from "05", the dialog date in ISO form and an empty
    // description.
    EXPECT_EQ(orders(), std::vector<std::string>{"5/123/0 0 2025-03-10 MO []"});

    // Closed on another day: the journal carries that day and the clock's time.
    r = saveOrderOperation(db(), OrderOperation::Close,
                           dialog(QStringLiteral("123"), "0", QStringLiteral("12/03/2025")),
                           QTime(9, 30));
    ASSERT_TRUE(r.done);
    // Closing only sets Chiuso to -1; the row keeps the date and department it was opened with.
    EXPECT_EQ(orders(), std::vector<std::string>{"5/123/0 -1 2025-03-10 MO []"});

    // With 5/123/0 as the only row for that year and number, the next progressive proposed is 1.
    ASSERT_EQ(reopeningProgressive(db(), 5, 123), 1);
    OrderDialog reopen = dialog(QStringLiteral("123"), "1", QStringLiteral("20/03/2025"));
    reopen.description = QStringLiteral("Telai ripresi");
    r = saveOrderOperation(db(), OrderOperation::Reopen, reopen, QTime(8, 0));
    ASSERT_TRUE(r.done);
    // Progr 3 shows that each of the three operations appended exactly one journal row.
    EXPECT_EQ(r.journalProgr, 3);
    EXPECT_EQ(orders(), (std::vector<std::string>{"5/123/0 -1 2025-03-10 MO []",
                                                  "5/123/1 0 2025-03-20 MO [Telai ripresi]"}));
    // The expected journal uses reason 97 for the open, 99 for the close and 98 for the reopening.
    // Each row has employee 0, terminal 0 and flag 0, the order's department in RepOrd and a blank
    // RepDip. The close carries the dialog's day, 12 March, not the order's date.
    EXPECT_EQ(movements(), (std::vector<std::string>{
                               "1 0 2025-03-10 14:7 97 5/123/0 MO t0 f0 [ ]",
                               "2 0 2025-03-12 9:30 99 5/123/0 MO t0 f0 [ ]",
                               "3 0 2025-03-20 8:0 98 5/123/1 MO t0 f0 [ ]",
                           }));

    // The journal is the orders' history: replayed onto a register that lost
    // the first row and the reopening, it brings back the same states.
    db().exec(QStringLiteral("DELETE FROM Ordini WHERE Progressivo = 0"));
    // Marking every row closed leaves the reopening's open state for the journal to restore.
    db().exec(QStringLiteral("UPDATE Ordini SET Chiuso = -1"));
    // Replaying March recreates 5/123/0 from the open and closes it with the close, then the
    // reopening sets 5/123/1 open again, which gives "0:-1 1:0".
    calculation::replayOrderJournal(db(), QDate(2025, 3, 1), QDate(2025, 3, 31));
    EXPECT_EQ(db().scalar("SELECT group_concat(Progressivo || ':' || Chiuso, ' ') FROM "
                          "(SELECT * FROM Ordini ORDER BY Progressivo)")
                  .toString(),
              QStringLiteral("0:-1 1:0"));
}

// Closing an order that is not in Ordini is not refused. It succeeds, writes one journal movement
// and leaves 5/7/0 untouched.
TEST_F(OrderOperationsTest, ClosingAMissingOrderStillWritesItsJournal) {
    addOrder(5, 7, 0, false);
    const OperationResult r = saveOrderOperation(db(), OrderOperation::Close,
                                                 dialog(QStringLiteral("123")), QTime(10, 0));
    EXPECT_TRUE(r.done);
    EXPECT_EQ(movements().size(), 1u);
    EXPECT_EQ(orders(), std::vector<std::string>{"5/7/0 0 2025-01-02 AS [Telai]"});
}

// For each refusal the test checks its message and the box to focus. After all of them there are
// no movements and Ordini is unchanged.
TEST_F(OrderOperationsTest, RefusedOperationsWriteNothing) {
    addOrder(5, 123, 0, true);
    addOrder(5, 123, 1, false);
    addOrder(5, 200, 0, false);
    // This running marker on order 200 is what blocks its close in the last case.
    addHours(9, QStringLiteral("2025-03-10"), 200, QStringLiteral("N "), QString(), 5);
    struct Case {
        OrderOperation operation;
        OrderDialog dialog;
        const char* message;
        DialogBox focus;
    };
    OrderDialog noDepartment = dialog(QStringLiteral("300"));
    noDepartment.department.clear();
    // Opening 123 is refused because 5/123/0 exists. "40000" is above the number limit. An empty
    // date, the impossible "31/02/2025" and "3x" are each caught, the last two on the Number box.
    // The running-work refusal has no box to focus.
    const Case cases[] = {
        {OrderOperation::Open, dialog(QStringLiteral("123")), "Ordine già esistente",
         DialogBox::Number},
        // A reopening progressive changed to one that exists.
        {OrderOperation::Reopen, dialog(QStringLiteral("123"), "1"), "Ordine già esistente",
         DialogBox::Progressive},
        {OrderOperation::Open, dialog(QStringLiteral("40000")), "Numero ordine troppo alto",
         DialogBox::Number},
        {OrderOperation::Open, dialog(QString()), "Inserire numero", DialogBox::Number},
        {OrderOperation::Open, noDepartment, "Inserire reparto", DialogBox::Department},
        {OrderOperation::Open, dialog(QStringLiteral("300"), "0", QString()), "Inserire data",
         DialogBox::Date},
        {OrderOperation::Open, dialog(QStringLiteral("300"), "0", QStringLiteral("31/02/2025")),
         "Controllare la validità dei dati inseriti", DialogBox::Number},
        {OrderOperation::Open, dialog(QStringLiteral("3x")),
         "Controllare la validità dei dati inseriti", DialogBox::Number},
        // Work still running on the order.
        {OrderOperation::Close, dialog(QStringLiteral("200")),
         "Lavoro ancora in corso su ordine 200. Non è possibile la chiusura", DialogBox::None},
    };
    const auto before = orders();
    for (const Case& c : cases) {
        const OperationResult r = saveOrderOperation(db(), c.operation, c.dialog, QTime(8, 0));
        EXPECT_FALSE(r.done) << c.message;
        EXPECT_EQ(r.message.toStdString(), c.message);
        EXPECT_EQ(r.focus, c.focus) << c.message;
    }
    EXPECT_TRUE(movements().empty());
    EXPECT_EQ(orders(), before);
}

TEST_F(OrderOperationsTest, DialogChecksNameABoxThatCanTakeTheFocus) {
    // Before any look-up, in the dialog's order; the number box of a picked
    // order is disabled, so its refusals go to the first box of the mode.
    OrderDialog noDepartment = dialog(QStringLiteral("300"));
    noDepartment.department.clear();
    // transfer adds a new number to a passing dialog, so withNew can vary only the new number in
    // each case.
    OrderDialog transfer = dialog(QStringLiteral("300"));
    transfer.newNumber = QStringLiteral("400");
    auto withNew = [&](QString n) {
        OrderDialog d = transfer;
        d.newNumber = std::move(n);
        return d;
    };
    struct Case {
        std::optional<OrderOperation> operation;  // none: a transfer
        OrderDialog dialog;
        const char* message;  // "" when the boxes pass
        DialogBox focus;
    };
    // 32767 passes an open and 32768 is too high, but a close of 40000 passes the dialog check. A
    // new number of "0" is treated like an empty one.
    const Case cases[] = {
        {OrderOperation::Close, dialog(QString()), "Inserire numero", DialogBox::Department},
        {OrderOperation::Reopen, noDepartment, "Inserire reparto", DialogBox::Department},
        {OrderOperation::Close, dialog(QStringLiteral("3x")),
         "Controllare la validità dei dati inseriti", DialogBox::Department},
        {OrderOperation::Reopen, dialog(QStringLiteral("300"), "1", QStringLiteral("99/99/2024")),
         "Controllare la validità dei dati inseriti", DialogBox::Department},
        {OrderOperation::Open, dialog(QStringLiteral("32767")), "", DialogBox::None},
        {OrderOperation::Open, dialog(QStringLiteral("32768")), "Numero ordine troppo alto",
         DialogBox::Number},
        {OrderOperation::Close, dialog(QStringLiteral("40000")), "", DialogBox::None},
        {std::nullopt, withNew(QString()), "Inserire nuovo numero ordine", DialogBox::NewNumber},
        {std::nullopt, withNew(QStringLiteral("0")), "Inserire nuovo numero ordine",
         DialogBox::NewNumber},
        {std::nullopt, withNew(QStringLiteral("4a")), "Controllare la validità dei dati inseriti",
         DialogBox::NewNumber},
        {std::nullopt, withNew(QStringLiteral("32768")), "Nuovo numero ordine troppo alto",
         DialogBox::NewNumber},
        {std::nullopt, withNew(QStringLiteral("32767")), "", DialogBox::None},
    };
    for (const Case& c : cases) {
        const CheckedDialog checked =
            c.operation ? checkOrderDialog(*c.operation, c.dialog) : checkTransferDialog(c.dialog);
        // An empty expected message marks a case whose boxes all pass.
        if (*c.message == 0) {
            // gtest builds the streamed message only when the check fails, so refusal is
            // dereferenced only when it is present.
            EXPECT_FALSE(checked.refusal) << checked.refusal->message.toStdString();
            continue;
        }
        ASSERT_TRUE(checked.refusal) << c.message;
        EXPECT_EQ(checked.refusal->message.toStdString(), c.message);
        EXPECT_EQ(checked.refusal->focus, c.focus) << c.message;
    }
    // A passing transfer dialog yields both keys: year "05" becomes 5, and the new number 400
    // keeps progressive 0.
    const CheckedDialog t = checkTransferDialog(withNew(QStringLiteral("400")));
    EXPECT_EQ(t.key, (calculation::OrderKey{5, 300, 0}));
    EXPECT_EQ(t.newKey, (calculation::OrderKey{5, 400, 0}));
}

// Reopening after progressive 9 proposes 10, and 10 is stored as a whole in both Ordini and the
// journal.
TEST_F(OrderOperationsTest, AProgressiveOfTenOrMoreIsStoredWhole) {
    addOrder(5, 123, 9, true);
    ASSERT_EQ(reopeningProgressive(db(), 5, 123), 10);
    const OperationResult r = saveOrderOperation(db(), OrderOperation::Reopen,
                                                 dialog(QStringLiteral("123"), "10"), QTime(8, 0));
    ASSERT_TRUE(r.done) << r.message.toStdString();
    EXPECT_EQ(orders(), (std::vector<std::string>{"5/123/9 -1 2025-01-02 AS [Telai]",
                                                  "5/123/10 0 2025-03-10 MO []"}));
    EXPECT_EQ(movements().at(0), "1 0 2025-03-10 8:0 98 5/123/10 MO t0 f0 [ ]");
}

// The proposal is one above the highest progressive of that year and number (1 gives 2). Other
// numbers such as 124 are ignored, and a year and number with no rows give nullopt.
TEST_F(OrderOperationsTest, ReopeningProposesTheNextProgressive) {
    addOrder(5, 123, 0, true);
    addOrder(5, 123, 1, true);
    addOrder(5, 124, 4, true);
    EXPECT_EQ(reopeningProgressive(db(), 5, 123), 2);
    EXPECT_EQ(reopeningProgressive(db(), 6, 123), std::nullopt);
}

// Two threads with separate connections to one file each open 20 orders at the same time. With one
// prior movement, the 40 journal rows must produce 41 distinct Progr values, with a maximum of 41
// and no gaps or repeats.
TEST_F(OrderOperationsTest, TwoWorkstationsConfirmingAtOnceGetDistinctNumbers) {
    // An existing movement takes Progr 1, so the threads' journal rows must number from 2.
    add(Mov{4, "2025-03-10", 8, 0});  // Progr 1
    constexpr int perStation = 20;
    // The lambda captures the database file rather than the fixture's connection, so each thread
    // opens its own data::Database.
    auto station = [file = db().file()](int first) {
        data::Database own(file);
        for (int i = 0; i < perStation; ++i) {
            const OperationResult r = saveOrderOperation(
                own, OrderOperation::Open, dialog(QString::number(first + i)), QTime(8, 0));
            ASSERT_TRUE(r.done) << r.message.toStdString();
        }
    };
    // The numbers 1000–1019 and 2000–2019 do not overlap, so every open is expected to succeed.
    std::thread a(station, 1000), b(station, 2000);
    a.join();
    b.join();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Movimenti WHERE Causale = 97")),
              2 * perStation);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT Progr) FROM Movimenti")),
              2 * perStation + 1);
    EXPECT_EQ(count(QStringLiteral("SELECT MAX(Progr) FROM Movimenti")), 2 * perStation + 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ordini")), 2 * perStation);
}

}  // namespace
