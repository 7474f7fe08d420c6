// The daily-hours computation window: the processing month in its boxes, the
// checks with their messages, a run that writes the month and closes the
// window, and a month without order hours.

#include "dailyhours/frmcalcored.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/forms/formtestenvironment.h"
#include "dailyhours/dailyhourscomputation.h"
#include "data/database.h"
#include "framework/corvanem.h"

using dailyhours::FrmCalcOreD;

namespace {

class CalcoloOreDipendenti : public ::testing::Test {
protected:
    // env is declared before db_, so it is built first and can make the company database used
    // here.
    CalcoloOreDipendenti() : db_(env.makeCompanyDatabase()) {}

    // Stores order hours in OreLavoro, which the computation reads. Year 24, order 345 and
    // progressive 0 are fixed.
    void addHours(int employee, const QString& day, const QString& ora1, const QString& min1) {
        db_.exec(QStringLiteral("INSERT INTO OreLavoro (Dipend, Data, Anno, Ordine, Progressivo, "
                                "Ora1, Min1) VALUES (?, ?, 24, 345, 0, ?, ?)"),
                 {employee, day, ora1, min1});
    }
    // Reads employee's type 1 row as "Ora1/Min1 Ora3/Min3". A missing row gives an empty string.
    QString day(int employee, const QString& date) {
        return db_
            .scalar(QStringLiteral("SELECT Ora1 || '/' || Min1 || ' ' || Ora3 || '/' || Min3 "
                                   "FROM OreDip WHERE Dipend = ? AND Data = ? AND Tipo = 1"),
                    {employee, date})
            .toString();
    }
    // The form counts as open only while it is both visible and not unloaded.
    static bool isOpen(const FrmCalcOreD& form) { return form.isVisible() && !form.isUnloaded(); }

    testing_support::FormTestEnvironment env;
    data::Database db_;
};

TEST_F(CalcoloOreDipendenti, ChecksTheBoxesThenComputesTheMonthAndCloses) {
    addHours(7, "2024-03-05", "9", "30");
    addHours(7, "2024-02-05", "9", "30");  // another month
    auto form = env.open<FrmCalcOreD>();
    EXPECT_EQ(form->windowTitle(), "Calcolo ore dipendenti da dorvi lavoro");
    EXPECT_EQ(framework::corvaneM().ProcCorrente, "Calcolo ore");
    EXPECT_TRUE(form->Nocnt);
    EXPECT_EQ(form->Label1->text(), "Del mese");
    EXPECT_EQ(form->SSEsegui->text(), "Esegui");
    EXPECT_EQ(form->SSAnnulla->text(), "Annulla");
    // Processing date 15 March 2024.
    EXPECT_EQ(form->FAnn->text(), "2024");
    EXPECT_EQ(form->FMes->text(), "3");
    testing_support::FormTestEnvironment::saveScreenshot(*form, "frmcalcored.png");

    struct Case {
        const char* year;
        const char* month;
        const char* message;
    };
    // Each case fails a different check with one untitled exclamation message, and the window
    // stays open so the next case can retype the boxes.
    for (const Case& c : {Case{"", "", "Inserire l'anno"}, Case{"2024", "", "Inserire il mese"},
                          Case{"/", "3", "Anno errato"}, Case{"2024", "13", "Mese errato"}}) {
        env.messages.clear();
        form->FAnn->setText(c.year);
        form->FMes->setText(c.month);
        form->SSEsegui->click();
        ASSERT_EQ(env.messages.all().size(), 1u) << c.year << " " << c.month;
        EXPECT_EQ(env.messages.last().text, c.message);
        EXPECT_EQ(env.messages.last().title, "");
        EXPECT_EQ(env.messages.last().icon, platform::Icon::Exclamation);
        EXPECT_TRUE(isOpen(*form));
    }
    // None of the refused clicks ran the computation or wrote a row.
    EXPECT_FALSE(form->computationRan());
    EXPECT_EQ(db_.scalar("SELECT count(*) FROM OreDip").toInt(), 0);

    env.messages.clear();
    form->FAnn->setText("2024");
    // A trailing slash in the month is accepted, as by checkMonthRequest. Only the March order
    // hours are computed and February's are left out.
    form->FMes->setText("3/");
    form->SSEsegui->click();
    EXPECT_TRUE(env.messages.empty());
    EXPECT_FALSE(isOpen(*form));
    // 9.30 on the default 8-hour contract gives 8/0 in the first pair and the 1/30 excess in
    // Ora3/Min3.
    EXPECT_EQ(day(7, "2024-03-05"), "8/0 1/30");
    EXPECT_EQ(db_.scalar("SELECT count(*) FROM OreDip").toInt(), 1);
}

TEST_F(CalcoloOreDipendenti, AMonthTypedBeyondItsLengthOrBeyond32BitsIsRefused) {
    auto form = env.open<FrmCalcOreD>();
    form->FMes->clear();
    form->FMes->setFocus();
    // Eleven typed digits leave "99" in the box, and 99 is still refused as a month.
    env.type(*form, "99999999999");
    EXPECT_EQ(form->FMes->text(), "99");
    form->SSEsegui->click();
    ASSERT_EQ(env.messages.all().size(), 1u);
    EXPECT_EQ(env.messages.last().text, "Mese errato");
    EXPECT_TRUE(isOpen(*form));

    // The checks themselves, for texts that reach them some other way.
    for (auto [year, month, message] : {std::tuple{"99999999999", "3", "Anno errato"},
                                        std::tuple{"4294967296", "3", "Anno errato"},
                                        std::tuple{"2024", "99999999999", "Mese errato"},
                                        std::tuple{"2024", "4294967299", "Mese errato"}}) {
        const dailyhours::MonthRequest r = dailyhours::checkMonthRequest(year, month);
        EXPECT_FALSE(r.ok) << year << " " << month;
        EXPECT_EQ(r.message, message) << year << " " << month;
    }
    EXPECT_EQ(db_.scalar("SELECT count(*) FROM OreDip").toInt(), 0);
}

TEST_F(CalcoloOreDipendenti, AMonthWithoutOrderHoursIsSaidAndTheWindowCloses) {
    auto form = env.open<FrmCalcOreD>();
    // No order hours are stored for April 2024, so the run reports NoData under the "Calcolo ore"
    // title and still closes the window.
    form->FMes->setText("4");
    form->SSEsegui->click();
    ASSERT_EQ(env.messages.all().size(), 1u);
    EXPECT_EQ(env.messages.last().text, "Non ci sono dati da elaborare");
    EXPECT_EQ(env.messages.last().title, "Calcolo ore");
    EXPECT_EQ(form->lastComputation().status, dailyhours::MonthResult::Status::NoData);
    EXPECT_FALSE(isOpen(*form));

    // Annulla closes without computing.
    auto again = env.open<FrmCalcOreD>();
    // A fresh window, opened after the first closed, closes on Annulla without running the
    // computation.
    again->SSAnnulla->click();
    EXPECT_FALSE(again->computationRan());
    EXPECT_FALSE(isOpen(*again));
}

}  // namespace

// Enter on the focused "Esegui" runs it, as a click does.
TEST_F(CalcoloOreDipendenti, EnterOnTheFocusedButtonPressesIt) {
    addHours(7, "2024-03-05", "9", "30");
    auto form = env.open<FrmCalcOreD>();
    form->SSEsegui->setFocus();
    // Return is sent to the button itself, so the form must treat Enter on a focused button as a
    // click on it.
    QTest::keyClick(form->SSEsegui, Qt::Key_Return);
    EXPECT_TRUE(env.messages.empty()) << env.messages.texts().join('|').toStdString();
    EXPECT_FALSE(isOpen(*form));
    EXPECT_EQ(day(7, "2024-03-05"), "8/0 1/30");
}
