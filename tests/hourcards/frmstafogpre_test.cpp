/*
 * Tests the attendance-sheet print window. checkSheetBoxes validates and fills its four boxes
 * against the processing date, and sheetRequest turns them into numbers. Clicking SSEsegui runs
 * both before printing through the test printer. The window's registration, menu entry, opening
 * state and the state of its boxes after each run are checked too.
 */
#include "hourcards/frmstafogpre.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "framework/catalogue.h"
#include "framework/corvanem.h"
#include "framework/formregistry.h"
#include "hourcards/forms.h"
#include "platform/printer.h"
#include "sheetfixture.h"

namespace {

using hourcards::FrmStaFogPre;
using hourcards::SheetBoxes;
using hourcards::SheetOutcome;

// Empty boxes get defaults as the checks go: first employee 0, last 99999, then year and month
// from the processing date, here 2024 and 3. A failing check stops the filling, so with 10 to 9
// the year and month stay empty, and with year 0 the month does. Year and month are judged by
// their leading number: "3/" passes and "12/5" is year 12, while 13, 0 and 00 fail as months.
TEST(SheetChecksTest, DefaultsWrittenAndTheFirstFailingCheck) {
    const QDate elab(2024, 3, 15);
    struct Case {
        SheetBoxes typed;
        SheetBoxes after;
        const char* message;  // nullptr: the selection is good
    };
    const Case cases[] = {
        {{"", "", "", ""}, {"0", "99999", "2024", "3"}, nullptr},
        {{"10", "9", "", ""}, {"10", "9", "", ""}, "Intervallo tra numeri errato"},
        {{"9", "10", "2023", "12"}, {"9", "10", "2023", "12"}, nullptr},
        {{"7", "7", "2024", "01"}, {"7", "7", "2024", "01"}, nullptr},
        {{"", "", "0", ""}, {"0", "99999", "0", ""}, "Anno errato"},
        {{"1", "2", "/", "3"}, {"1", "2", "/", "3"}, "Anno errato"},
        {{"1", "2", "2024", "13"}, {"1", "2", "2024", "13"}, "Mese errato"},
        {{"1", "2", "2024", "0"}, {"1", "2", "2024", "0"}, "Mese errato"},
        {{"1", "2", "2024", "00"}, {"1", "2", "2024", "00"}, "Mese errato"},
        {{"1", "2", "2024", "3/"}, {"1", "2", "2024", "3/"}, nullptr},  // leading number 3
        {{"1", "", "12/5", ""}, {"1", "99999", "12/5", "3"}, nullptr},
    };
    for (const Case& c : cases) {
        SheetBoxes boxes = c.typed;
        const auto message = hourcards::checkSheetBoxes(boxes, elab);
        EXPECT_EQ(message.value_or("OK"), c.message ? c.message : "OK")
            << c.typed.firstEmployee.toStdString() << "|" << c.typed.year.toStdString() << "|"
            << c.typed.month.toStdString();
        EXPECT_EQ(boxes.firstEmployee, c.after.firstEmployee);
        EXPECT_EQ(boxes.lastEmployee, c.after.lastEmployee);
        EXPECT_EQ(boxes.year, c.after.year);
        EXPECT_EQ(boxes.month, c.after.month);
    }
    // Each box's leading number is taken, so the month "3/" becomes 3 and the company file name is
    // carried alongside.
    const auto request = hourcards::sheetRequest({"9", "10", "2024", "3/"}, "Ditta.dat");
    EXPECT_EQ(request.firstEmployee, 9);
    EXPECT_EQ(request.lastEmployee, 10);
    EXPECT_EQ(request.year, 2024);
    EXPECT_EQ(request.month, 3);
}

class FrmStaFogPreTest : public ::testing::Test {
protected:
    hourcards_testing::SheetFixture f;
};

// Opening sets the current procedure and disables the insert and forward menus. It shows the
// fixture's processing year and month with empty employee boxes and selects the vertical layout.
TEST_F(FrmStaFogPreTest, TheWindowIsAPrintWindowReachableFromItsMenu) {
    framework::FormRegistry registry;
    hourcards::registerForms(registry);
    EXPECT_TRUE(registry.hasForm("frmstafogpre"));
    const framework::Procedure* entry = framework::procedureForMenu("mnuStlib");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->form, "frmstafogpre");
    EXPECT_EQ(entry->caption, "Stampa fogli presenze");
    EXPECT_EQ(entry->procedure, "Stampa presenze");
    EXPECT_TRUE(entry->nocnt);

    auto form = f.env.open<FrmStaFogPre>();
    EXPECT_EQ(framework::corvaneM().ProcCorrente, "Stampa presenze");
    EXPECT_EQ(form->windowTitle(), "Stampa fogli presenze");
    EXPECT_FALSE(f.env.surface.menuEnabled("mnuIns"));
    EXPECT_FALSE(f.env.surface.menuEnabled("mnuAva"));
    EXPECT_TRUE(f.env.messages.empty());  // an empty OreDip asks nothing
    EXPECT_EQ(form->FDip1->text(), "");
    EXPECT_EQ(form->FDip2->text(), "");
    EXPECT_EQ(form->FAnn->text(), "2024");
    EXPECT_EQ(form->FMes->text(), "3");
    EXPECT_TRUE(form->FVer->isChecked());
    EXPECT_EQ(form->FDip1->maxLength(), 5);
    EXPECT_EQ(form->FAnn->maxLength(), 4);
    EXPECT_EQ(form->FMes->maxLength(), 2);
    EXPECT_EQ(form->fileDitta(), f.env.area.company() / "Ditta.dat");
    ASSERT_TRUE(testing_support::FormTestEnvironment::saveScreenshot(*form, "frmstafogpre.png"));
}

// Employees 1 and 2 each get a page, so the vertical run with empty boxes prints two pages.
// Afterwards the employee boxes are emptied again, while year, month and the chosen layout stay.
TEST_F(FrmStaFogPreTest, EseguiChecksPrintsTheChosenLayoutAndRestsTheBoxes) {
    f.employee(1, "Rossi", "Mario", 10);
    f.employee(2, "Bianchi", "Anna", 5);
    f.hours(1, {QDate(2024, 3, 4), {"8", "0"}});
    auto form = f.env.open<FrmStaFogPre>();

    // A failed check keeps the defaults written before it.
    form->FAnn->setText("0");
    form->SSEsegui->click();
    EXPECT_EQ(f.env.messages.texts(), QStringList({"Anno errato"}));
    EXPECT_EQ(f.env.messages.last().title, "Stampa presenze");
    EXPECT_EQ(form->FDip1->text(), "0");
    EXPECT_EQ(form->FDip2->text(), "99999");
    EXPECT_TRUE(platform::printer().documents().empty());

    // Both boxes empty: every employee, vertical sheet, one page each.
    f.env.messages.clear();
    form->FDip1->clear();
    form->FDip2->clear();
    form->FAnn->setText("2024");
    form->SSEsegui->click();
    EXPECT_EQ(form->lastOutcome(), SheetOutcome::Printed);
    EXPECT_TRUE(f.env.messages.empty());
    EXPECT_EQ(f.document().pages.size(), 2u);
    EXPECT_EQ(form->FDip1->text(), "");
    EXPECT_EQ(form->FAnn->text(), "2024");
    EXPECT_EQ(form->FMes->text(), "3");
    EXPECT_EQ(form->Pag, 1);  // the page count is the printout's own

    // The horizontal sheet stays chosen after its run.
    form->FOri->setChecked(true);
    form->FDip1->setText("1");
    form->FDip2->setText("2");
    form->SSEsegui->click();
    EXPECT_EQ(form->lastOutcome(), SheetOutcome::Printed);
    EXPECT_EQ(f.env.messages.texts(), QStringList({"Stampa inviata correttamente"}));
    EXPECT_TRUE(form->FOri->isChecked());
    EXPECT_EQ(form->FDip2->text(), "");
}

}  // namespace
