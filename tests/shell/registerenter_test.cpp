// Enter in the three registers, as a user presses it: typed into a box of the
// selection bar it runs "OK" (the order-hours register sets no default button
// on its bar: there "OK" is clicked) and the list takes the focus; on the
// list it runs "Richiamo riga" and the edit frame shows the list's current row.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>

#include "common/forms/formtestenvironment.h"
#include "dailyhours/frmoredip.h"
#include "data/database.h"
#include "framework/formarchivio.h"
#include "recording/frmmovimenti.h"
#include "recording/frmorelav.h"

namespace {

using framework::FormArchivio;

struct EnterCase {
    const char* form;
    std::function<std::unique_ptr<FormArchivio>(testing_support::FormTestEnvironment&)> open;
    // Boxes of the bar and their texts; the first is typed key by key and
    // Enter is pressed in it; the others are filled beforehand.
    std::vector<std::pair<const char*, const char*>> bar;
    const char* confirm;  // the button clicked instead of Enter; empty: Enter
    const char* list;
    int rows;
    int standOn;  // the row made current before Enter; -1: where the selection left it
    Qt::Key enter;
    Qt::KeyboardModifiers modifiers;
    const char* shownBox;  // a box of the edit frame and the text it shows
    const char* shown;
    const char* defaultButton;  // the default button once listed; empty: none checked
};

template <typename Form>
std::unique_ptr<FormArchivio> opened(testing_support::FormTestEnvironment& env) {
    return env.open<Form>();
}

class RegisterEnter : public ::testing::Test {
protected:
    RegisterEnter() : db_(env.makeCompanyDatabase()) {
        db_.exec(QStringLiteral("INSERT INTO Dipendenti (NumOrdine, Cognome, Nome, Ore, Minuti) "
                                "VALUES (12, 'Rossi', 'Mario', 8, 0), (13, 'Bianchi', 'Anna', 8, "
                                "0)"));
        // Movements 1 to 5 of employee 12, 6 to 10 of employee 13.
        for (int p = 1; p <= 10; ++p)
            db_.exec(QStringLiteral("INSERT INTO Movimenti (Progr, Dipendente, Terminale, Data, "
                                    "Causale, Anno, Ordine, Progressivo, Ora, Minuti, Flag) "
                                    "VALUES (?, ?, 1, '2024-03-01', 0, 24, 5, 0, 8, 0, 0)"),
                     {p, p <= 5 ? 12 : 13});
        // Order hours: three rows of employee 12 in March 2024, others elsewhere.
        const char* hours[][4] = {{"12", "2024-03-01", "125", "8"},
                                  {"12", "2024-03-04", "125", "7"},
                                  {"12", "2024-03-05", "126", "N "},
                                  {"13", "2024-03-01", "125", "4"},
                                  {"12", "2024-04-02", "125", "2"}};
        for (const auto& h : hours)
            db_.exec(QStringLiteral("INSERT INTO OreLavoro (Dipend, Data, Anno, Ordine, "
                                    "Progressivo, Ora1, Min1) VALUES (?, ?, 24, ?, 0, ?, '0')"),
                     {QString::fromLatin1(h[0]).toInt(), QString::fromLatin1(h[1]),
                      QString::fromLatin1(h[2]).toInt(), QString::fromLatin1(h[3])});
        // Daily hours: two days of employee 12 in March 2024, others elsewhere.
        const char* days[][2] = {
            {"12", "2024-03-04"}, {"12", "2024-03-05"}, {"13", "2024-03-04"}, {"12", "2024-04-01"}};
        for (const auto& d : days)
            db_.exec(QStringLiteral("INSERT INTO OreDip (Dipend, Data, Tipo, Ora1, Min1, Ora2, "
                                    "Min2, Ora3, Min3, Ora4, Min4, Ora5, Min5) VALUES (?, ?, 1, "
                                    "'8', '0', '0', '0', '0', '0', '0', '0', '0', '0')"),
                     {QString::fromLatin1(d[0]).toInt(), QString::fromLatin1(d[1])});
    }

    testing_support::FormTestEnvironment env;
    data::Database db_;
};

TEST_F(RegisterEnter, EnterListsTheSelectionThenRecallsTheListsRow) {
    const EnterCase cases[] = {
        // The movement year the window proposes is cleared; the list stands
        // on its last row, and the keypad's Enter recalls it.
        {.form = "frmmovimenti",
         .open = opened<recording::FrmMovimenti>,
         .bar = {{"FSDipen", "12"}, {"FSAnno", ""}},
         .confirm = "",
         .list = "DBPres",
         .rows = 5,
         .standOn = -1,
         .enter = Qt::Key_Enter,
         .modifiers = Qt::KeypadModifier,
         .shownBox = "FProgr",
         .shown = "5",
         .defaultButton = "SSRich"},
        {.form = "frmorelav",
         .open = opened<recording::FrmOreLav>,
         .bar = {{"FSCod", "12"}, {"FSAnn", "2024"}, {"FSMes", "3"}},
         .confirm = "SSConSel",
         .list = "DBMov",
         .rows = 3,
         .standOn = -1,
         .enter = Qt::Key_Return,
         .modifiers = Qt::NoModifier,
         .shownBox = "FDat",
         .shown = "05/03/2024",
         .defaultButton = "SSRich"},
        {.form = "frmoredip",
         .open = opened<dailyhours::FrmOreDip>,
         .bar = {{"FSCod", "12"}, {"FSAnn", "2024"}, {"FSMes", "3"}},
         .confirm = "",
         .list = "DBMov",
         .rows = 2,
         .standOn = 0,
         .enter = Qt::Key_Return,
         .modifiers = Qt::NoModifier,
         .shownBox = "FDat",
         .shown = "04/03/2024",
         .defaultButton = ""},
    };
    for (const EnterCase& c : cases) {
        SCOPED_TRACE(c.form);
        std::unique_ptr<FormArchivio> form = c.open(env);
        auto box = [&](const char* name) {
            return form->findChild<QLineEdit*>(QString::fromLatin1(name));
        };
        for (size_t i = 1; i < c.bar.size(); ++i) {
            ASSERT_NE(box(c.bar[i].first), nullptr) << c.bar[i].first;
            box(c.bar[i].first)->setText(QString::fromLatin1(c.bar[i].second));
        }
        QLineEdit* typed = box(c.bar.front().first);
        ASSERT_NE(typed, nullptr);
        typed->setFocus();
        QTest::keyClicks(typed, QString::fromLatin1(c.bar.front().second));
        if (*c.confirm) {
            auto* ok = form->findChild<QPushButton*>(QString::fromLatin1(c.confirm));
            ASSERT_NE(ok, nullptr);
            ok->click();
        } else {
            QTest::keyClick(typed, Qt::Key_Return);
        }

        auto* list = form->findChild<QTableView*>(QString::fromLatin1(c.list));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isVisible());
        EXPECT_EQ(list->model()->rowCount(), c.rows);
        ASSERT_EQ(form->focusWidget(), list);
        if (*c.defaultButton) {
            auto* b = form->findChild<QPushButton*>(QString::fromLatin1(c.defaultButton));
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(b->isDefault());
        }
        if (c.standOn >= 0) list->setCurrentIndex(list->model()->index(c.standOn, 0));
        QTest::keyClick(list, c.enter, c.modifiers);
        auto* edit = form->findChild<QWidget*>(QStringLiteral("GesRiga"));
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isVisible());
        ASSERT_NE(box(c.shownBox), nullptr);
        EXPECT_EQ(box(c.shownBox)->text(), QString::fromLatin1(c.shown));
    }
}

}  // namespace
