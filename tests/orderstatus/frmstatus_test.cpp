// The order-status window: its lists by mode, the order dialog in each mode
// with its checks, the closing of running work and the hours entry, each
// ending with the mode's view again.

#include "orderstatus/frmstatus.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "clockcards/cardfixture.h"
#include "common/forms/formtestenvironment.h"
#include "data/database.h"
#include "data/regional.h"
#include "framework/corvanem.h"
#include "framework/paths.h"
#include "platform/dialogrunner.h"
#include "platform/printer.h"

using orderstatus::FrmStatus;

namespace {

// Each test starts from a company database with employees 3 and 4, six orders of year 24 and one
// running entry: employee 3 on 24/100/0 since 8:00 on 12/03/2024, with no exit.
class FrmStatusTest : public ::testing::Test {
protected:
    // company_ is built from env in the initializer list, so env must stay declared above
    // company_, since members are constructed in declaration order.
    FrmStatusTest() : company_(env.makeCompanyDatabase()) {
        company_.exec(QStringLiteral(
            "INSERT INTO Dipendenti (NumOrdine, Cognome, Nome) VALUES (3, 'Rossi', 'Mario'), "
            "(4, 'Bianchi', 'Anna')"));
        // Orders 100 to 104 have departments starting with MO, with an apostrophe or with a star;
        // 102 is the only closed one, and 200 belongs to AS.
        addOrder(24, 100, 0, false, "MO", "Telai");
        addOrder(24, 101, 0, false, "MOX", "Ruote");
        addOrder(24, 102, 0, true, "MO", "Assi");
        addOrder(24, 103, 0, false, "O'B", "Apostrofo");
        addOrder(24, 104, 0, false, "*X", "Stella");
        addOrder(24, 200, 0, false, "AS", "Altro reparto");
        // Employee 3 entered on 24/100/0 at 8:00 and has not clocked out.
        addMovement(3, "2024-03-12", 8, 0, 100);
        // The hours row of the running entry has Ora1 'N ' and an empty Min1, the form the
        // hours-entry test also expects for a day with an open clock entry.
        company_.exec(
            QStringLiteral("INSERT INTO OreLavoro (Dipend, Data, Anno, Ordine, "
                           "Progressivo, Ora1, Min1) VALUES (3, '2024-03-12', 24, 100, "
                           "0, 'N ', '')"));
    }

    // Chiuso stores -1 for a closed order and 0 for an open one; every order is dated 2024-03-01,
    // which the lists show as 01/03/2024.
    void addOrder(int year, int number, int progressive, bool closed, const char* department,
                  const char* description) {
        company_.exec(QStringLiteral("INSERT INTO Ordini (Anno, Numero, Progressivo, Chiuso, Data, "
                                     "Reparto, Descrizione) VALUES (?, ?, ?, ?, '2024-03-01', ?, "
                                     "?)"),
                      {year, number, progressive, closed ? -1 : 0, QString::fromUtf8(department),
                       QString::fromUtf8(description)});
    }
    // Each movement takes the next Progr, 1 for the first, with Causale 0, year 24, progressive 0
    // and single spaces as RepOrd and RepDip.
    void addMovement(int employee, const char* day, int hour, int minute, int order) {
        company_.exec(
            QStringLiteral("INSERT INTO Movimenti (Progr, Dipendente, Terminale, Data, Causale, "
                           "Anno, Ordine, Progressivo, Ora, Minuti, Flag, RepOrd, RepDip) VALUES "
                           "(?, ?, 0, ?, 0, 24, ?, 0, ?, ?, 0, ' ', ' ')"),
            {++progr_, employee, QString::fromLatin1(day), order, hour, minute});
    }
    // Returns the first column of the query's first row as an int, so it also reads single values
    // such as Chiuso.
    int count(const QString& sql, const QVariantList& params = {}) {
        return company_.scalar(sql, params).toInt();
    }
    // The hours row of one employee, day and order as "Ora1,Min1", where Min1 holds hundredths of
    // an hour.
    QString hours(int employee, const char* day, int order) {
        return company_
            .scalar(QStringLiteral("SELECT Ora1 || ',' || Min1 FROM OreLavoro WHERE Dipend = ? "
                                   "AND Data = ? AND Ordine = ?"),
                    {employee, QString::fromLatin1(day), order})
            .toString();
    }
    // The listed rows, cells joined by "|".
    static QStringList rows(const FrmStatus& form) {
        QStringList out;
        for (int r = 0; r < form.listRowCount(); ++r) out << form.listRow(r).join('|');
        return out;
    }
    // The row of the list whose order number is `number`.
    static int rowOf(const FrmStatus& form, const QString& number) {
        // Column 1 of a listed row is the order number as shown, column 0 the year.
        for (int r = 0; r < form.listRowCount(); ++r)
            if (form.listRow(r).at(1) == number) return r;
        // The failure is recorded without ending the test and -1 is returned, so a caller that
        // needs a real row asserts it is not negative.
        ADD_FAILURE() << "no row " << number.toStdString();
        return -1;
    }

    // Opens forms and supplies the company database, the recorded messages, the menu surface, the
    // file area and simulated keys.
    testing_support::FormTestEnvironment env;
    data::Database company_;
    // Last Progr given by addMovement; after clearing Movimenti it is reset so the numbering
    // starts again at 1.
    int progr_ = 0;
};

// The department box takes the first field of the default department file; with no mode chosen,
// the list, the order dialog and both frames stay hidden.
TEST_F(FrmStatusTest, OpensWithTheDefaultDepartmentAndNoList) {
    testing_support::writeFile(framework::defaultDepartmentFile(), "MO,altro testo\r\n");
    auto form = env.open<FrmStatus>();
    EXPECT_EQ(form->FReparto->text(), "MO");
    EXPECT_TRUE(form->Operazione.isEmpty());
    EXPECT_FALSE(form->DBGrid->isVisible());
    EXPECT_FALSE(form->Conferma->isVisible());
    EXPECT_FALSE(form->Frame1->isVisible());
    EXPECT_FALSE(form->Frame2->isVisible());
    // The running procedure is named "Status", the same title the window's messages carry.
    EXPECT_EQ(framework::corvaneM().ProcCorrente, "Status");
    // No record command, print or review for this window.
    for (const char* menu : {"mnuIns", "mnuAggio", "mnuCanc", "mnuStampa", "mnuRive"})
        EXPECT_FALSE(env.surface.menuEnabled(menu)) << menu;
    form->Rivedi();  // before any button: nothing
    EXPECT_FALSE(form->DBGrid->isVisible());
    EXPECT_TRUE(env.messages.empty());
    env.saveScreenshot(*form, "frmstatus-load.png");
}

// Each mode button lists the orders whose department begins with the typed text: open orders for
// C, T and I, running work for K, closed orders for R.
TEST_F(FrmStatusTest, ListsByModeAndDepartment) {
    auto form = env.open<FrmStatus>();
    form->FReparto->setText("MO");
    form->SSChiudi->click();
    EXPECT_EQ(form->Operazione, "C");
    EXPECT_TRUE(form->DBGrid->isVisible());
    // Both MO and MOX match "MO"; the progressive 0 shows as an empty cell, and the last column is
    // S for order 100, which has work running, and a space otherwise.
    EXPECT_EQ(rows(*form), QStringList({"24|100||01/03/2024|MO|Telai|No|S",
                                        "24|101||01/03/2024|MOX|Ruote|No| "}));
    EXPECT_EQ(form->listHeader(6), "Chiuso");
    // The same button again: the same list once.
    form->SSChiudi->click();
    EXPECT_EQ(form->listRowCount(), 2);

    form->SSMod->click();
    EXPECT_EQ(form->Operazione, "K");
    // In mode K a row is a running entry: the day it started, the employee's surname under
    // Descrizione and the employee number under Cod.
    EXPECT_EQ(rows(*form), QStringList({"24|100||12/03/2024|MO|Rossi|3|S"}));
    EXPECT_EQ(form->listHeader(6), "Cod");
    EXPECT_EQ(form->listHeader(5), "Descrizione");

    form->SSRiapri->click();
    EXPECT_EQ(form->Operazione, "R");
    // In mode R the Chiuso column reads SI and the last column is empty.
    EXPECT_EQ(rows(*form), QStringList({"24|102||01/03/2024|MO|Assi|SI|"}));
    EXPECT_EQ(form->listHeader(6), "Chiuso");

    // A department with an apostrophe, one with Like's star: plain characters.
    form->FReparto->setText("O'");
    // The apostrophe in the filter does not break the query: only O'B begins with "O'".
    form->SSTrasf->click();
    EXPECT_EQ(rows(*form), QStringList({"24|103||01/03/2024|O'B|Apostrofo|No| "}));
    // The star is matched as a plain character, so only *X is listed and not every department.
    form->FReparto->setText("*");
    form->SSCommand5->click();
    EXPECT_EQ(form->Operazione, "I");
    EXPECT_EQ(rows(*form), QStringList({"24|104||01/03/2024|*X|Stella|No| "}));

    // Nothing found: the message, no grid, and the mode is the button's.
    EXPECT_TRUE(env.messages.empty());
    form->SSRiapri->click();
    // The department is still "*", which has no closed order: an exclamation message titled
    // Status, no grid, and the mode still changes to R.
    EXPECT_EQ(env.messages.texts(), QStringList({"Non ci sono ordini chiusi"}));
    EXPECT_EQ(env.messages.last().title, "Status");
    EXPECT_EQ(env.messages.last().icon, platform::Icon::Exclamation);
    EXPECT_FALSE(form->DBGrid->isVisible());
    EXPECT_EQ(form->Operazione, "R");
    form->SSMod->click();
    EXPECT_EQ(env.messages.last().text, "Non ci sono ordini in lavorazione");
    // An empty department lists every open order of every department: 100, 101, 103, 104 and 200.
    form->FReparto->clear();
    form->SSChiudi->click();
    EXPECT_EQ(form->listRowCount(), 5);
    env.saveScreenshot(*form, "frmstatus-list.png");
}

TEST_F(FrmStatusTest, OpeningChecksEveryBoxThenWritesAndOffersTheNextOrder) {
    auto form = env.open<FrmStatus>();
    form->FReparto->setText("MO");
    // Mode A shows the order dialog at once, with year 24, progressive 0, the date 15/03/2024 and
    // the typed department; the new-number box of the transfer is hidden.
    form->SSApri->click();
    EXPECT_EQ(form->Operazione, "A");
    EXPECT_TRUE(form->Conferma->isVisible());
    EXPECT_FALSE(form->DBGrid->isVisible());
    EXPECT_EQ(form->FAnno->text(), "24");
    EXPECT_EQ(form->FProg->text(), "0");
    EXPECT_EQ(form->FDat->text(), "15/03/2024");
    EXPECT_EQ(form->FRep->text(), "MO");
    EXPECT_FALSE(form->FNOrd->isVisible());
    EXPECT_TRUE(form->FDat->isVisible());
    env.saveScreenshot(*form, "frmstatus-apertura.png");

    struct Step {
        const char* number;
        const char* department;
        const char* date;
        const char* message;
    };
    // Each case gets exactly one message and keeps the dialog open: missing number, department or
    // date, an invalid date, a number above 32767 and an order that exists.
    const Step refused[] = {
        {"", "MO", "15/03/2024", "Inserire numero"},
        {"300", "", "15/03/2024", "Inserire reparto"},
        {"300", "MO", "", "Inserire data"},
        {"300", "MO", "99/99/2024", "Controllare la validità dei dati inseriti"},
        {"32768", "MO", "15/03/2024", "Numero ordine troppo alto"},
        {"100", "MO", "15/03/2024", "Ordine già esistente"},
    };
    for (const Step& s : refused) {
        env.messages.clear();
        form->FCod->setText(s.number);
        form->FRep->setText(s.department);
        form->FDat->setText(s.date);
        form->SSCommand2->click();
        EXPECT_EQ(env.messages.texts(), QStringList{QString::fromUtf8(s.message)});
        EXPECT_TRUE(form->Conferma->isVisible()) << s.message;
    }
    // Causale 97 is the movement written when an order is opened; none of the refused attempts
    // wrote one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Movimenti WHERE Causale = 97"), 0);

    env.messages.clear();
    // 32767, the largest 16-bit signed value, is accepted where 32768 was refused.
    form->FCod->setText("32767");
    form->FRep->setText("MO");
    form->FDat->setText("15/03/2024");
    form->FDes->setText("Nuovo");
    form->SSCommand2->click();
    EXPECT_TRUE(env.messages.empty()) << env.messages.texts().join(';').toStdString();
    // A successful opening writes the order as not closed with its description, and one Causale 97
    // movement for it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ordini WHERE Anno = 24 AND Numero = 32767 AND "
                    "Progressivo = 0 AND Chiuso = 0 AND Descrizione = 'Nuovo'"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Movimenti WHERE Causale = 97 AND Ordine = 32767"), 1);
    // Rivedi in mode "A": an empty dialog for the next order.
    EXPECT_TRUE(form->Conferma->isVisible());
    EXPECT_TRUE(form->FCod->text().isEmpty());
    EXPECT_TRUE(form->FDes->text().isEmpty());
    // "Annulla" clears it the same way.
    form->FCod->setText("5");
    form->SSCommand3->click();
    EXPECT_TRUE(form->FCod->text().isEmpty());
    // Annulla leaves the mode at A.
    EXPECT_EQ(form->Operazione, "A");
}

TEST_F(FrmStatusTest, ClosingIsRefusedWhileWorkRunsAndPrintsTheCard) {
    // Employee 4 clocked in and out on order 101, so 101 has no running work, while 100 still has
    // employee 3's open entry.
    addMovement(4, "2024-03-13", 8, 0, 101);
    addMovement(4, "2024-03-13", 12, 30, 101);
    auto form = env.open<FrmStatus>();
    // No default department file is written here, so the department box is empty and every open
    // order is listed.
    form->SSChiudi->click();
    form->DBGrid_RowPick(rowOf(*form, "100"));
    EXPECT_TRUE(form->Conferma->isVisible());
    // A picked order's number is shown but cannot be edited.
    EXPECT_FALSE(form->FCod->isEnabled());
    // The picked number with the format's digits, as a typed one is shown.
    EXPECT_EQ(form->FCod->text(), "00100");
    EXPECT_EQ(form->FProg->text(), "0");
    EXPECT_EQ(form->FRep->text(), "MO");
    EXPECT_EQ(form->FDes->text(), "Telai");
    // Order 100 still has an open entry, so closing is refused with its number in the message; the
    // dialog closes, the list returns and Chiuso stays 0.
    form->SSCommand2->click();
    EXPECT_EQ(env.messages.texts(),
              QStringList({"Lavoro ancora in corso su ordine 100. Non è possibile la chiusura"}));
    EXPECT_FALSE(form->Conferma->isVisible());
    EXPECT_TRUE(form->DBGrid->isVisible());  // the list again
    EXPECT_EQ(count("SELECT Chiuso FROM Ordini WHERE Numero = 100"), 0);

    // A refused box keeps the dialog open; the disabled number cannot take
    // the focus, the department does.
    env.messages.clear();
    form->DBGrid_RowPick(rowOf(*form, "101"));
    form->FRep->clear();
    form->SSCommand2->click();
    EXPECT_EQ(env.messages.texts(), QStringList({"Inserire reparto"}));
    EXPECT_TRUE(form->Conferma->isVisible());

    // Closed: the card of the order is printed.
    cardtest::installReport(env.area, "Stato ordine.rpt");
    env.messages.clear();
    form->FRep->setText("MOX");
    {
        // The printer list and the scripted layout choice last only for this block, around the
        // click that closes the order and prints its card.
        platform::TestPrinters printers({{"Laser"}}, false);
        platform::DialogScript layout(
            [](QDialog& d) { return cardtest::chooseLayout(d, QStringLiteral("Stato ordine")); });
        form->SSCommand2->click();
        // The card has one row per worked span: employee 4 from 8:00 to 12:30 on 13/03/2024.
        ASSERT_EQ(form->Stampa1.layout().rows.size(), 1u);
        EXPECT_EQ(form->Stampa1.layout().rows[0].mid(0, 6).join('|').toStdString(),
                  "13/03/2024|4|Bianchi|Anna|8,00|12,30");
    }
    EXPECT_TRUE(env.messages.empty()) << env.messages.texts().join(';').toStdString();
    // Closing sets Chiuso to -1 and writes a Causale 99 movement carrying the department typed in
    // the dialog.
    EXPECT_EQ(count("SELECT Chiuso FROM Ordini WHERE Numero = 101"), -1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Movimenti WHERE Causale = 99 AND Ordine = 101 AND "
                    "RepOrd = 'MOX'"),
              1);
    // The mode stays C and the list is filled again without 101: 100, 103, 104 and 200 remain.
    EXPECT_EQ(form->Operazione, "C");
    EXPECT_EQ(form->listRowCount(), 4);
}

// Enter on a focused button presses it: a mode button, then the order
// dialog's "Conferma"; the picked order shows the format's digits.
TEST_F(FrmStatusTest, EnterPressesTheFocusedButton) {
    // A closed order 7 gives the closed list a row whose number needs leading zeros in the dialog.
    addOrder(24, 7, 0, true, "MO", "Assi");
    auto form = env.open<FrmStatus>();
    form->SSRiapri->setFocus();
    QTest::keyClick(form->SSRiapri, Qt::Key_Return);
    EXPECT_EQ(form->Operazione, "R");
    const int row = rowOf(*form, "7");
    ASSERT_GE(row, 0);
    // Return on the selected row picks it as a row pick would.
    form->DBGrid->setCurrentIndex(form->DBGrid->model()->index(row, 0));
    QTest::keyClick(form->DBGrid, Qt::Key_Return);
    ASSERT_TRUE(form->Conferma->isVisible());
    // The number 7 is shown with five digits, as 00007.
    EXPECT_EQ(form->FCod->text(), "00007");
    EXPECT_EQ(form->FAnno->text(), "24");
    form->SSCommand2->setFocus();
    QTest::keyClick(form->SSCommand2, Qt::Key_Return);
    EXPECT_TRUE(env.messages.empty()) << env.messages.texts().join(';').toStdString();
    EXPECT_FALSE(form->Conferma->isVisible());
    // Confirming the reopening of 24/7/0 writes an open order with progressive 1, the next after
    // 0.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ordini WHERE Numero = 7 AND Progressivo = 1 AND "
                    "Chiuso = 0"),
              1);
}

// A keyboard-only user opens an order: Tab runs through the dialog's boxes to
// "Conferma" and "Annulla", then back to the first box of the mode.
TEST_F(FrmStatusTest, TheDialogsTabChainReachesItsButtons) {
    auto form = env.open<FrmStatus>();
    form->FReparto->setText("MO");
    form->SSApri->click();
    // The queued events run first, so the focus set by the mode button is in place before it is
    // read.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), form->FCod);
    // FNOrd and FNProg are hidden in mode A, so the chain passes over them and wraps from Annulla
    // back to FCod.
    const std::vector<QWidget*> chain = {form->FCod, form->FProg, form->FDat, form->FRep,
                                         form->FDes, form->SSCommand2, form->SSCommand3,
                                         form->FCod};
    for (std::size_t i = 1; i < chain.size(); ++i) {
        env.press(*form, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), chain[i])
            << "after " << chain[i - 1]->objectName().toStdString();
    }
    // After the wrap the focus is on FCod, so the number goes there; four Tabs then pass
    // progressive, date and department to reach the description.
    env.type(*form, QStringLiteral("300"));
    for (int i = 0; i < 4; ++i) env.press(*form, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->FDes);
    env.type(*form, QStringLiteral("Nuovo"));
    env.press(*form, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->SSCommand2);
    // Return on the focused Conferma opens order 300 with the prefilled date and department MO.
    env.press(*form, Qt::Key_Return);
    EXPECT_TRUE(env.messages.empty()) << env.messages.texts().join(';').toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ordini WHERE Numero = 300 AND Descrizione = 'Nuovo'"),
              1);
}

TEST_F(FrmStatusTest, ReopeningProposesTheNextProgressiveShownWhole) {
    // A second closed row of order 102, progressive 9, lists after the progressive 0 row.
    addOrder(24, 102, 9, true, "MO", "Assi");
    auto form = env.open<FrmStatus>();
    form->SSRiapri->click();
    ASSERT_EQ(form->listRowCount(), 2);
    // A progressive other than 0 is shown as it is, where 0 lists as an empty cell.
    EXPECT_EQ(form->listRow(1).at(2), "9");
    form->DBGrid_RowPick(1);
    // Reopening proposes the next progressive, 9 + 1 = 10, editable, and the date 15/03/2024.
    EXPECT_EQ(form->FProg->text(), "10");
    EXPECT_TRUE(form->FProg->isEnabled());
    EXPECT_EQ(form->FDat->text(), "15/03/2024");
    form->SSCommand2->click();
    EXPECT_TRUE(env.messages.empty()) << env.messages.texts().join(';').toStdString();
    // The reopening writes a new open row 102/10 with the dialog's date and a Causale 98 movement
    // for it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ordini WHERE Numero = 102 AND Progressivo = 10 AND "
                    "Chiuso = 0 AND Data = '2024-03-15'"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Movimenti WHERE Causale = 98 AND Progressivo = 10"), 1);
    // Back on the closed orders; the reopened one is in the open list.
    EXPECT_EQ(form->Operazione, "R");
    // Both closed rows of 102 still list, so the reopening added a row instead of changing a
    // closed one.
    EXPECT_EQ(form->listRowCount(), 2);
    form->SSChiudi->click();
    EXPECT_EQ(form->listRow(rowOf(*form, "102")).at(2), "10");

    // An order that no longer has a row.
    form->SSRiapri->click();
    // The rows go after the list was filled, so the pick refers to an order that is no longer
    // stored.
    company_.exec(QStringLiteral("DELETE FROM Ordini WHERE Numero = 102"));
    env.messages.clear();
    form->DBGrid_RowPick(0);
    EXPECT_EQ(env.messages.texts(), QStringList({"Ordine non esistente"}));
    // The message comes, yet the order dialog is still shown.
    EXPECT_TRUE(form->Conferma->isVisible());
}

TEST_F(FrmStatusTest, TransferAsksBeforeJoiningAnExistingOrder) {
    auto form = env.open<FrmStatus>();
    form->SSTrasf->click();
    form->DBGrid_RowPick(rowOf(*form, "101"));
    // In mode T the dialog shows the new number and progressive boxes instead of the date, the new
    // number starting empty.
    EXPECT_TRUE(form->FNOrd->isVisible());
    EXPECT_TRUE(form->FNProg->isVisible());
    EXPECT_FALSE(form->FDat->isVisible());
    EXPECT_TRUE(form->FNOrd->text().isEmpty());
    env.saveScreenshot(*form, "frmstatus-trasferimento.png");

    form->SSCommand2->click();
    EXPECT_EQ(env.messages.texts(), QStringList({"Inserire nuovo numero ordine"}));
    env.messages.clear();
    // 40000 is above 32767, the same limit as for an order number.
    form->FNOrd->setText("40000");
    form->SSCommand2->click();
    EXPECT_EQ(env.messages.texts(), QStringList({"Nuovo numero ordine troppo alto"}));

    // Onto an existing order: No keeps the dialog.
    env.messages.clear();
    form->FNOrd->setText("200");
    // The scripted No answers the question, so order 101 is not moved.
    env.messages.script({platform::Answer::No});
    form->SSCommand2->click();
    EXPECT_EQ(env.messages.texts(),
              QStringList({"Nuovo numero ordine già esistente - Continuo ?"}));
    EXPECT_EQ(env.messages.last().icon, platform::Icon::Question);
    EXPECT_TRUE(form->Conferma->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ordini WHERE Numero = 101"), 1);

    // Onto a free number.
    env.messages.clear();
    form->FNOrd->setText("300");
    form->FNProg->setText("2");
    // A free new number moves the order: 101 is gone and 300/2 carries its description Ruote.
    form->SSCommand2->click();
    EXPECT_TRUE(env.messages.empty()) << env.messages.texts().join(';').toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ordini WHERE Numero = 101"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ordini WHERE Numero = 300 AND Progressivo = 2 AND "
                    "Descrizione = 'Ruote'"),
              1);
    // The mode stays T and the list is shown again.
    EXPECT_EQ(form->Operazione, "T");
    EXPECT_TRUE(form->DBGrid->isVisible());

    // Running work on the order: refused, the list again.
    form->DBGrid_RowPick(rowOf(*form, "100"));
    form->FNOrd->setText("400");
    form->SSCommand2->click();
    EXPECT_EQ(env.messages.last().text,
              "Lavoro ancora in corso su ordine 100. Non è possibile effettuare il trasferimento");
    EXPECT_FALSE(form->Conferma->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ordini WHERE Numero = 100"), 1);
}

TEST_F(FrmStatusTest, ClosingRunningWorkRecomputesTheDay) {
    // An odd day: 8:00 to 12:00 on order 100, then 13:00 still open.
    company_.exec(QStringLiteral("DELETE FROM Movimenti"));
    progr_ = 0;
    addMovement(3, "2024-03-12", 8, 0, 100);
    addMovement(3, "2024-03-12", 12, 0, 100);
    addMovement(3, "2024-03-12", 13, 0, 100);
    auto form = env.open<FrmStatus>();
    form->SSMod->click();
    // The only running entry is employee 3's open 13:00 on 12/03/2024; picking it in mode K opens
    // Frame1 for its exit time instead of the order dialog.
    ASSERT_EQ(form->listRowCount(), 1);
    form->DBGrid_RowPick(0);
    EXPECT_TRUE(form->Frame1->isVisible());
    EXPECT_FALSE(form->Conferma->isVisible());
    // The picked row's employee and day are kept for the exit to be written.
    EXPECT_EQ(form->DipRiga, "3");
    EXPECT_EQ(form->DataRiga, QDate(2024, 3, 12));
    env.saveScreenshot(*form, "frmstatus-frame1.png");

    // Hour 25 is refused, Frame1 stays open and nothing is written.
    form->Text1->setText("25");
    form->Text2->setText("0");
    form->SSCommand4->click();
    EXPECT_EQ(env.messages.texts(), QStringList({"Controllare la validita' dei dati inseriti"}));
    EXPECT_TRUE(form->Frame1->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Movimenti"), 3);

    env.messages.clear();
    form->Text1->setText("17");
    form->Text2->setText("21");
    // The exit 17:21 is written as Progr 4 with Causale 2, so the day counts 8:00 to 12:00 and
    // 13:00 to 17:21.
    form->SSCommand4->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Movimenti WHERE Progr = 4 AND Causale = 2 AND Ora = 17 "
                    "AND Minuti = 21"),
              1);
    // Min1 holds hundredths of an hour: 8 h 21 min is 8.35 because 21/60 = 0.35.
    EXPECT_EQ(hours(3, "2024-03-12", 100), "8,35");  // 4 h + 4 h 21 min
    EXPECT_FALSE(form->Frame1->isVisible());
    // Nothing runs any more: the list's message.
    EXPECT_EQ(env.messages.texts(), QStringList({"Non ci sono ordini in lavorazione"}));
    EXPECT_EQ(form->Operazione, "K");

    // "Conferma" of a frame left open after a pick in another mode writes nothing.
    form->SSChiudi->click();
    // Frame1 is shown by hand after a pick in mode C; Conferma only hides it and the movements
    // stay at four.
    form->DBGrid_RowPick(0);
    form->Frame1->show();
    form->SSCommand4->click();
    EXPECT_FALSE(form->Frame1->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Movimenti"), 4);
}

TEST_F(FrmStatusTest, HoursEntryRowsAndTheirConfirmation) {
    auto form = env.open<FrmStatus>();
    form->SSCommand5->click();
    form->DBGrid_RowPick(rowOf(*form, "101"));
    EXPECT_TRUE(form->Frame2->isVisible());
    EXPECT_FALSE(form->Conferma->isVisible());
    EXPECT_EQ(form->TextData[0]->text(), data::formatShortDate(QDate::currentDate()));
    EXPECT_EQ(form->FCod->text(), "00101");

    // Typing an employee number looks up the surname at once; an unknown number clears it.
    form->TextDip->setText("3");
    EXPECT_EQ(form->TextNome->text(), "Rossi");
    form->TextDip->setText("9");
    EXPECT_TRUE(form->TextNome->text().isEmpty());
    form->TextDip->setText("4");

    // 22:00 to 6:00 splits at midnight into the next row.
    form->TextData[0]->setText("12/03/2024");
    form->TextOra1[0]->setText("22");
    form->TextMin1[0]->setText("0");
    form->TextOra2[0]->setText("6");
    form->TextMin2[0]->setText("0");
    // The handler for the exit minute box losing the focus is called directly to recompute the
    // row.
    form->TextMin2_LostFocus(0);
    // The exit becomes 24:00, giving 02,00, and row 1 takes 0:01 to 6:00 on the next day: 5 h 59
    // min is 5.98 hours, 7.98 in all.
    EXPECT_EQ(form->TextOra2[0]->text(), "24");
    EXPECT_EQ(form->TextOre[0]->text(), "02,00");
    EXPECT_EQ(form->TextData[1]->text(), "13/03/2024");
    EXPECT_EQ(form->TextOra1[1]->text(), "0");
    EXPECT_EQ(form->TextMin1[1]->text(), "1");
    EXPECT_EQ(form->TextOre[1]->text(), "05,98");
    EXPECT_EQ(form->TotOre->text(), "07,98");
    // A crossing in the last row: no room.
    form->TextData[4]->setText("14/03/2024");
    form->TextOra1[4]->setText("23");
    form->TextMin1[4]->setText("0");
    form->TextOra2[4]->setText("1");
    form->TextMin2[4]->setText("0");
    form->TextMin2_LostFocus(4);
    EXPECT_EQ(env.messages.texts(),
              QStringList({"Lo spazio per l'inserimento è esaurito modificare le ore di lavoro"}));
    EXPECT_EQ(env.messages.last().icon, platform::Icon::None);
    EXPECT_EQ(env.messages.last().title, "");
    EXPECT_EQ(form->TotOre->text(), "08,98");
    env.saveScreenshot(*form, "frmstatus-frame2.png");

    env.messages.clear();
    // Confirming writes an entry and an exit movement for each of the three filled rows, six in
    // all, and one hours row per day.
    form->Command2->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Movimenti WHERE Dipendente = 4 AND Ordine = 101"), 6);
    // Min1 shows 0 rather than 00 for whole hours.
    EXPECT_EQ(hours(4, "2024-03-12", 101), "2,0");
    EXPECT_EQ(hours(4, "2024-03-13", 101), "5,98");
    EXPECT_EQ(hours(4, "2024-03-14", 101), "1,0");
    EXPECT_FALSE(form->Frame2->isVisible());
    // The open orders again, for the next entry.
    EXPECT_EQ(form->Operazione, "I");
    EXPECT_TRUE(form->DBGrid->isVisible());
    // No order was closed, so all five open orders are listed again.
    EXPECT_EQ(form->listRowCount(), 5);

    // An unknown employee is refused before anything is written.
    form->DBGrid_RowPick(rowOf(*form, "101"));
    form->TextDip->setText("9");
    form->Command2->click();
    EXPECT_EQ(env.messages.texts(), QStringList({"Dipendente non esistente"}));
    EXPECT_TRUE(form->Frame2->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Movimenti WHERE Dipendente = 9"), 0);
    // "Annulla" only hides the frame; the rows stay.
    form->Command3->click();
    EXPECT_FALSE(form->Frame2->isVisible());
    EXPECT_TRUE(form->DBGrid->isVisible());
    // The typed rows stay in the frame after Annulla.
    EXPECT_EQ(form->TextOra1[0]->text(), "22");
}

TEST_F(FrmStatusTest, PageAndGridFollowTheWindow) {
    auto form = env.open<FrmStatus>();
    // As designed, the page further right when this font widens the buttons.
    const int wider = framework::pixelsToTwips(form->Pagina[0]->x(), form->logicalDpiX()) - 1440;
    EXPECT_GE(wider, 0);
    // The margins of both the page and the grid grow by the same amount wider.
    EXPECT_EQ(form->resizeMargins(form->Pagina[0]), QSize(1620 + wider, 390));
    EXPECT_EQ(form->resizeMargins(form->DBGrid), QSize(1980 + wider, 870));
    const QSize grid = form->DBGrid->size();
    // A larger window widens the grid.
    form->resizeTwips(8000, 10000);
    EXPECT_GT(form->DBGrid->width(), grid.width());
    const QSize larger = form->DBGrid->size();
    // A window narrower than the margins leaves the grid at its last size instead of shrinking it.
    form->resizeTwips(5000, 1500);  // narrower than the margins
    EXPECT_EQ(form->DBGrid->size(), larger);
}

}  // namespace
