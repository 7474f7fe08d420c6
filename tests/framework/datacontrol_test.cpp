/*
 * Tests data::DataControl, which fills widgets bound to columns from the current row of a record
 * source and writes back only the widgets whose changed flag is set. The fixture builds the
 * Persone table in a temporary area, binds six widgets, and calls refresh. Each test then edits
 * widgets, calls updateRecord or a move, and reads the file through a second connection to see
 * what was written. The calls must run in this order: set the database name and record source,
 * bind the widgets, then refresh.
 */
#include "data/datacontrol.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <functional>

#include "common/dberrors.h"
#include "common/temparea.h"
#include "data/database.h"
#include "framework/fieldwidgets.h"

using data::Database;
using data::DataControl;
using data::DbError;
using data::EditMode;
namespace err = data::err;
using testing_support::errorOf;
using testing_support::TempArea;

namespace {

// The case-insensitive unique index on Cognome makes 'd'amico' collide with D'Amico. Row 3's Null
// Data gives the empty-box case. Attivo holds -1 for checked and 0 for unchecked.
const char* kSchema = R"(
CREATE TABLE Persone (Num INTEGER PRIMARY KEY, Cognome TEXT(30) COLLATE NOCASE NOT NULL,
                      Data DATE, Attivo YESNO NOT NULL DEFAULT 0,
                      Importo REAL NOT NULL DEFAULT 0, Reparto INTEGER);
CREATE UNIQUE INDEX Persone_Cognome ON Persone(Cognome);
INSERT INTO Persone VALUES (1, 'Rossi', '2004-03-05', -1, 10.5, 1);
INSERT INTO Persone VALUES (2, 'D''Amico', '2004-03-31', 0, 20, 2);
INSERT INTO Persone VALUES (3, 'Bianchi', NULL, -1, 30, 1);
)";

// A form's worth of bound widgets over Persone.
class DataControlTest : public ::testing::Test {
protected:
    // Members initialise in declaration order: area, then file (made inside area), then check
    // (opened on file).
    TempArea area;
    std::filesystem::path file = area.makeDatabaseFromSql(area.company() / "Prova.mdb", kSchema);
    Database check{file};
    DataControl dc;
    QLabel num;
    QLineEdit cognome, data, importo;
    QCheckBox attivo;
    QSpinBox reparto;

    void SetUp() override {
        framework::installFieldWidgets();
        // The range must contain the stored Reparto values and the 5 and 7 the tests type in.
        reparto.setRange(0, 99);
        dc.setDatabaseName(file);
        dc.setRecordSource("Select * from Persone Order By Num");
        dc.bind(&num, "Num");
        dc.bind(&cognome, "Cognome");
        dc.bind(&data, "Data");
        dc.bind(&importo, "Importo");
        dc.bind(&attivo, "Attivo");
        dc.bind(&reparto, "Reparto");
        // Binding comes before refresh so the first fill reaches every widget.
        dc.refresh();
    }

    // Reads through the separate check connection, so the result is what reached the file, not
    // what dc's recordset holds. The column is spliced into the text; the key is a bound
    // parameter.
    QVariant stored(const char* column, int key) {
        return check.scalar(QString("Select %1 from Persone Where Num = ?").arg(column), {key});
    }
};

}  // namespace

TEST_F(DataControlTest, FillsBoundWidgetsAndWritesBackOnlyChangedOnes) {
    ASSERT_NE(dc.recordset(), nullptr);
    ASSERT_NE(dc.database(), nullptr);
    EXPECT_EQ(num.text(), "1");
    EXPECT_EQ(cognome.text(), "Rossi");
    EXPECT_EQ(data.text(), "05/03/2004");  // short date on screen
    EXPECT_EQ(importo.text(), "10,5");     // decimal comma
    EXPECT_TRUE(attivo.isChecked());
    EXPECT_EQ(reparto.value(), 1);
    EXPECT_FALSE(dc.anyDataChanged());

    cognome.setText("Rossini");
    attivo.setChecked(false);
    // A two-digit year in short-date form is accepted: "6/3/04" is stored as 2004-03-06.
    data.setText("6/3/04");
    EXPECT_TRUE(dc.dataChanged(&cognome));
    EXPECT_TRUE(dc.dataChanged(&attivo));
    EXPECT_FALSE(dc.dataChanged(&importo));
    // Another workstation changes a field that no widget changed here: it is kept.
    check.exec("UPDATE Persone SET Importo = 99 WHERE Num = 1");
    dc.updateRecord();
    EXPECT_EQ(stored("Cognome", 1).toString(), "Rossini");
    EXPECT_EQ(stored("Attivo", 1).toInt(), 0);
    EXPECT_EQ(stored("Data", 1).toString(), "2004-03-06");
    EXPECT_EQ(stored("Importo", 1).toDouble(), 99.0);
    EXPECT_FALSE(dc.anyDataChanged());
    EXPECT_EQ(data.text(), "06/03/2004");  // refilled in the short-date format
    EXPECT_EQ(dc.recordset()->editMode(), EditMode::None);

    attivo.setChecked(true);
    dc.updateRecord();
    EXPECT_EQ(stored("Attivo", 1).toInt(), -1);

    // Nothing changed: nothing to write.
    dc.updateRecord();
    // With no changed flag set, updateRecord writes nothing and lastModified reads 0.
    EXPECT_EQ(dc.recordset()->lastModified(), 0);
}

TEST_F(DataControlTest, MovesWriteBackChangedWidgetsFirst) {
    int moved = 0;
    // Counts repositioned signals. The count reaches 3 below because moves made directly on the
    // recordset also emit it.
    QObject::connect(&dc, &DataControl::repositioned, [&] { ++moved; });
    importo.setText("7,25");
    data.clear();  // an empty box is Null
    dc.moveNext();
    EXPECT_EQ(stored("Importo", 1).toDouble(), 7.25);
    EXPECT_TRUE(stored("Data", 1).isNull());
    EXPECT_EQ(cognome.text(), "D'Amico");
    EXPECT_FALSE(dc.anyDataChanged());
    EXPECT_EQ(moved, 1);

    // Moving the recordset itself behaves the same.
    reparto.setValue(7);
    dc.recordset()->moveNext();
    EXPECT_EQ(stored("Reparto", 2).toInt(), 7);
    EXPECT_EQ(cognome.text(), "Bianchi");
    // Row 3's Null date shows as an empty box.
    EXPECT_EQ(data.text(), "");
    dc.recordset()->setAbsolutePosition(0);
    EXPECT_EQ(importo.text(), "7,25");
    EXPECT_EQ(moved, 3);

    // Filling widgets is not an edit; a refresh refills them as well.
    dc.moveLast();
    EXPECT_FALSE(dc.anyDataChanged());
    cognome.setText("Non salvato");
    dc.refresh();
    EXPECT_EQ(cognome.text(), "Rossi");
    EXPECT_EQ(stored("Cognome", 3).toString(), "Bianchi");
}

TEST_F(DataControlTest, BadDateIsRefusedAndNothingIsWritten) {
    cognome.setText("Rossetti");
    data.setText("31/02/2004");
    // One unparsable field abandons the whole write: the valid Cognome is not stored either, and
    // no edit stays open.
    EXPECT_EQ(errorOf([&] { dc.updateRecord(); }), err::ValueDoesNotFit);
    EXPECT_EQ(stored("Cognome", 1).toString(), "Rossi");
    EXPECT_EQ(stored("Data", 1).toString(), "2004-03-05");
    EXPECT_EQ(dc.recordset()->editMode(), EditMode::None);
    // The typed values stay for the user to correct; a move is refused too.
    EXPECT_EQ(data.text(), "31/02/2004");
    EXPECT_TRUE(dc.dataChanged(&cognome));
    // A move writes back first, so the bad date also blocks the move and the position stays at 0.
    EXPECT_EQ(errorOf([&] { dc.moveNext(); }), err::ValueDoesNotFit);
    EXPECT_EQ(num.text(), "1");
    EXPECT_EQ(dc.recordset()->absolutePosition(), 0);

    data.setText("28/02/2004");
    dc.moveNext();
    EXPECT_EQ(stored("Cognome", 1).toString(), "Rossetti");
    EXPECT_EQ(stored("Data", 1).toString(), "2004-02-28");

    importo.setText("dieci");
    EXPECT_EQ(errorOf([&] { dc.updateRecord(); }), err::ValueDoesNotFit);
    EXPECT_EQ(stored("Importo", 2).toDouble(), 20.0);
    // cancelUpdate refills from the stored row (20 shows as "20") and clears the flags.
    dc.cancelUpdate();
    EXPECT_EQ(importo.text(), "20");
    EXPECT_FALSE(dc.anyDataChanged());
}

TEST_F(DataControlTest, DuplicateKeyOnWriteBackKeepsTheRowAndTheTypedValues) {
    cognome.setText("d'amico");
    // The collision is caught on write-back, so the move is refused and the row stays at Num 1.
    EXPECT_EQ(errorOf([&] { dc.moveNext(); }), err::DuplicateKey);
    EXPECT_EQ(num.text(), "1");
    EXPECT_EQ(cognome.text(), "d'amico");
    EXPECT_TRUE(dc.dataChanged(&cognome));
    EXPECT_EQ(dc.recordset()->editMode(), EditMode::None);
    // The form puts a new value in and the move goes through.
    cognome.setText("Rossi Bis");
    dc.moveNext();
    EXPECT_EQ(num.text(), "2");
    EXPECT_EQ(stored("Cognome", 1).toString(), "Rossi Bis");
}

TEST_F(DataControlTest, NewRowShowsDefaultsAndIsSavedByUpdateRecord) {
    data::Recordset* rs = dc.recordset();
    dc.moveNext();
    // A new row shows the schema defaults: Importo 0, Attivo unchecked.
    rs->addNew();
    EXPECT_EQ(cognome.text(), "");
    EXPECT_FALSE(attivo.isChecked());
    EXPECT_EQ(importo.text(), "0");
    EXPECT_FALSE(dc.anyDataChanged());

    // Moving away from a pending new row drops it without writing.
    cognome.setText("Mai");
    dc.moveFirst();
    EXPECT_EQ(check.scalar("Select count(*) from Persone").toInt(), 3);
    EXPECT_EQ(cognome.text(), "Rossi");

    rs->addNew();
    num.setText("ignored");  // a label is never written
    cognome.setText("Gialli");
    data.setText("01/04/2004");
    attivo.setChecked(true);
    dc.updateRecord();
    EXPECT_EQ(check.scalar("Select count(*) from Persone").toInt(), 4);
    EXPECT_EQ(check.scalar("Select Data from Persone Where Cognome = 'Gialli'").toString(),
              "2004-04-01");
    EXPECT_EQ(check.scalar("Select Attivo from Persone Where Cognome = 'Gialli'").toInt(), -1);
    // After saving a new row, the recordset returns to the row that was current before addNew.
    // lastModified is the bookmark that reaches the new row, whose Num 4 the primary key assigned.
    EXPECT_EQ(cognome.text(), "Rossi");  // the row current before the new one
    rs->setBookmark(rs->lastModified());
    EXPECT_EQ(cognome.text(), "Gialli");
    EXPECT_EQ(num.text(), "4");
    EXPECT_EQ(rs->recordCount(), 4);
}

TEST_F(DataControlTest, ChangedFlagsFollowEditsAndFills) {
    QLineEdit unbound;
    EXPECT_FALSE(dc.dataChanged(&unbound));
    // Flags can be set by hand. updateControls refills the widgets and clears them.
    dc.setDataChanged(&cognome, true);
    EXPECT_TRUE(dc.anyDataChanged());
    dc.updateControls();
    EXPECT_FALSE(dc.anyDataChanged());

    // A form may put the stored value back and clear the flag: nothing is written.
    cognome.setText("Altro");
    cognome.setText("Rossi");
    dc.setDataChanged(&cognome, false);
    reparto.setValue(5);
    // Clearing the flag after an edit suppresses the write, so Reparto stays 1 although the box
    // shows 5.
    dc.setDataChanged(&reparto, false);
    dc.moveNext();
    EXPECT_EQ(stored("Reparto", 1).toInt(), 1);

    // A masked date box with nothing typed is Null; combo boxes give their text.
    QLineEdit masked;
    masked.setInputMask("99/99/9999");
    QComboBox combo;
    combo.setEditable(true);
    // A widget bound later is filled at once from the current row, which is row 2 after the move.
    // Only the cleared masked box is written, so Data becomes Null even though the box named data
    // still shows a date.
    dc.bind(&masked, "Data");
    dc.bind(&combo, "Cognome");
    EXPECT_EQ(masked.text(), "31/03/2004");
    EXPECT_EQ(combo.currentText(), "D'Amico");
    masked.clear();
    combo.setEditText("D'Amico Bis");
    dc.updateRecord();
    EXPECT_TRUE(stored("Data", 2).isNull());
    EXPECT_EQ(stored("Cognome", 2).toString(), "D'Amico Bis");
}

// A widget of another kind is bound through its user property (a date edit's date).
TEST_F(DataControlTest, OtherWidgetsAreBoundThroughTheirUserProperty) {
    QDateEdit date;
    // A QDateEdit is bound through its date property; changing the date sets its flag.
    dc.bind(&date, "Data");
    EXPECT_EQ(date.date(), QDate(2004, 3, 5));
    EXPECT_FALSE(dc.dataChanged(&date));
    date.setDate(QDate(2004, 12, 24));
    EXPECT_TRUE(dc.dataChanged(&date));
    dc.moveNext();
    EXPECT_EQ(stored("Data", 1).toString(), "2004-12-24");
    EXPECT_EQ(date.date(), QDate(2004, 3, 31));
}

TEST_F(DataControlTest, BadRecordSourceOrFileIsADbErrorAndTheControlStaysSafe) {
    dc.setRecordSource("Select * frm Persone");
    // A failed refresh leaves no recordset. Moves then do nothing, and updateRecord reports
    // NoCurrentRecord.
    EXPECT_EQ(errorOf([&] { dc.refresh(); }), err::SyntaxError);
    EXPECT_EQ(dc.recordset(), nullptr);
    dc.moveNext();
    dc.moveLast();
    EXPECT_EQ(errorOf([&] { dc.updateRecord(); }), err::NoCurrentRecord);

    // Positional parameters are bound to the ? in the record source: {3} selects only Bianchi.
    dc.setRecordSource("Select * from Persone Where Num = ?", {3});
    dc.refresh();
    EXPECT_EQ(cognome.text(), "Bianchi");
    EXPECT_EQ(dc.recordset()->recordCount(), 1);

    DataControl missing;
    missing.setDatabaseName(area.company() / "Manca.mdb");
    missing.setRecordSource("Persone");
    EXPECT_EQ(errorOf([&] { missing.refresh(); }), err::FileNotFound);
    EXPECT_EQ(missing.recordset(), nullptr);

    // After close, refresh reopens the same file and source.
    dc.close();
    EXPECT_EQ(dc.recordset(), nullptr);
    EXPECT_EQ(dc.database(), nullptr);
    dc.refresh();
    EXPECT_EQ(cognome.text(), "Bianchi");
}

namespace {

TEST(DisplayFormat, WholeNumbersShowWithTheFormatsDigits) {
    const struct {
        const char* text;
        int digits;
        const char* shown;
    } cases[] = {
        {"12", 5, "00012"}, {"0", 2, "00"},  {"123456", 5, "123456"}, {"", 5, ""},
        {"-3", 2, "-3"},    {"1a", 5, "1a"}, {" 7", 2, " 7"},         {"24", 2, "24"},
    };
    // Padding applies only to an all-digit text shorter than the digit count. Empty, signed, mixed
    // or spaced texts come back unchanged, and a longer number is not cut: "123456" with 5 digits
    // stays as it is.
    for (const auto& c : cases)
        EXPECT_EQ(framework::zeroPadded(c.text, c.digits), c.shown) << c.text;
}

// A bound box shows the stored number padded, gives back the number, and pads
// what the user typed when the focus leaves it.
TEST_F(DataControlTest, ABoxWithADisplayFormatShowsThePaddedNumberAndStoresTheNumber) {
    QLineEdit reparto2;
    // "00000" gives five digits: the stored 1 shows as 00001. Leaving the box pads "42" to 00042,
    // but the integer 42 is stored, not the padded text.
    framework::setDisplayFormat(&reparto2, QStringLiteral("00000"));
    dc.bind(&reparto2, "Reparto");
    dc.refresh();
    EXPECT_EQ(reparto2.text(), "00001");
    EXPECT_FALSE(dc.dataChanged(&reparto2));
    reparto2.setText("42");
    QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(&reparto2, &left);
    EXPECT_EQ(reparto2.text(), "00042");
    dc.updateRecord();
    EXPECT_EQ(check.scalar("SELECT Reparto FROM Persone WHERE Num = 1").toInt(), 42);
    EXPECT_EQ(check.scalar("SELECT typeof(Reparto) FROM Persone WHERE Num = 1").toString(),
              "integer");
}

}  // namespace
