// After a message or a print preview closes, the keys go back to the window
// the user was in: the main window is active again, a box of the procedure
// window has the focus, and the menu keys act at once (Alt+A opens "Archivi
// generici", Ctrl+X closes the window), with no click first. The boxes and
// the preview are the program's own, shown modally and closed with keys.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "common/temparea.h"
#include "data/database.h"
#include "framework/corvanem.h"
#include "framework/frmsetnomest.h"
#include "masterdata/frmcausali.h"
#include "ordercard/frmviscartord.h"
#include "platform/dialogrunner.h"
#include "shell/corvane.h"
#include "shellfixture.h"

namespace {

using framework::corvaneM;

class FocusReturn : public shell_test::InstalledProgram {
protected:
    void SetUp() override {
        InstalledProgram::SetUp();
        if (HasFatalFailure()) return;
        workingCompany(QStringLiteral("Alfa Srl"));
    }

    data::Database company() { return data::Database(corvaneM().DirDitta / "DorviLavoro.mdb"); }

    // The keys reach the procedure window again: the main window active,
    // the focus in the window, Alt+A opening "Archivi generici" and Ctrl+X
    // closing the window.
    void expectKeysReach(framework::FormArchivio* form) {
        QPointer<QMdiSubWindow> sub = form->subWindow();
        EXPECT_EQ(QApplication::activeWindow(), &w());
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "the keys reach no window";
        EXPECT_TRUE(form->isAncestorOf(focus)) << focus->objectName().toStdString();

        press(Qt::Key_A, Qt::AltModifier);
        QMenu* archives = w().menu(QStringLiteral("mnuArch"));
        ASSERT_NE(archives, nullptr);
        EXPECT_TRUE(archives->isVisible());
        QTest::keyClick(archives, Qt::Key_Escape);
        QApplication::processEvents();
        // Esc out of the menu bar gives the keys back to the box.
        if (QApplication::focusWidget() && QApplication::focusWidget()->inherits("QMenuBar"))
            press(Qt::Key_Escape);

        press(Qt::Key_X, Qt::ControlModifier);
        EXPECT_TRUE(sub.isNull() || !sub->isVisible()) << "Ctrl+X did not close the window";
    }
};

// A reason deleted with F4 and the question answered with Enter: the last
// one, and the "Archivio vuoto" message that follows, answered with Enter
// too, leaves a new row to type in; another leaves the list.
TEST_F(FocusReturn, AfterTheQuestionAndMessageOfADeletion) {
    const struct {
        const char* rows;
        QStringList messages;
        bool newRowOpen;
    } cases[] = {
        {"(5, 'Ferie')",
         {"Confermi cancellazione causale", "Archivio vuoto. Inserire i dati"},
         true},
        {"(5, 'Ferie'), (6, 'Malattia')", {"Confermi cancellazione causale"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        company().exec(QStringLiteral("DELETE FROM Causali"));
        company().exec(QStringLiteral("INSERT INTO Causali (Codice, Descrizione) VALUES ") +
                       QString::fromLatin1(c.rows));
        trigger("mnuCausal");
        auto* reasons = qobject_cast<masterdata::FrmCausali*>(active());
        ASSERT_NE(reasons, nullptr);
        // The first row opened for editing, as a double click on it does.
        QTableView* grid = reasons->Tabe;
        emit grid->doubleClicked(grid->model()->index(0, 0));
        QApplication::processEvents();
        ASSERT_TRUE(reasons->FCod->isVisible());
        ASSERT_EQ(reasons->FCod->text(), QStringLiteral("5"));

        shell_test::RealMessageBoxes boxes;
        press(Qt::Key_F4);
        EXPECT_EQ(boxes.texts, c.messages);
        EXPECT_EQ(company()
                      .scalar(QStringLiteral("SELECT count(*) FROM Causali WHERE Codice = 5"))
                      .toInt(),
                  0);
        EXPECT_EQ(reasons->FCod->isVisible(), c.newRowOpen);
        if (c.newRowOpen) {
            EXPECT_TRUE(reasons->FCod->hasFocus());
            EXPECT_EQ(reasons->FCod->text(), QString());
        } else {
            EXPECT_TRUE(grid->hasFocus());
        }
        expectKeysReach(reasons);
    }
}

// The order's card printed to the screen: F8, "Video" and "Conferma" in the
// print-layout dialog, then Esc in the preview.
TEST_F(FocusReturn, AfterThePrintPreviewIsLeftWithEsc) {
    {
        data::Database db = company();
        db.exec(
            QStringLiteral("INSERT INTO Dipendenti (NumOrdine, Cognome, Nome, Reparto) "
                           "VALUES (1, 'Rossi', 'Mario', 'MO')"));
        db.exec(
            QStringLiteral("INSERT INTO Ordini (Anno, Numero, Progressivo, Reparto, Chiuso) "
                           "VALUES (24, 345, 0, 'MO', 0)"));
        db.exec(QStringLiteral(
            "INSERT INTO Movimenti (Progr, Dipendente, Data, Causale, Anno, Ordine, "
            "Progressivo, Ora, Minuti, RepOrd, RepDip) VALUES (1, 1, '2024-03-04', 0, 24, "
            "345, 0, 8, 0, 'MO', 'MO'), (2, 1, '2024-03-04', 0, 24, 345, 0, 12, 0, 'MO', 'MO')"));
    }
    const std::filesystem::path report = corvaneM().DirDati / "Reports" / "Situazione ordine.rpt";
    std::filesystem::copy_file(testing_support::resourcesDir() / "reports" / report.filename(),
                               report, std::filesystem::copy_options::overwrite_existing);

    trigger("mnustcartdip");
    auto* card = qobject_cast<ordercard::FrmVisCartOrd*>(active());
    ASSERT_NE(card, nullptr);
    card->FAnno->setText(QStringLiteral("24"));
    card->FOrd->setFocus();
    type(QStringLiteral("345"));
    card->SSConSel->click();
    QApplication::processEvents();
    ASSERT_EQ(card->GriCart->rowCount(), 1);
    card->FOrd->setFocus();
    QApplication::processEvents();

    // The dialogs shown and left as a user does, once they stand on the screen.
    QStringList shown;
    platform::DialogScript realDialogs([&shown](QDialog& dialog) {
        shown << dialog.metaObject()->className();
        std::function<void()> user;
        if (auto* layout = qobject_cast<framework::FrmSetNomeSt*>(&dialog)) {
            user = [layout] {
                layout->OVideo->setChecked(true);
                layout->BConferma->click();
            };
        } else if (qobject_cast<QPrintPreviewDialog*>(&dialog)) {
            user = [&dialog] { QTest::keyClick(&dialog, Qt::Key_Escape); };
        }
        if (user) QTimer::singleShot(0, &dialog, user);
        return dialog.exec();
    });
    press(Qt::Key_F8);
    EXPECT_EQ(shown, (QStringList{"framework::FrmSetNomeSt", "QPrintPreviewDialog"}));
    expectKeysReach(card);
}

}  // namespace
