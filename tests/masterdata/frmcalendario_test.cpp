#include "masterdata/frmcalendario.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

#include "common/forms/formtestenvironment.h"
#include "data/database.h"

namespace {

using masterdata::FrmCalendario;

class FrmCalendarioTest : public ::testing::Test {
protected:
    testing_support::FormTestEnvironment env;

    static void show(FrmCalendario& form, int month, int year) {
        form.Combo2->setCurrentText(QString::number(year));
        form.Combo1->setCurrentIndex(month - 1);
    }
    static QString cells(FrmCalendario& form, int from, int to) {
        QStringList texts;
        for (int k = from; k <= to; ++k) texts << form.Label2[size_t(k)]->text();
        return texts.join(',');
    }
};

TEST_F(FrmCalendarioTest, DaysSwitchBetweenWorkingDayAndHoliday) {
    const auto db = env.makeCompanyDatabase();
    data::Database company(db);
    company.exec("INSERT INTO Calendario (Data) VALUES ('2003-02-14')");
    auto form = env.open<FrmCalendario>();

    // It opens on today's month, whose year is in the list.
    const QDate today = QDate::currentDate();
    EXPECT_EQ(form->firstDay(), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(form->Combo2->currentText(), QString::number(today.year()));
    EXPECT_TRUE(env.messages.texts().isEmpty());  // an empty calendar brings no warning

    // February 2004 starts on Sunday, in the first cell, and has 29 days.
    show(*form, 2, 2004);
    EXPECT_EQ(cells(*form, 0, 1), "1,2");
    EXPECT_EQ(cells(*form, 27, 30), "28,29,,");
    for (int k = 0; k < 42; ++k) EXPECT_FALSE(form->isRed(k)) << k;

    // A double click makes the 29th a holiday, another one a working day again.
    form->Label2_DblClick(28);
    EXPECT_TRUE(form->isRed(28));
    EXPECT_EQ(company.scalar("SELECT count(*) FROM Calendario WHERE Data = '2004-02-29'").toInt(),
              1);
    form->Label2_DblClick(28);
    EXPECT_FALSE(form->isRed(28));
    EXPECT_EQ(company.scalar("SELECT count(*) FROM Calendario WHERE Data = '2004-02-29'").toInt(),
              0);
    form->Label2_DblClick(35);  // an empty cell
    EXPECT_EQ(company.scalar("SELECT count(*) FROM Calendario").toInt(), 1);

    // February 2003 starts on Saturday and shows its stored holiday; a day made
    // a holiday is red whenever its month is drawn again.
    form->Label2_DblClick(3);  // 4 February 2004
    show(*form, 2, 2003);
    EXPECT_EQ(cells(*form, 5, 7), ",1,2");
    EXPECT_EQ(cells(*form, 32, 34), "27,28,");
    EXPECT_TRUE(form->isRed(6 + 13));
    show(*form, 2, 2004);
    EXPECT_TRUE(form->isRed(3));
    EXPECT_FALSE(form->isRed(28));
    EXPECT_EQ(env.surface.panelText(1), "Calendario");

    testing_support::FormTestEnvironment::saveScreenshot(*form, "frmcalendario.png");
}

}  // namespace
