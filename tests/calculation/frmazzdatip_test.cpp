// The purge window: locked at every opening behind the password panel, the
// checks of "Esegui" in their order, and the purge of one employee in single
// mode, after which the window closes.

#include "calculation/frmazzdatip.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "calculation/pannellopassword.h"
#include "common/forms/formtestenvironment.h"
#include "data/database.h"
#include "framework/password.h"
#include "framework/paths.h"

using calculation::FrmAzzDatip;

namespace {

class FrmAzzDatipTest : public ::testing::Test {
protected:
    // Stores "segreta" as the password in the settings database and adds employees 3, 7 and 12.
    // Employees 3 and 7 each get one movement on 4 March and one on 20 March 2024, four in all
    // with Progr 1 to 4.
    FrmAzzDatipTest() : company_(env.makeCompanyDatabase()) {
        data::Database settings(framework::settingsDatabase());
        framework::setPassword(settings, QStringLiteral("segreta"));
        company_.exec(
            QStringLiteral("INSERT INTO Dipendenti (NumOrdine, Cognome) VALUES (3, 'A'), "
                           "(7, 'B'), (12, 'C')"));
        int progr = 0;
        for (int employee : {3, 7})
            for (const char* day : {"2024-03-04", "2024-03-20"})
                company_.exec(QStringLiteral("INSERT INTO Movimenti (Progr, Dipendente, Data, "
                                             "Causale, Anno, Ordine, Progressivo, Ora, Minuti) "
                                             "VALUES (?, ?, ?, 0, 24, 1, 0, 8, 0)"),
                              {++progr, employee, QString::fromLatin1(day)});
    }
    // Opens the form and unlocks it as a user does, by typing the password into the panel and
    // clicking its confirm button.
    std::unique_ptr<FrmAzzDatip> openUnlocked() {
        auto form = env.open<FrmAzzDatip>();
        form->Frame1->Passwd->setText(QStringLiteral("segreta"));
        form->Frame1->SSCommand2->click();
        return form;
    }
    int movements(int employee) {
        return company_
            .scalar(QStringLiteral("SELECT count(*) FROM Movimenti WHERE Dipendente = ?"),
                    {employee})
            .toInt();
    }
    testing_support::FormTestEnvironment env;
    data::Database company_;
};

}  // namespace

TEST_F(FrmAzzDatipTest, NothingUnderThePanelIsReachedByKeysBeforeThePassword) {
    auto form = env.open<FrmAzzDatip>();
    // The first page is the one under the password panel; no widget reached by Tab may lie inside
    // it.
    QWidget* page = form->Pagina.front();
    // From the panel: Tab, a range of employees and of days, Tab on to
    // "Esegui" and Space, as a user would try without the password.
    QList<QWidget*> reached;
    auto tab = [&] {
        env.press(*form, Qt::Key_Tab);
        reached << form->focusWidget();
    };
    for (int i = 0; i < 5; ++i) tab();
    for (const char* text : {"1", "99999", "01/01/2024", "31/12/2024"}) {
        env.type(*form, QString::fromLatin1(text));
        tab();
    }
    // Tabs at most ten more times looking for SSEsegui; if it is never focused, Space lands
    // elsewhere and the checks below still hold.
    for (int i = 0; i < 10 && form->focusWidget() != form->SSEsegui; ++i) tab();
    env.press(*form, Qt::Key_Space);

    for (QWidget* w : reached) EXPECT_FALSE(page->isAncestorOf(w)) << w->objectName().toStdString();
    EXPECT_FALSE(form->Dipendenti->FDip1->isEnabled());
    EXPECT_FALSE(form->SSEsegui->isEnabled());
    EXPECT_EQ(movements(3) + movements(7), 4) << "nothing purged";
    // No message either: any check of Esegui would have shown one, so Esegui never ran.
    EXPECT_TRUE(env.messages.empty());

    // With the password the page is reached and runs.
    auto open = openUnlocked();
    EXPECT_TRUE(open->SSEsegui->isEnabled());
    EXPECT_TRUE(open->Dipendenti->FDip1->isEnabled());
    // After unlocking, focus goes to the single-mode check of the employee frame.
    EXPECT_EQ(open->focusWidget(), open->Dipendenti->FDipS);
}

TEST_F(FrmAzzDatipTest, LockedAtEveryOpening) {
    auto wrong = env.open<FrmAzzDatip>();
    EXPECT_TRUE(wrong->Frame1->isVisibleTo(wrong.get()));
    env.saveScreenshot(*wrong, "frmazzdatip_locked.png");
    // The password in capitals is refused, so the comparison is case-sensitive; a wrong password
    // unloads the form without any message.
    wrong->Frame1->Passwd->setText(QStringLiteral("SEGRETA"));
    wrong->Frame1->SSCommand2->click();
    EXPECT_TRUE(wrong->isUnloaded());
    EXPECT_TRUE(env.messages.empty());

    auto form = openUnlocked();
    // The panel hides once the right password is given.
    EXPECT_FALSE(form->Frame1->isVisibleTo(form.get()));
    EXPECT_FALSE(form->isUnloaded());
    // The employee frame opens in range mode, as its caption shows.
    EXPECT_EQ(form->Dipendenti->caption->text(), "Da dipend. a dipend.");
}

TEST_F(FrmAzzDatipTest, ChecksOfEseguiInTheirOrder) {
    auto form = openUnlocked();
    env.saveScreenshot(*form, "frmazzdatip.png");
    struct Case {
        bool single;
        const char *first, *last, *from, *to, *message;
    };
    // Cases follow the order of the checks: no selection, missing first employee, missing last,
    // reversed range, a non-numeric or out-of-range number, missing dates, an invalid date,
    // reversed dates, and last a valid range (20 to 30) with no movements. Each row fills in what
    // the earlier checks need, so only its own check fails.
    const std::vector<Case> cases = {
        {false, "", "", "", "", "Inserire almeno un parametro di selezione"},
        {true, "", "", "", "", "Inserire almeno un parametro di selezione"},
        {false, "", "", "01/03/2024", "31/03/2024", "Inserire il dipendente iniziale"},
        {true, "", "", "01/03/2024", "31/03/2024", "Inserire un dipendente"},
        {false, "1", "", "01/03/2024", "31/03/2024", "Inserire il dipendente finale"},
        {false, "12", "3", "01/03/2024", "31/03/2024", "Intervallo tra dipendenti errato"},
        {false, "A1", "3", "01/03/2024", "31/03/2024",
         "Verificare che i dati siano inseriti correttamente"},
        {false, "9e99", "3", "01/03/2024", "31/03/2024",
         "Verificare che i dati siano inseriti correttamente"},
        {false, "1", "3", "", "31/03/2024", "Inserire la data iniziale"},
        {false, "1", "3", "01/03/2024", "", "Inserire la data finale"},
        {false, "1", "3", "31/02/2024", "31/03/2024",
         "Verificare che i dati siano inseriti correttamente"},
        {false, "1", "3", "31/03/2024", "01/03/2024", "Intervallo tra date errato"},
        {false, "20", "30", "01/03/2024", "31/03/2024", "Non ci sono dati da elaborare"},
    };
    for (const Case& c : cases) {
        form->Dipendenti->FDipS->setChecked(c.single);
        form->Dipendenti->applyMode();
        form->Dipendenti->FDip1->setText(c.first);
        form->Dipendenti->FDip2->setText(c.last);
        form->FDat1->setText(c.from);
        form->FDat2->setText(c.to);
        // Messages are cleared before each click so that exactly one message belongs to this case,
        // and the form must stay loaded after it.
        env.messages.clear();
        form->SSEsegui->click();
        ASSERT_EQ(env.messages.all().size(), 1u) << c.message;
        EXPECT_EQ(env.messages.last().text, c.message);
        EXPECT_EQ(env.messages.last().title, "Azzeramento");
        EXPECT_FALSE(form->isUnloaded()) << c.message;
    }
    // None of the failed checks purged anything: all four movements remain.
    EXPECT_EQ(movements(3) + movements(7), 4);
}

TEST_F(FrmAzzDatipTest, SingleModePurgesOneEmployeeAndCloses) {
    auto form = openUnlocked();
    // FDip2 is filled before the switch to single mode; the purge must use FDip1 alone, so
    // employee 3 keeps both movements.
    form->Dipendenti->FDip2->setText("3");  // left from an earlier range
    form->Dipendenti->FDipS->click();
    form->Dipendenti->FDip1->setText("7");
    form->FDat1->setText("01/03/2024");
    // The range 1 to 10 March covers only the 4th of employee 7's two days.
    form->FDat2->setText("10/03/2024");
    form->SSEsegui->click();
    EXPECT_TRUE(env.messages.empty()) << env.messages.texts().join('|').toStdString();
    EXPECT_TRUE(form->isUnloaded());
    EXPECT_EQ(movements(7), 1);  // the 20th stays
    EXPECT_EQ(movements(3), 2);
}
