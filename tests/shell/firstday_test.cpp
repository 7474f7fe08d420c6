// A new user's first day through the main window, with the program's own
// message boxes and the keys sent to the focused box: after the "Archivio
// vuoto" message the window is active again with the focus where the window
// puts it, the boxes' leave rules run on Tab, the menu keys act, and the
// movement register's first movement is saved and listed.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "companies/frmselditta.h"
#include "data/database.h"
#include "framework/commandsurface.h"
#include "framework/corvanem.h"
#include "framework/formregistry.h"
#include "framework/gridmodel.h"
#include "masterdata/frmcausali.h"
#include "recording/frmmovimenti.h"
#include "shell/builtforms.h"
#include "shell/corvane.h"
#include "shellfixture.h"

namespace {

namespace fs = std::filesystem;
using companies::FrmSelDitta;
using framework::corvaneM;

using FirstDay = shell_test::InstalledProgram;

// The register opened from status panel 5 on an empty installation: after
// the message the name typed, Tab proposes the directory, F1 makes the
// company, and Ctrl+U ends the program.
TEST_F(FirstDay, CompanyRegisterFromThePanelAfterTheEmptyArchiveMessage) {
    shell_test::RealMessageBoxes boxes;
    w().panelDoubleClick(5);
    QApplication::processEvents();
    EXPECT_EQ(boxes.texts, QStringList{"Archivio vuoto. Inserire i dati"});
    auto* reg = qobject_cast<FrmSelDitta*>(active());
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(QApplication::activeWindow(), &w());
    ASSERT_EQ(QApplication::focusWidget(), reg->FDen);

    type(QStringLiteral("Alfa Srl"));
    press(Qt::Key_Tab);
    EXPECT_EQ(reg->FDir->text(),
              QString::fromStdString((corvaneM().DirDati / "Alfa Srl").string()));
    press(Qt::Key_F1);
    EXPECT_TRUE(fs::is_directory(corvaneM().DirDati / "Alfa Srl"));
    EXPECT_EQ(reg->gridModel()->rowCount(), 1);

    press(Qt::Key_U, Qt::ControlModifier);
    EXPECT_TRUE(w().shutdownRan());
    EXPECT_EQ(boxes.texts.size(), 1) << boxes.texts.join('|').toStdString();
}

// The reasons of a new company: F1 saves the first row typed after the message.
TEST_F(FirstDay, ReasonsSaveTheFirstRowWithF1AfterTheMessage) {
    workingCompany(QStringLiteral("Alfa Srl"));
    shell_test::RealMessageBoxes boxes;
    w().menuItem(QStringLiteral("mnuCausal"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(boxes.texts, QStringList{"Archivio vuoto. Inserire i dati"});
    auto* reasons = qobject_cast<masterdata::FrmCausali*>(active());
    ASSERT_NE(reasons, nullptr);
    EXPECT_EQ(QApplication::activeWindow(), &w());
    ASSERT_EQ(QApplication::focusWidget(), reasons->FCod);

    type(QStringLiteral("1"));
    press(Qt::Key_Tab);
    type(QStringLiteral("Entrata"));
    press(Qt::Key_F1);
    data::Database db(corvaneM().DirDitta / "DorviLavoro.mdb");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Descrizione FROM Causali WHERE Codice = 1")),
              QStringLiteral("Entrata"));
    EXPECT_EQ(boxes.texts.size(), 1) << boxes.texts.join('|').toStdString();
}

// The movement register of a new company: the first movement typed after
// the message is saved with F1, and the register is back on its list with
// "Richiamo riga".
TEST_F(FirstDay, FirstMovementIsSavedAndTheRegisterIsBackOnItsList) {
    workingCompany(QStringLiteral("Alfa Srl"));
    shell_test::RealMessageBoxes boxes;
    w().menuItem(QStringLiteral("mnumovim"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(boxes.texts, QStringList{"Archivio vuoto. Inserire i dati"});
    auto* mov = qobject_cast<recording::FrmMovimenti*>(active());
    ASSERT_NE(mov, nullptr);
    EXPECT_EQ(QApplication::activeWindow(), &w());
    ASSERT_EQ(QApplication::focusWidget(), mov->FProgr);
    EXPECT_EQ(mov->FProgr->text(), QStringLiteral("1"));
    // No reason typed: no reason's description.
    EXPECT_EQ(mov->FDca->text(), QString());

    // Leaving the number turns Aggiorna on.
    press(Qt::Key_Tab);
    EXPECT_TRUE(w().menuEnabled(QStringLiteral("mnuAggio")));
    for (auto [box, text] : {std::pair{mov->FDipen, "7"},
                             {mov->FOra, "8"},
                             {mov->FMin, "30"},
                             {mov->FOrd, "12"},
                             {mov->FAnno, "24"}}) {
        box->setFocus();
        QApplication::processEvents();
        type(QString::fromLatin1(text));
    }
    press(Qt::Key_F1);
    data::Database db(corvaneM().DirDitta / "DorviLavoro.mdb");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Movimenti")).toInt(), 1)
        << boxes.texts.join('|').toStdString();

    // Back on the list: the saved movement listed, "Richiamo riga" shown and
    // enabled, the list focused; Enter recalls the movement.
    EXPECT_FALSE(mov->GesRiga->isVisible());
    EXPECT_TRUE(mov->DBPres->isVisible());
    EXPECT_TRUE(mov->DBPres->isEnabled());
    EXPECT_EQ(mov->DBPres->model()->rowCount(), 1);
    EXPECT_TRUE(mov->GesTas->isVisible());
    EXPECT_TRUE(mov->SSRich->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), mov->DBPres);
    EXPECT_TRUE(w().menuEnabled(QStringLiteral("mnuIns")));
    press(Qt::Key_Return);
    EXPECT_TRUE(mov->GesRiga->isVisible());
    EXPECT_EQ(mov->FOrd->text(), QStringLiteral("12"));
    EXPECT_EQ(boxes.texts.size(), 1) << boxes.texts.join('|').toStdString();
}

}  // namespace

namespace {

// The order register's grid view: F10 opens the menu bar and leaves the
// grid's current row where it was.
TEST_F(FirstDay, F10InTheOrderRegistersGridViewOpensTheMenuBar) {
    workingCompany(QStringLiteral("Alfa Srl"));
    {
        data::Database db(corvaneM().DirDitta / "DorviLavoro.mdb");
        db.exec(
            QStringLiteral("INSERT INTO Ordini (Anno, Numero, Progressivo, Descrizione) VALUES "
                           "(24, 1, 0, 'Telai'), (24, 2, 0, 'Assi'), (24, 3, 0, 'Ruote')"));
    }
    trigger("mnuOrdinit");
    framework::FormArchivio* orders = active();
    ASSERT_NE(orders, nullptr);
    ASSERT_EQ(orders->objectName(), QStringLiteral("frmordini"));
    w().key(1, framework::key::Griglia)->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(orders->Attg);
    QTableView* grid = orders->DBGriglia;
    ASSERT_NE(grid, nullptr);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 0));
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), grid);

    press(Qt::Key_F10);
    QMenu* file = w().menu(QStringLiteral("mnuFile"));
    EXPECT_TRUE(file->isVisible());
    EXPECT_EQ(grid->currentIndex().row(), 1);
    file->close();
    QApplication::processEvents();
}

}  // namespace
