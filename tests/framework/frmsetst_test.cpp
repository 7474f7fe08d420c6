/*
 * Tests for the printer settings dialog FrmSetSt, opened through its static showDialog and found
 * again through aperta. The fixture resets the shared corvaneM state and points its start and data
 * folders at a temporary area. It also fakes three printers, two of them named "Laser". Each test
 * may open a procedure window, seed that procedure's print values in corvaneM, then work the
 * dialog's boxes, check boxes and buttons and check corvaneM and the settings files. The dialog
 * names the procedure open when it is shown, but the tests expect each button to act on whichever
 * procedure is open when it is pressed.
 */
#include "framework/frmsetst.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QApplication>
#include <functional>

#include "common/forms/fakecommandsurface.h"
#include "common/temparea.h"
#include "framework/corvanem.h"
#include "framework/formarchivio.h"
#include "framework/formhooks.h"
#include "platform/endprogram.h"
#include "platform/messages.h"
#include "platform/printer.h"

namespace fs = std::filesystem;

using framework::corvaneM;
using framework::FrmSetSt;
using platform::printer;
using testing_support::TempArea;

namespace {

class PrinterDialogTest : public ::testing::Test {
protected:
    // corvaneM is reset first so the start and data folders set next are not wiped. The settings
    // database exists before any dialog opens.
    PrinterDialogTest() {
        framework::resetCorvaneM();
        corvaneM().DirAvvio = area.startup();
        corvaneM().DirDati = area.dataArea();
        area.makeDatabase("Impostazioni", area.dataArea());
    }
    ~PrinterDialogTest() override {
        // Any dialog still open is closed, and its deferred deletion is delivered, before corvaneM
        // is reset, so the next test starts with aperta() returning null.
        if (FrmSetSt* open = FrmSetSt::aperta()) open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        framework::resetCorvaneM();
    }

    // A procedure window, loaded and active, as the main window opens it.
    std::unique_ptr<framework::FormArchivio> openProcedure(const QString& word = "Ordini") {
        // The word is both the caption and the procedure name, so settingsFile(word) names the
        // file the dialog reads and writes.
        auto form = std::make_unique<framework::FormArchivio>(
            framework::Procedure{.form = "frmordini", .caption = word, .procedure = word});
        // Load and then Activate is the order the tests rely on: after activation, corvaneM holds
        // what "<word>.set" says, such as LayoutProc "Elenco".
        form->Form_Load();
        form->Form_Activate();
        return form;
    }
    // The procedure's own print values, as its settings file gave them.
    static void procedure(const QString& printer, bool own, const QString& font, bool ownFont,
                          const QString& size, bool ownSize) {
        // The own-flags are stored inverted, because DefX true means the procedure takes the
        // general value. For example, procedure("Ufficio", false, "Arial", true, "9", false)
        // leaves DefStampante true, DefFont false and DefDim true.
        auto& m = corvaneM();
        m.StampanteProc = printer;
        m.DefStampante = !own;
        m.FontProc = font;
        m.DefFont = !ownFont;
        m.DimFontProc = size;
        m.DefDim = !ownSize;
    }
    QString fileText(const fs::path& file) const {
        return QString::fromUtf8(testing_support::readFile(file)).trimmed();
    }
    // The order is printer box, font box, size field, the same order ticks and the Proc and Def
    // triples use.
    static QStringList boxes(FrmSetSt* d) {
        return {d->Combo1->currentText(), d->Combo2->currentText(), d->Text1->text()};
    }
    static QList<bool> ticks(FrmSetSt* d) {
        return {d->FSSta->isChecked(), d->FSFon->isChecked(), d->FSDim->isChecked()};
    }

    TempArea area;
    testing_support::FakeCommandSurface surface;
    platform::MessageRecorder messages;
    platform::EndProgramTrap trap;
    // The repeated "Laser" lets the tests see that a printer chosen by name becomes current at its
    // last match, index 2 rather than 0.
    platform::TestPrinters printers{{{"Laser"}, {"Ufficio"}, {"Laser"}}};
};

TEST_F(PrinterDialogTest, WithoutAProcedureItEditsTheGeneralValues) {
    // With no procedure open, the dialog is labelled "Generale" and hides the three keep-check
    // boxes and their label.
    FrmSetSt* d = FrmSetSt::showDialog();
    EXPECT_EQ(d->windowTitle(), "Imposta stampante, tipo e dimensione carattere");
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->FNome->text(), "Generale");
    for (QWidget* w : {static_cast<QWidget*>(d->Label4), static_cast<QWidget*>(d->FSSta),
                       static_cast<QWidget*>(d->FSFon), static_cast<QWidget*>(d->FSDim)})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    // The defaults: the current printer, "Courier New", "7".
    EXPECT_EQ(boxes(d), QStringList({"Laser", "Courier New", "7"}));
    QStringList listed;
    for (int i = 0; i < d->Combo1->count(); ++i) listed << d->Combo1->itemText(i);
    // The printer box lists the system printers in order, duplicates kept, with "PDF" added after
    // them.
    EXPECT_EQ(listed, QStringList({"Laser", "Ufficio", "Laser", "PDF"}));
    EXPECT_GT(d->Combo2->count(), 0);
    // stampanteIniziale records the printer that was current when the dialog first opened.
    EXPECT_EQ(FrmSetSt::stampanteIniziale(), "Laser");
    // Opening makes the printer shown current: the last of that name.
    EXPECT_EQ(printer().currentIndex(), 2);
    // Opening it again only brings it to the front.
    EXPECT_EQ(FrmSetSt::showDialog(), d);

    d->SSCommand2->click();  // "Impost. gen." does nothing without a procedure
    EXPECT_EQ(boxes(d), QStringList({"Laser", "Courier New", "7"}));
    d->Combo1->setEditText("Ufficio");
    d->Combo2->setEditText("Arial");
    d->Text1->setText("9");
    // With no procedure, OK stores the boxes only in the general Def values, closes the dialog and
    // leaves the Proc values empty.
    d->SSCommand1->click();
    EXPECT_EQ(FrmSetSt::aperta(), nullptr);
    const auto& m = corvaneM();
    EXPECT_EQ(QStringList({m.StampanteDef, m.FontDef, m.DimFontDef}),
              QStringList({"Ufficio", "Arial", "9"}));
    EXPECT_TRUE(m.StampanteProc.isEmpty());
    EXPECT_TRUE(m.FontProc.isEmpty());
    // "OK" leaves the current printer and writes no file.
    EXPECT_EQ(printer().currentIndex(), 2);
    EXPECT_FALSE(fs::exists(area.settings() / "Corvane.set"));

    // The general values show at the next opening.
    FrmSetSt* again = FrmSetSt::showDialog();
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(boxes(again), QStringList({"Ufficio", "Arial", "9"}));
    // Reopening makes the printer named by StampanteDef current, yet stampanteIniziale stays
    // "Laser": later openings do not overwrite it.
    EXPECT_EQ(printer().currentName(), "Ufficio");
    EXPECT_EQ(FrmSetSt::stampanteIniziale(), "Laser");
}

TEST_F(PrinterDialogTest, AProcedureKeepingItsOwnFontShowsOnlyThatTicked) {
    auto form = openProcedure();
    auto& m = corvaneM();
    m.StampanteDef = "Ufficio";
    m.DimFontDef = "9";
    // The general printer and size equal the procedure's, so the boxes read "Ufficio", "Arial",
    // "9" whether a value is the procedure's own or the general one.
    procedure("Ufficio", false, "Arial", true, "9", false);
    FrmSetSt* d = FrmSetSt::showDialog();
    EXPECT_EQ(d->FNome->text(), "Ordini");
    EXPECT_TRUE(d->FSSta->isVisible());
    EXPECT_EQ(ticks(d), QList<bool>({false, true, false}));
    EXPECT_EQ(boxes(d), QStringList({"Ufficio", "Arial", "9"}));
    // Opening the dialog leaves the flags as procedure() set them; only FSFon is ticked, because
    // only DefFont is false.
    EXPECT_TRUE(m.DefStampante);
    EXPECT_FALSE(m.DefFont);
    EXPECT_TRUE(m.DefDim);

    // A check box changes its keep-flag at once, and closing keeps it so.
    d->FSSta->setChecked(true);
    EXPECT_FALSE(m.DefStampante);
    d->FSSta->setChecked(false);
    // Closing with the close box keeps the flag as last ticked and leaves StampanteProc unchanged.
    d->close();
    EXPECT_TRUE(m.DefStampante);
    EXPECT_EQ(m.StampanteProc, "Ufficio");
}

TEST_F(PrinterDialogTest, ChoosingAPrinterResetsFontAndSizeAndKeepsTheCurrentPrinter) {
    auto form = openProcedure();
    procedure("Laser", true, "Arial", true, "8", true);
    FrmSetSt* d = FrmSetSt::showDialog();
    ASSERT_EQ(printer().currentIndex(), 2);
    printer().select(0);  // what was current before stays after the choice
    d->Combo2->setEditText("Typed");
    d->Text1->setText("99");
    d->FSSta->setChecked(false);

    // Choosing entry 1 shows "Ufficio" and puts the font and size back to the procedure's "Arial"
    // and "8", dropping "Typed" and "99".
    d->scegliStampante(1);
    EXPECT_EQ(d->Combo1->currentText(), "Ufficio");
    EXPECT_EQ(boxes(d), QStringList({"Ufficio", "Arial", "8"}));
    EXPECT_GT(d->Combo2->count(), 0);
    // After the choice, the printer named stampanteIniziale is current again, found by name, so it
    // is index 2 and not the 0 selected just before.
    EXPECT_EQ(printer().currentName(), FrmSetSt::stampanteIniziale());
    EXPECT_EQ(printer().currentIndex(), 2);
    // The choice leaves the check boxes as they were, so FSSta stays unticked.
    EXPECT_EQ(ticks(d), QList<bool>({false, true, true}));

    // A typed printer name is no entry of the list: leaving the box changes nothing.
    d->Combo2->setEditText("Typed");
    d->Combo1->lineEdit()->setText("Altra");
    // setText does not emit textEdited, so the signal is sent by hand to act like a user typing.
    emit d->Combo1->lineEdit()->textEdited("Altra");
    // A name that matches no entry gives -1, and sceltaStampante then leaves the font box alone.
    EXPECT_EQ(d->posizioneStampante(), -1);
    d->sceltaStampante();
    EXPECT_EQ(d->Combo2->currentText(), "Typed");
}

TEST_F(PrinterDialogTest, OkGivesTheProcedureTheBoxesAndKeepsOnlyTheTickedValues) {
    auto form = openProcedure();
    procedure("Laser", true, "Arial", true, "8", true);
    FrmSetSt* d = FrmSetSt::showDialog();
    d->Combo1->setEditText("Ufficio");
    d->Combo2->setEditText("Courier New");
    d->Text1->setText("10");
    // The printer is not ticked, so the procedure uses it now but does not keep it in its file.
    d->FSSta->setChecked(false);
    d->SSCommand1->click();
    auto& m = corvaneM();
    // OK hands all three boxes to the procedure whatever the ticks say, and leaves the general
    // values untouched.
    EXPECT_EQ(QStringList({m.StampanteProc, m.FontProc, m.DimFontProc}),
              QStringList({"Ufficio", "Courier New", "10"}));
    EXPECT_TRUE(m.StampanteDef.isEmpty());
    // Written at once: the next activation reads the kept values back.
    const QStringList fields = fileText(framework::settingsFile("Ordini")).split(',');
    // The seven fields are window state, height, width, printer, font, size and layout, as in the
    // file written by the next test.
    ASSERT_EQ(fields.size(), 7);
    // Fields 3 to 5 hold the kept values: the printer is empty because it was unticked, while the
    // ticked font and size are written.
    EXPECT_EQ(fields.mid(3, 3), QStringList({"", "Courier New", "10"}));
}

TEST_F(PrinterDialogTest, ImpostGenPutsTheProcedureBackOnTheGeneralValues) {
    auto& m = corvaneM();
    m.StampanteDef = "Ufficio";
    m.FontDef = "Arial";
    m.DimFontDef = "9";
    fs::create_directories(area.settings());
    // This file gives the procedure its own printer, font and size, and the layout "Elenco".
    testing_support::writeFile(area.settings() / "Ordini.set",
                               "0,4000,6000,Laser,Verdana,12,Elenco\r\n");
    auto form = openProcedure();
    ASSERT_EQ(m.LayoutProc, "Elenco");
    ASSERT_FALSE(m.DefFont);
    FrmSetSt* d = FrmSetSt::showDialog();
    // "Impost. gen." copies the general values into the Proc values, sets every Def flag, clears
    // the ticks and keeps the dialog open.
    d->SSCommand2->click();
    EXPECT_EQ(QStringList({m.StampanteProc, m.FontProc, m.DimFontProc}),
              QStringList({"Ufficio", "Arial", "9"}));
    EXPECT_TRUE(m.DefStampante && m.DefFont && m.DefDim);
    EXPECT_EQ(ticks(d), QList<bool>({false, false, false}));
    EXPECT_EQ(boxes(d), QStringList({"Ufficio", "Arial", "9"}));
    // The file keeps window and layout, and no printer, font or size of its own.
    EXPECT_EQ(fileText(framework::settingsFile("Ordini")), "0,4000,6000,,,,Elenco");
    EXPECT_EQ(m.AltezzaForm, "4000");
    EXPECT_EQ(m.LarghezzaForm, "6000");
    EXPECT_NE(FrmSetSt::aperta(), nullptr);

    d->SSCommand1->click();
    EXPECT_EQ(QStringList({m.StampanteProc, m.FontProc, m.DimFontProc}),
              QStringList({"Ufficio", "Arial", "9"}));
    // OK after clearing keeps the three fields empty, because nothing is ticked.
    EXPECT_TRUE(fileText(framework::settingsFile("Ordini")).endsWith(",,,,Elenco"));

    // Without the file, it is written from the procedure's window.
    fs::remove(framework::settingsFile("Ordini"));
    d = FrmSetSt::showDialog();
    d->SSCommand2->click();
    // Without a file, the window fields come from the open form (state code, height and width in
    // twips), followed by three empty fields and the layout.
    EXPECT_EQ(fileText(framework::settingsFile("Ordini")), QString("%1,%2,%3,,,,")
                                                                   .arg(form->windowStateCode())
                                                                   .arg(form->heightTwips())
                                                                   .arg(form->widthTwips()) +
                                                               m.LayoutProc);
}

TEST_F(PrinterDialogTest, RipristinaWithoutAProcedureReadsOrWritesTheGeneralFile) {
    FrmSetSt* d = FrmSetSt::showDialog();
    // "Ripristina" with no procedure and no Corvane.set writes one with "0", the current printer,
    // "Courier New" and "7", then shows those values.
    d->SSCommand3->click();
    // No Corvane.set: written with the current printer, "Courier New" and "7".
    EXPECT_EQ(fileText(area.settings() / "Corvane.set"), "0,Laser,Courier New,7");
    EXPECT_EQ(boxes(d), QStringList({"Laser", "Courier New", "7"}));
    EXPECT_EQ(corvaneM().StampanteDef, "Laser");

    testing_support::writeFile(area.settings() / "Corvane.set", "1,Ufficio,Arial,9\r\n");
    // With a file present, fields 1 to 3 are read into the general values and the boxes, and the
    // dialog stays open.
    d->SSCommand3->click();
    EXPECT_EQ(boxes(d), QStringList({"Ufficio", "Arial", "9"}));
    EXPECT_EQ(QStringList({corvaneM().StampanteDef, corvaneM().FontDef, corvaneM().DimFontDef}),
              QStringList({"Ufficio", "Arial", "9"}));
    EXPECT_NE(FrmSetSt::aperta(), nullptr);
}

TEST_F(PrinterDialogTest, RipristinaWithAProcedureReloadsItsOwnValues) {
    auto form = openProcedure();
    auto& m = corvaneM();
    m.StampanteDef = "Ufficio";
    testing_support::writeFile(framework::settingsFile("Ordini"), "0,4000,6000,,Arial,,Elenco\r\n");
    procedure("Laser", true, "Verdana", true, "12", true);
    FrmSetSt* d = FrmSetSt::showDialog();
    // Before "Ripristina", the ticks follow procedure(), where all three values are the
    // procedure's own.
    EXPECT_EQ(ticks(d), QList<bool>({true, true, true}));
    d->SSCommand3->click();
    // After reloading, a value counts as the procedure's own only where the file holds it; here
    // that is the font alone.
    EXPECT_EQ(ticks(d), QList<bool>({false, true, false}));
    EXPECT_TRUE(m.DefStampante);
    EXPECT_FALSE(m.DefFont);
    EXPECT_TRUE(m.DefDim);
    // Empty where the file keeps nothing; the boxes show the fall-backs.
    EXPECT_EQ(QStringList({m.StampanteProc, m.FontProc, m.DimFontProc}),
              QStringList({"", "Arial", ""}));
    // The printer falls back to StampanteDef "Ufficio". The size, which has no general value here,
    // shows "7".
    EXPECT_EQ(boxes(d), QStringList({"Ufficio", "Arial", "7"}));
    EXPECT_EQ(m.AltezzaForm, "4000");

    // A missing file is written from the window; nothing of the procedure's own remains.
    fs::remove(framework::settingsFile("Ordini"));
    // With the file gone, "Ripristina" writes it from the window with no values of the procedure's
    // own, so the font box shows "Courier New".
    d->SSCommand3->click();
    EXPECT_TRUE(fs::exists(framework::settingsFile("Ordini")));
    EXPECT_EQ(ticks(d), QList<bool>({false, false, false}));
    EXPECT_TRUE(m.FontProc.isEmpty());
    EXPECT_EQ(boxes(d), QStringList({"Ufficio", "Courier New", "7"}));
}

TEST_F(PrinterDialogTest, EachButtonActsOnTheProcedureOpenWhenItIsPressed) {
    FrmSetSt* d = FrmSetSt::showDialog();
    EXPECT_EQ(d->FNome->text(), "Generale");
    auto form = openProcedure();
    d->Combo2->setEditText("Arial");
    // The dialog was opened as "Generale", but OK finds the procedure opened since then and stores
    // the font in FontProc.
    d->SSCommand1->click();
    EXPECT_EQ(corvaneM().FontProc, "Arial");
    EXPECT_TRUE(corvaneM().FontDef.isEmpty());
}

}  // namespace

// Esc closes the dialog as its close box does, from whichever box has the
// focus, and changes nothing.
TEST_F(PrinterDialogTest, EscClosesTheDialogFromAnyBox) {
    // Case 0 is the printer box's line edit, which gets the focus on opening; the other cases move
    // the focus there first.
    const std::vector<std::function<QWidget*(FrmSetSt*)>> focus = {
        [](FrmSetSt* d) -> QWidget* { return d->Combo1->lineEdit(); },
        [](FrmSetSt* d) -> QWidget* { return d->Combo2->lineEdit(); },
        [](FrmSetSt* d) -> QWidget* { return d->Text1; },
        [](FrmSetSt* d) -> QWidget* { return d->SSCommand2; },
    };
    for (std::size_t i = 0; i < focus.size(); ++i) {
        SCOPED_TRACE(i);
        FrmSetSt* dialog = FrmSetSt::showDialog();
        QCoreApplication::processEvents();
        // The keys reach the dialog as it opens.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->window(), dialog);
        QWidget* box = focus[i](dialog);
        if (i > 0) box->setFocus();
        QCoreApplication::processEvents();
        // The size typed here must not reach DimFontDef: Esc discards the boxes.
        dialog->Text1->setText(QStringLiteral("12"));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box,
                        Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_EQ(FrmSetSt::aperta(), nullptr);
        EXPECT_NE(corvaneM().DimFontDef, QStringLiteral("12"));
        // The closed dialog is deleted so that the next round's showDialog builds a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The printer box left for another window (the main window's menu, a
// message) is no choice of a printer: the font typed stays. Left for another
// box of the dialog, it chooses the printer again.
TEST_F(PrinterDialogTest, ThePrinterBoxLeftForAnotherWindowChoosesNothing) {
    QWidget main;
    main.show();
    auto form = openProcedure();
    procedure("Laser", true, "Arial", true, "8", true);
    FrmSetSt* d = FrmSetSt::showDialog(&main);
    QCoreApplication::processEvents();
    ASSERT_TRUE(d->isActiveWindow());
    // With the printer already chosen, the font typed next is the value that a new choice would
    // reset.
    d->scegliStampante(1);
    d->Combo1->lineEdit()->setFocus(Qt::TabFocusReason);
    d->Combo2->setEditText("Typed");
    QCoreApplication::processEvents();
    ASSERT_TRUE(d->Combo1->lineEdit()->hasFocus());

    // Losing the focus to another window must not count as leaving the printer box, so "Typed"
    // stays.
    main.activateWindow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(main.isActiveWindow());
    EXPECT_EQ(d->Combo2->currentText(), "Typed");

    d->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_TRUE(d->Combo1->lineEdit()->hasFocus());
    EXPECT_EQ(d->Combo2->currentText(), "Typed");
    // Tab to another box of the dialog does count, so the printer is chosen again and the font
    // returns to the procedure's "Arial".
    QTest::keyClick(d->Combo1->lineEdit(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(d->Combo2->currentText(), "Arial");
}

// The window it stands beside has the keys again once Esc closed it.
TEST_F(PrinterDialogTest, EscHandsTheKeysBackToTheMainWindow) {
    QWidget main;
    auto* box = new QLineEdit(&main);
    main.show();
    main.activateWindow();
    box->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(main.isActiveWindow());
    FrmSetSt* dialog = FrmSetSt::showDialog(&main);
    QCoreApplication::processEvents();
    ASSERT_TRUE(dialog->isActiveWindow());
    // Esc is sent to whatever has the focus in the dialog. Afterwards the main window must be
    // active again, with the focus back in its own field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(FrmSetSt::aperta(), nullptr);
    EXPECT_TRUE(main.isActiveWindow());
    EXPECT_EQ(QApplication::focusWidget(), box);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
