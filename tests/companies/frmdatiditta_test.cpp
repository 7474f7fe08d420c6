// The company data form end to end: the file into the boxes and back, what
// is refused, the descriptions beside the codes and the selection buttons.

#include "companies/frmdatiditta.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "common/forms/formtestenvironment.h"
#include "common/temparea.h"
#include "companies/dittadat.h"
#include "companyfiles.h"
#include "framework/corvanem.h"
#include "framework/frmselez.h"
#include "framework/texts.h"
#include "platform/dialogrunner.h"

namespace {

namespace fs = std::filesystem;
using companies::DittaFieldCount;
using companies::FrmDatiDitta;
using testing_support::readFile;
using testing_support::writeFile;

// Each test builds the company's FileCorvane.mdb from kCodeTables so that descriptions can be
// found, and sets the amount format that shows "1234,5" as "1.234,50".
class FrmDatiDittaTest : public ::testing::Test {
protected:
    FrmDatiDittaTest() {
        env.area.makeDatabaseFromSql(env.area.company() / "FileCorvane.mdb",
                                     companies_test::kCodeTables);
        framework::corvaneM().FormatoImporti = QStringLiteral("#,##0.00");
    }
    fs::path file() const { return companies::dittaFile(env.area.company()); }
    // Reads with readDitta, which leaves a short file as it is, so a lengthened file on disk shows
    // that the form made it so.
    QStringList stored() const { return companies::readDitta(file()).fields; }

    testing_support::FormTestEnvironment env;
};

TEST_F(FrmDatiDittaTest, OpensOnTheFirstTabWithTheFileInItsBoxesAndOnlySaveEnabled) {
    QStringList fields = companies::newCompanyFields(QStringLiteral("Alfa Srl"));
    // Index 67 is position 68; the lowercase "ab" still finds type CC code 'AB', because Tabelle
    // compares codes with NOCASE.
    fields[67] = QStringLiteral("ab");   // FCgi
    // The test expects "007" to find sub-account 7, Cassa.
    fields[74] = QStringLiteral("007");  // FSba
    writeFile(file(), companies::dittaRecord(fields));

    auto form = env.open<FrmDatiDitta>();
    EXPECT_EQ(form->tabs()->currentIndex(), 0);
    EXPECT_EQ(form->tabs()->count(), 6);
    EXPECT_EQ(form->tabs()->tabText(2), "Contabilita' 1");
    EXPECT_EQ(form->box("FRag")->text(), "Alfa Srl");
    EXPECT_EQ(form->descriptionOf("FCgi")->text(), "Giroconto");
    EXPECT_EQ(form->descriptionOf("FSba")->text(), "Cassa");
    EXPECT_EQ(form->descriptionOf("FSCli")->text(), "");  // a code stored empty shows nothing
    // The description beside a code is shown but cannot be edited.
    EXPECT_FALSE(form->descriptionOf("FSba")->isEnabled());
    // The first opening leaves the whole record on disk.
    EXPECT_EQ(stored().size(), DittaFieldCount);

    EXPECT_EQ(env.surface.panelText(1), "Dati ditta");
    EXPECT_EQ(env.surface.panelText(2), "Pagina 1/1");
    EXPECT_EQ(env.surface.panelText(3), "Totale records 1");
    EXPECT_EQ(env.surface.panelText(5), "Ditta di prova");
    // Of the menu items only mnuAggio and mnuChi are expected to be enabled; the record has a
    // single row, so the listed navigation and edit items stay off.
    EXPECT_TRUE(env.surface.menuEnabled("mnuAggio"));
    for (const char* item : {"mnuIns", "mnuCanc", "mnuIni", "mnuFine", "mnuOrdini", "mnuStampa"})
        EXPECT_FALSE(env.surface.menuEnabled(item)) << item;
    EXPECT_TRUE(env.surface.menuEnabled("mnuChi"));
    EXPECT_TRUE(env.messages.texts().isEmpty());

    // Saves a picture of the opened form under the given file name.
    testing_support::FormTestEnvironment::saveScreenshot(*form, "frmdatiditta.png");
}

TEST_F(FrmDatiDittaTest, EveryBoxIsSavedAsTypedAndReadBack) {
    auto form = env.open<FrmDatiDitta>();
    const struct {
        const char* box;
        QString typed;
        // 1-based, so the file field is fields[field − 1].
        int field;  // position in the file
        QString stored;
    } cases[] = {
        {"FRag", "Rossi, Bianchi & C.", 1, "Rossi, Bianchi & C."},
        {"FDInd", " Via Roma, 5 ", 2, " Via Roma, 5 "},
        {"FAlic(10)", "22", 40, "22"},
        {"FSve1", "12", 72, "12"},
        {"FCrl", "o'", 125, "o'"},
        {"FCon", "T", 142, "T"},
        {"FPcb", "800", 143, "800"},
        {"FSpb", "1234,5", 107, "1.234,50"},
        {"FQuo", "12,75", 154, "12,75"},
    };
    for (const auto& c : cases) form->box(c.box)->setText(c.typed);
    form->checkBox("FRiCo")->setChecked(true);
    form->checkBox("FCalo")->setCheckState(Qt::PartiallyChecked);  // greyed counts as not ticked

    // Set to 1 beforehand, so reading 0 afterwards shows that a successful Aggiorna reset it.
    framework::corvaneM().ErrOp = 1;
    form->Aggiorna();
    EXPECT_EQ(framework::corvaneM().ErrOp, 0);
    const QStringList fields = stored();
    ASSERT_EQ(fields.size(), DittaFieldCount);
    for (const auto& c : cases) {
        // FSpb is an amount and is reformatted in both the file and the box, while FQuo keeps
        // "12,75" as typed.
        EXPECT_EQ(fields[c.field - 1], c.stored) << c.box;
        EXPECT_EQ(form->box(c.box)->text(), c.stored) << c.box;
    }
    EXPECT_EQ(fields[129], "S");  // FRiCo
    EXPECT_EQ(fields[151], "N");  // FCalo
    EXPECT_EQ(fields[91], "N");   // FInt, never ticked
    // Index 14 is a position with no box and stays empty.
    EXPECT_EQ(fields[14], "");    // a position of no box
    const QByteArray bytes = readFile(file());
    EXPECT_TRUE(bytes.endsWith("\"12,75\"\r\n"));
    EXPECT_EQ(bytes.count('\n'), 1);
    // The code "o'" holds an apostrophe and still finds the row stored as 'O''', Con apostrofo.
    EXPECT_EQ(form->descriptionOf("FCrl")->text(), "Con apostrofo");

    // Closed and opened again, the boxes show the same.
    form.reset();
    // A new form reads the saved file, so the ticks and values must survive the round trip.
    auto again = env.open<FrmDatiDitta>();
    EXPECT_TRUE(again->checkBox("FRiCo")->isChecked());
    EXPECT_EQ(again->box("FPcb")->text(), "800");
    EXPECT_EQ(again->box("FCon")->text(), "T");
}

TEST_F(FrmDatiDittaTest, AValueThatCannotBeKeptIsRefusedAndNothingIsWritten) {
    auto form = env.open<FrmDatiDitta>();
    const QByteArray before = readFile(file());
    for (const auto& [box, text] : std::initializer_list<std::pair<const char*, QString>>{
             {"FSpb", "1,2,3"}, {"FRag", "Alfa \"Beta\""}, {"FAsp", "\""}}) {
        form->box(box)->setText(text);
        // Cleared before each attempt, so only this attempt's message is counted.
        env.messages.clear();
        form->Aggiorna();
        EXPECT_EQ(env.messages.texts(), QStringList{"Controllare la validita' dei dati inseriti"})
            << box;
        // On a refusal ErrOp stays at 1, so the caller can tell the update failed.
        EXPECT_EQ(framework::corvaneM().ErrOp, 1);
        EXPECT_EQ(form->box(box)->text(), text);  // kept for the user to mend
        EXPECT_EQ(readFile(file()), before) << box;
        // Emptied so the next case is refused only for its own value.
        form->box(box)->clear();
    }
}

TEST_F(FrmDatiDittaTest, AShortFileIsLengthenedAndAMissingDirectoryLeavesNothingToSaveOver) {
    writeFile(file(), "\"Gamma\",\"Via Po\"\r\n");
    {
        auto form = env.open<FrmDatiDitta>();
        EXPECT_EQ(form->box("FDInd")->text(), "Via Po");
        // Opening lengthened the two-field file on disk to a whole record.
        EXPECT_EQ(stored().size(), DittaFieldCount);
    }
    // The working company's directory is gone, or none was chosen yet: a
    // warning, and the window closes with nothing written.
    const struct {
        fs::path company;
        QString said;  // what the warning starts with
    } cases[] = {
        {env.area.root() / "Sparita", "Errore # 76"},
        {fs::path(), framework::texts::NessunaDitta},
    };
    for (const auto& c : cases) {
        // A company folder that does not exist, or an empty path for no company chosen.
        framework::corvaneM().DirDitta = c.company;
        env.messages.clear();
        auto form = env.open<FrmDatiDitta>();
        ASSERT_EQ(env.messages.texts().size(), 1);
        EXPECT_TRUE(env.messages.texts().front().startsWith(c.said))
            << env.messages.texts().front().toStdString();
        EXPECT_TRUE(form->isUnloaded());
    }
    // Neither the missing folder nor a Ditta.dat in the process's current directory appeared.
    EXPECT_FALSE(fs::exists(env.area.root() / "Sparita"));
    EXPECT_FALSE(fs::exists("Ditta.dat"));
}

TEST_F(FrmDatiDittaTest, AFileThatNeverReadsWholeIsReportedDamagedAndLeftAsItWas) {
    // An open quote, and a line break inside quotes: the form writes neither.
    for (const QByteArray& bytes :
         {QByteArray("\"Gamma\",\"Via Po\r\n"), QByteArray("\"Gamma\",\"Via\r\nPo\",\"x\"\r\n")}) {
        writeFile(file(), bytes);
        for (int opening = 0; opening < 2; ++opening) {
            env.messages.clear();
            auto form = env.open<FrmDatiDitta>();
            ASSERT_EQ(env.messages.texts().size(), 1);
            EXPECT_TRUE(env.messages.texts().front().contains("danneggiato"))
                << env.messages.texts().front().toStdString();
            EXPECT_TRUE(form->isUnloaded());
            // The form shows one message naming the file damaged and closes; the bytes are the
            // same after both openings.
            EXPECT_EQ(readFile(file()), bytes) << "opening " << opening;
        }
    }
}

TEST_F(FrmDatiDittaTest, CodeDescriptionsFollowTheTypedCode) {
    auto form = env.open<FrmDatiDitta>();
    QLineEdit* code = form->box("FCfa");
    QLineEdit* description = form->descriptionOf("FCfa");
    code->setText(QStringLiteral("a"));
    // "a" finds 'A' (Apertura) without regard to case, and "ab" finds 'AB'.
    EXPECT_EQ(description->text(), "Apertura");
    code->setText(QStringLiteral("ab"));
    EXPECT_EQ(description->text(), "Giroconto");
    code->setText(QStringLiteral("SC"));  // a code of the warehouse type
    // SC exists only with Tipo CA, so this box, which looks up type CC, shows nothing.
    EXPECT_EQ(description->text(), "");

    QLineEdit* account = form->box("FSisa");
    account->setText(QStringLiteral("12"));
    // Two rows have code 12, and the first one, Banca, is the one shown.
    EXPECT_EQ(form->descriptionOf("FSisa")->text(), "Banca");
    account->setText(QStringLiteral("13"));
    EXPECT_EQ(form->descriptionOf("FSisa")->text(), "");

    // A description changed meanwhile shows when a box that looks up again is left.
    {
        // Each database handle is scoped, so it is closed before the form looks up the code again.
        data::Database db(env.area.company() / "FileCorvane.mdb");
        db.exec(QStringLiteral(
            "UPDATE Sottoconti SET Descrizione = 'Cassa contanti' WHERE Codice = 7"));
    }
    for (const char* box : {"FSba", "FScas"}) form->box(box)->setText(QStringLiteral("7"));
    {
        data::Database db(env.area.company() / "FileCorvane.mdb");
        db.exec(
            QStringLiteral("UPDATE Sottoconti SET Descrizione = 'Cassa nuova' WHERE Codice = 7"));
    }
    for (const char* box : {"FSba", "FScas"}) {
        QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(form->box(box), &left);
    }
    // FSba looks up again when it loses focus and shows the newer text; FScas keeps what it found
    // when its text was set.
    EXPECT_EQ(form->descriptionOf("FSba")->text(), "Cassa nuova");
    EXPECT_EQ(form->descriptionOf("FScas")->text(), "Cassa contanti");
}

// Closing or destroying the window while a code box has the focus runs no
// rule of the box on a window whose data are gone.
TEST_F(FrmDatiDittaTest, EndedWithTheFocusInACodeBox) {
    for (const bool destroyed : {false, true}) {
        auto form = env.open<FrmDatiDitta>();
        // The window must be active for setFocus to take effect, and processEvents lets the focus
        // arrive before it is checked.
        QApplication::setActiveWindow(form.get());
        QLineEdit* code = form->box("FCfa");
        code->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(code->hasFocus());
        code->setText(QStringLiteral("ab"));
        if (destroyed) {
            form.reset();
        } else {
            form->close();
            QApplication::processEvents();
            // After close the box keeps its text, and the focus leaving it raises no message.
            EXPECT_EQ(code->text(), "ab");
        }
        EXPECT_TRUE(env.messages.empty()) << destroyed;
    }
}

TEST_F(FrmDatiDittaTest, ASelectionButtonPutsTheChosenSubAccountIntoItsBox) {
    auto form = env.open<FrmDatiDitta>();
    form->box("FSim")->setText(QStringLiteral("7"));
    {
        // Cancelled: nothing changes.
        platform::DialogScript script([](QDialog& dialog) {
            // The script runs on the selection dialog the click opens; pressing Annulla must leave
            // the box unchanged, and count() shows it opened once.
            dynamic_cast<framework::FrmSelez&>(dialog).BAnnulla->click();
            return 0;
        });
        form->picker("SSCommand17")->click();
        EXPECT_EQ(script.count(), 1);
    }
    EXPECT_EQ(form->box("FSim")->text(), "7");

    // The list is by description: Banca, Banca bis, Cassa, Lungo, Zero.
    platform::DialogScript script([](QDialog& dialog) {
        auto& d = dynamic_cast<framework::FrmSelez&>(dialog);
        // Row 3 of the list sorted by description is Lungo, so its 15-digit code goes into the box
        // whole.
        d.Griglia->setCurrentIndex(d.model()->index(3, 0));
        d.BConferma->click();
        return 0;
    });
    form->picker("SSCommand17")->click();
    EXPECT_EQ(form->box("FSim")->text(), "123456789012345");
    EXPECT_EQ(form->descriptionOf("FSim")->text(), "Lungo");
}

}  // namespace
