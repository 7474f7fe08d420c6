/*
 * Drives the record-selection dialog through the shared values it reads, SelDatabase, SelSql and
 * SelParametri, and checks what it leaves behind. SelRisultato must hold the chosen row's
 * zero-based position in the whole result, or -1 when nothing is chosen, and SelRiga must hold
 * that row's field values. The fixture fills 500 employees, and the default query keeps department
 * A sorted by surname, which gives 250 rows. select() runs the dialog under a DialogScript that
 * plays the user's part, and keyAt checks a position against an independent recordset. The typed
 * scegli call must return the same row and keep the shared values in step with it.
 */
#include "framework/frmselez.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

#include "common/temparea.h"
#include "data/database.h"
#include "data/recordset.h"
#include "framework/corvanem.h"
#include "platform/dialogrunner.h"
#include "platform/messages.h"

namespace fs = std::filesystem;

using framework::corvaneM;
using framework::FrmSelez;
using testing_support::TempArea;

namespace {

// Employees 1..500 whose surnames do not follow their numbers.
class SelectionTest : public ::testing::Test {
protected:
    SelectionTest() {
        // corvaneM is process-wide, so it is reset both on construction and in the destructor.
        // Without that, one test's query or result would leak into the next.
        framework::resetCorvaneM();
        db = area.makeDatabaseFromSql(
            area.company() / "Selezione.mdb",
            "CREATE TABLE Dipendenti (NumOrdine INTEGER PRIMARY KEY, Cognome TEXT, Reparto TEXT);");
        data::Database d(db);
        data::Transaction t(d);
        // Surnames are "Cognome" followed by (n*7919)%1000 padded to three digits. n=1 gives
        // "Cognome 919" and n=2 gives "Cognome 838", so surname order differs from number order.
        // Odd n go to department A, which gives 250 rows for the default query.
        for (int n = 1; n <= 500; ++n)
            d.exec("INSERT INTO Dipendenti VALUES (?, ?, ?)",
                   {n, QString("Cognome %1").arg((n * 7919) % 1000, 3, 10, QChar('0')),
                    n % 2 ? "A" : "B"});
        t.commit();
        corvaneM().SelDatabase = db;
        corvaneM().SelSql =
            "SELECT NumOrdine, Cognome FROM Dipendenti WHERE Reparto = ? ORDER BY Cognome";
        corvaneM().SelParametri = {"A"};
    }
    ~SelectionTest() override { framework::resetCorvaneM(); }

    // Shows the dialog, lets `answer` work it; returns SelRisultato.
    int select(const std::function<void(FrmSelez&)>& answer) {
        // 99 is preset so that a run which never writes SelRisultato shows up as 99 instead of
        // passing by chance.
        corvaneM().SelRisultato = 99;
        platform::DialogScript script([&](QDialog& dialog) {
            answer(dynamic_cast<FrmSelez&>(dialog));
            return 0;
        });
        FrmSelez::showDialog();
        return corvaneM().SelRisultato;
    }
    static void pick(FrmSelez& dialog, int row) {
        // The row is scrolled into view before it becomes current, as a user would reach a row far
        // down the list.
        const QModelIndex index = dialog.model()->index(row, 0);
        dialog.Griglia->scrollTo(index);
        dialog.Griglia->setCurrentIndex(index);
    }
    // The key of a row as the caller's own recordset finds it by position.
    int keyAt(int position) {
        data::Database d(db);
        // Position here counts from zero, as SelRisultato does: position 237 is the 238th row of
        // the query's result.
        data::Recordset rs(d, corvaneM().SelSql, corvaneM().SelParametri);
        rs.moveLast();
        rs.setAbsolutePosition(position);
        return rs.field("NumOrdine").toInt();
    }

    TempArea area;
    fs::path db;
    platform::MessageRecorder messages;
};

// Row 237 lies well past the first rows shown. The returned number must be its place in the whole
// result, and the caller's recordset at that position must hold the same NumOrdine as SelRiga.
TEST_F(SelectionTest, ARowChosenAfterScrollingGivesItsPositionInTheWholeResult) {
    const int chosen = select([](FrmSelez& d) {
        EXPECT_EQ(d.windowTitle(), "Ricerca e selezione");
        EXPECT_EQ(d.model()->rowCount(), 250);
        EXPECT_EQ(d.model()->fieldNames(), QStringList({"NumOrdine", "Cognome"}));
        EXPECT_EQ(d.Griglia->currentIndex().row(), 0);
        pick(d, 237);
        d.BConferma->click();
    });
    EXPECT_EQ(chosen, 237);
    // The caller's recordset, positioned by the number, finds the row shown.
    EXPECT_EQ(keyAt(chosen), corvaneM().SelRiga.value("NumOrdine").toInt());
    EXPECT_EQ(corvaneM().SelRiga.value("Cognome").toString(),
              data::Database(db)
                  .scalar("SELECT Cognome FROM Dipendenti WHERE NumOrdine = ?",
                          {corvaneM().SelRiga.value("NumOrdine")})
                  .toString());
}

TEST_F(SelectionTest, RowsAcrossPagesAreTheRowsOfTheQuery) {
    data::Database d(db);
    data::Recordset rs(d, corvaneM().SelSql, corvaneM().SelParametri);
    FrmSelez dialog;
    ASSERT_TRUE(dialog.loaded());
    // The positions sit on either side of 100 and 200 and are visited out of order, so rows
    // fetched in separate blocks must still match the query row for row. Row 250 is one past the
    // last and must come back empty.
    for (int row : {0, 99, 100, 101, 199, 249, 120, 5}) {
        rs.setAbsolutePosition(row);
        EXPECT_EQ(dialog.model()->row(row).value(0).toInt(), rs.field("NumOrdine").toInt()) << row;
    }
    EXPECT_TRUE(dialog.model()->row(250).isEmpty());
}

TEST_F(SelectionTest, DoubleClickAndEnterChooseLikeConferma) {
    EXPECT_EQ(select([](FrmSelez& d) {
                  const QModelIndex index = d.model()->index(42, 1);
                  // The double-click is emitted directly on the grid at row 42, column 1. Any cell
                  // of the row chooses it.
                  emit d.Griglia->doubleClicked(index);
              }),
              42);
    EXPECT_EQ(select([](FrmSelez& d) {
                  // The dialog is shown so the grid can take focus before the Return key is sent
                  // to it.
                  d.show();
                  pick(d, 7);
                  d.Griglia->setFocus();
                  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                  QApplication::sendEvent(d.Griglia, &enter);
              }),
              7);
}

// Each way out of the dialog must give -1 and an empty SelRiga, even after a row has been made
// current.
TEST_F(SelectionTest, EveryWayOfLeavingWithoutChoosingGivesMinusOne) {
    const std::pair<const char*, std::function<void(FrmSelez&)>> ways[] = {
        {"Annulla",
         [](FrmSelez& d) {
             pick(d, 3);
             d.BAnnulla->click();
         }},
        {"Esc",
         [](FrmSelez& d) {
             d.show();
             pick(d, 3);
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&d, &esc);
             EXPECT_FALSE(d.isVisible());
         }},
        {"close box",
         [](FrmSelez& d) {
             d.show();
             pick(d, 3);
             d.close();
         }},
        {"nothing done", [](FrmSelez&) {}},
    };
    // SelRiga is checked after every way out, so a row left over from a previous run would fail
    // the check.
    for (const auto& [what, way] : ways) {
        EXPECT_EQ(select(way), -1) << what;
        EXPECT_TRUE(corvaneM().SelRiga.isEmpty()) << what;
    }
}

TEST_F(SelectionTest, AnEmptyResultOrASingleColumnWorks) {
    corvaneM().SelParametri = {"Z"};
    // Department Z matches no row, so pressing Conferma over an empty grid still gives -1.
    EXPECT_EQ(select([](FrmSelez& d) {
                  EXPECT_EQ(d.model()->rowCount(), 0);
                  d.BConferma->click();
              }),
              -1);

    // One column: nothing to widen; a bare table name is all its rows.
    corvaneM().SelSql = "SELECT Cognome FROM Dipendenti WHERE NumOrdine = ?";
    corvaneM().SelParametri = {12};
    // The single-column query finds only employee 12, so Conferma on the first row gives position
    // 0.
    EXPECT_EQ(select([](FrmSelez& d) { d.BConferma->click(); }), 0);
    corvaneM().SelSql = "Dipendenti";
    corvaneM().SelParametri = {};
    // A bare table name lists every row in table order: all 500. Position 499 is the row with
    // NumOrdine 500.
    EXPECT_EQ(select([](FrmSelez& d) {
                  EXPECT_EQ(d.model()->rowCount(), 500);
                  pick(d, 499);
                  d.BConferma->click();
              }),
              499);
    EXPECT_EQ(corvaneM().SelRiga.value("NumOrdine").toInt(), 500);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SelectionTest, AQueryThatCannotRunShowsItsErrorAndNoDialog) {
    const struct {
        const char* what;
        fs::path database;
        QString sql;
    } cases[] = {
        {"missing file", area.company() / "Manca.mdb", "SELECT * FROM Dipendenti"},
        {"malformed query", db, "SELECT FROM WHERE"},
        {"unknown table", db, "SELECT * FROM Nessuna"},
        {"a statement that writes", db, "DELETE FROM Dipendenti"},
    };
    // Each case must fail before any dialog appears: the script runs zero times, SelRisultato goes
    // from the preset 5 to -1, and exactly one critical error message is shown.
    for (const auto& c : cases) {
        messages.clear();
        corvaneM().SelDatabase = c.database;
        corvaneM().SelSql = c.sql;
        corvaneM().SelParametri = {};
        corvaneM().SelRisultato = 5;
        platform::DialogScript script([](QDialog&) { return 0; });
        FrmSelez::showDialog();
        EXPECT_EQ(script.count(), 0) << c.what;
        EXPECT_EQ(corvaneM().SelRisultato, -1) << c.what;
        ASSERT_EQ(messages.all().size(), 1u) << c.what;
        EXPECT_TRUE(messages.last().text.startsWith("Errore #"))
            << messages.last().text.toStdString();
        EXPECT_EQ(messages.last().icon, platform::Icon::Critical);
    }
    // The DELETE case was refused, so all 500 rows are still there.
    EXPECT_EQ(data::Database(db).scalar("SELECT count(*) FROM Dipendenti").toInt(), 500);
}

}  // namespace

namespace {

TEST_F(SelectionTest, TheTypedCallReturnsTheChosenRowAndKeepsTheSharedValuesInStep) {
    // Ordering by NumOrdine over department B gives the even numbers 2, 4, 6, 8, 10, and so on, so
    // position 4 must be NumOrdine 10.
    const QString sql =
        "SELECT NumOrdine, Cognome FROM Dipendenti WHERE Reparto = ? ORDER BY "
        "NumOrdine";
    {
        // The script lives only inside this block, so the cancelling script below is the one that
        // handles the second call.
        platform::DialogScript script([](QDialog& dialog) {
            auto& d = dynamic_cast<FrmSelez&>(dialog);
            pick(d, 4);
            d.BConferma->click();
            return 0;
        });
        const std::optional<framework::SelectedRow> row = framework::scegli(db, sql, {"B"});
        ASSERT_TRUE(row);
        EXPECT_EQ(row->position, 4);
        EXPECT_EQ(row->values.value("NumOrdine").toInt(), 10);
        EXPECT_EQ(corvaneM().SelRisultato, 4);
        EXPECT_EQ(corvaneM().SelSql, sql);
        EXPECT_EQ(corvaneM().SelParametri, QVariantList{"B"});
    }
    platform::DialogScript cancel([](QDialog& dialog) {
        dynamic_cast<FrmSelez&>(dialog).BAnnulla->click();
        return 0;
    });
    // When the user cancels, scegli returns no value, sets SelRisultato to -1 and clears SelRiga.
    EXPECT_FALSE(framework::scegli(db, sql, {"A"}));
    EXPECT_EQ(corvaneM().SelRisultato, -1);
    EXPECT_TRUE(corvaneM().SelRiga.isEmpty());
}

}  // namespace
