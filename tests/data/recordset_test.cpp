#include "data/recordset.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDate>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>

#include "common/dberrors.h"
#include "common/otherprocess.h"
#include "common/temparea.h"
#include "data/database.h"

using data::Bookmark;
using data::Database;
using data::DbError;
using data::EditMode;
using data::Recordset;
namespace err = data::err;
using testing_support::errorOf;
using testing_support::TempArea;

namespace {

// Persone has a gap in its keys (no 4) so that row ids are not all contiguous.
// PersoneA is updatable through Persone; PersoneR (no base) is a snapshot.
const char* kSchema = R"(
CREATE TABLE Persone (Num INTEGER PRIMARY KEY, Cognome TEXT(30) COLLATE NOCASE NOT NULL,
                      Data DATE, Attivo YESNO NOT NULL DEFAULT 0,
                      Importo REAL NOT NULL DEFAULT 0 CHECK (Importo >= 0), Reparto INTEGER);
CREATE UNIQUE INDEX Persone_Cognome ON Persone(Cognome);
CREATE TABLE Reparti (Codice INTEGER PRIMARY KEY, Descrizione TEXT(30), Data DATE);
CREATE TABLE _ViewBase (View TEXT, BaseTable TEXT);
CREATE VIEW PersoneA AS SELECT Persone.rowid AS _rowid, Persone.*, Reparti.Descrizione, Reparti.Data
    FROM Persone LEFT JOIN Reparti ON Reparti.Codice = Persone.Reparto;
INSERT INTO _ViewBase VALUES ('PersoneA', 'Persone');
CREATE VIEW PersoneR AS SELECT Persone.Cognome, Reparti.Descrizione
    FROM Persone JOIN Reparti ON Reparti.Codice = Persone.Reparto;
INSERT INTO Reparti VALUES (1, 'Officina', '2001-01-01'), (2, 'Uffici', '2002-02-02');
INSERT INTO Persone VALUES (1, 'Rossi', '2004-03-05', -1, 10.5, 1);
INSERT INTO Persone VALUES (2, 'D''Amico', '2004-03-31', 0, 20, 2);
INSERT INTO Persone VALUES (3, 'Bianchi', NULL, -1, 30, 1);
INSERT INTO Persone VALUES (5, 'Verdi', '2004-04-01', 0, 40, 2);
INSERT INTO Persone VALUES (6, 'Neri', '2004-04-02', -1, 50, 1);
)";

// Tables whose key is not their row id (T of makeT), and the sources a
// recordset reads them through.
const struct {
    const char* name;
    const char* table;
    bool keyed;
} kTableKinds[] = {
    {"unique key", "CREATE TABLE T (Codice TEXT NOT NULL UNIQUE, Nota TEXT)", true},
    {"composite primary key",
     "CREATE TABLE T (Codice TEXT NOT NULL, Parte INTEGER NOT NULL DEFAULT 1, Nota TEXT, "
     "PRIMARY KEY (Parte, Codice))",
     true},
    {"no key", "CREATE TABLE T (Codice TEXT, Nota TEXT)", false},
};
const struct {
    const char* name;
    const char* source;
} kSources[] = {
    {"table", "T"},
    {"view", "TA"},
    {"selection", "Select * from T Where Nota <> 'x'"},
    {"selection sorted by its key", "Select * from T Order By Codice"},
    {"view sorted by its key", "Select * from TA Order By Codice"},
};

// Each find, over the whole recordset: FindNext from before the first row,
// FindPrevious from after the last.
const struct {
    const char* name;
    bool (*find)(Recordset&, const QString&);
} kFinds[] = {
    {"find first", [](Recordset& rs, const QString& c) { return rs.findFirst(c); }},
    {"find next",
     [](Recordset& rs, const QString& c) {
         rs.moveFirst();
         rs.movePrevious();
         return rs.findNext(c);
     }},
    {"find last", [](Recordset& rs, const QString& c) { return rs.findLast(c); }},
    {"find previous",
     [](Recordset& rs, const QString& c) {
         rs.moveLast();
         rs.moveNext();
         return rs.findPrevious(c);
     }},
};

// Every find reports no match where only rows another workstation put in
// place of the rows read meet the criterion, and still lands on a row that is
// as it was read.
void expectFindsPassRowsPutInPlace(Recordset& rs, const char* onlyNew, const char* keptRow,
                                   const char* keptField, const QVariant& keptValue) {
    for (const auto& find : kFinds) {
        SCOPED_TRACE(find.name);
        EXPECT_FALSE(find.find(rs, QString::fromUtf8(onlyNew)));
        EXPECT_TRUE(rs.noMatch());
        ASSERT_TRUE(find.find(rs, QString::fromUtf8(keptRow)));
        EXPECT_FALSE(rs.noMatch());
        EXPECT_EQ(rs.field(keptField), keptValue);
    }
}

class RecordsetTest : public ::testing::Test {
protected:
    TempArea area;
    std::filesystem::path file = area.makeDatabaseFromSql(area.company() / "Prova.mdb", kSchema);
    Database db{file};

    // Table T of kind, with the rows a, b and c, and view TA updatable through it.
    void makeT(const char* kind) {
        db.execScript("DROP VIEW IF EXISTS TA; DROP TABLE IF EXISTS T;");
        db.execScript(kind);
        db.execScript(
            "CREATE VIEW TA AS SELECT rowid AS _rowid, Codice, Nota FROM T;"
            "DELETE FROM _ViewBase; INSERT INTO _ViewBase VALUES ('TA', 'T');"
            "INSERT INTO T (Codice, Nota) VALUES ('a', '1'), ('b', '2'), ('c', '3');");
    }

    QList<int> keys(Recordset& rs) {
        QList<int> out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out << rs.field("Num").toInt();
        return out;
    }
};

}  // namespace

TEST_F(RecordsetTest, SourcesAreDynasetsOrSnapshots) {
    struct Case {
        QString source;
        QVariantList params;
        bool updatable;
        QString base;
        QList<int> nums;  // empty when the source has no Num
        int count;
    };
    const Case cases[] = {
        {"Persone", {}, true, "Persone", {1, 2, 3, 5, 6}, 5},
        {"[Persone]", {}, true, "Persone", {1, 2, 3, 5, 6}, 5},
        {"Select * from Persone Where Importo > ? Order By Cognome",
         {15},
         true,
         "Persone",
         {3, 2, 6, 5},
         4},
        {"Select * from Persone Where Reparto = 1 Limit 2", {}, true, "Persone", {1, 3}, 2},
        {"select p.Num, p.Cognome from Persone p where p.Attivo = True order by p.Num desc;",
         {},
         true,
         "Persone",
         {6, 3, 1},
         3},
        // ORDER BY names a computed column of the list.
        {"Select Num, Cognome & '!' AS Etichetta from Persone Order By Etichetta",
         {},
         true,
         "Persone",
         {3, 2, 6, 1, 5},
         5},
        {"PersoneA", {}, true, "Persone", {1, 2, 3, 5, 6}, 5},
        {"Select * from PersoneA Where Descrizione Like 'Uff*'", {}, true, "Persone", {2, 5}, 2},
        {"PersoneR", {}, false, "", {}, 5},
        {"Select * from Persone LEFT JOIN Reparti ON Reparti.Codice = Persone.Reparto",
         {},
         false,
         "",
         {1, 2, 3, 5, 6},
         5},
        {"Select Reparto, Count(*) AS N from Persone Group By Reparto", {}, false, "", {}, 2},
        {"Select Distinct Reparto from Persone", {}, false, "", {}, 2},
        {"Select Num from Persone Where Num < 3 Union Select Codice from Reparti",
         {},
         false,
         "",
         {1, 2},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        Recordset rs(db, c.source, c.params);
        EXPECT_EQ(rs.isUpdatable(), c.updatable);
        EXPECT_EQ(rs.baseTable(), c.base);
        EXPECT_EQ(rs.recordCount(), c.count);
        if (!c.nums.isEmpty()) {
            EXPECT_EQ(keys(rs), c.nums);
        }
    }
}

TEST_F(RecordsetTest, WalkingSetsBofEofAndReadsFieldsWithoutRegardToCase) {
    Recordset rs(db, "Persone");
    EXPECT_FALSE(rs.bof());
    EXPECT_FALSE(rs.eof());
    EXPECT_EQ(rs.field("COGNOME").toString(), "Rossi");
    EXPECT_EQ(rs.field("data").toString(), "2004-03-05");
    EXPECT_EQ(rs.field("Attivo").toLongLong(), -1);
    EXPECT_DOUBLE_EQ(rs.field("Importo").toDouble(), 10.5);
    EXPECT_EQ(rs.fieldType("Data"), "DATE");
    EXPECT_EQ(rs.fieldNames(),
              QStringList({"Num", "Cognome", "Data", "Attivo", "Importo", "Reparto"}));
    EXPECT_EQ(errorOf([&] { rs.field("Manca"); }), err::NoSuchField);

    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    EXPECT_FALSE(rs.hasCurrent());
    EXPECT_EQ(errorOf([&] { rs.field("Num"); }), err::NoCurrentRecord);
    rs.moveNext();
    EXPECT_EQ(rs.field("Num").toInt(), 1);
    rs.moveLast();
    EXPECT_EQ(rs.field("Num").toInt(), 6);
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    rs.moveNext();  // stays at EOF
    EXPECT_TRUE(rs.eof());
    rs.movePrevious();
    EXPECT_EQ(rs.field("Num").toInt(), 6);
    EXPECT_TRUE(rs.isNull("Reparto") == false);
    rs.setAbsolutePosition(2);
    EXPECT_TRUE(rs.isNull("Data"));

    rs.move(-2);
    EXPECT_EQ(rs.field("Num").toInt(), 1);
    rs.move(3);
    EXPECT_EQ(rs.field("Num").toInt(), 5);
    rs.move(0);
    EXPECT_EQ(rs.field("Num").toInt(), 5);
    rs.move(10);
    EXPECT_TRUE(rs.eof());
}

TEST_F(RecordsetTest, TypedReadsAgreeWithFieldValues) {
    db.exec(
        "INSERT INTO Persone (Num, Cognome, Data, Importo) VALUES (7, ' 42 ', '2004-05-06', 2)");
    Recordset rs(db, "Persone");
    const int num = rs.fieldIndex("Num"), cognome = rs.fieldIndex("Cognome"),
              data = rs.fieldIndex("Data"), importo = rs.fieldIndex("Importo");
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        SCOPED_TRACE(rs.field("Num").toInt());
        for (int i = 0; i < rs.fieldCount(); ++i) {
            const QVariant v = rs.field(i);
            EXPECT_EQ(rs.fieldIsNull(i), !v.isValid());
            EXPECT_EQ(rs.fieldText(i), v.isValid() ? v.toString() : QString());
        }
        EXPECT_EQ(rs.fieldInt(num), rs.field("Num").toLongLong());
        EXPECT_DOUBLE_EQ(rs.fieldDouble(importo), rs.field("Importo").toDouble());
    }
    rs.moveLast();
    EXPECT_EQ(rs.fieldInt(cognome), 42);  // text read as a number
    EXPECT_EQ(rs.fieldText(importo), "2");
    EXPECT_EQ(rs.fieldText(data), "2004-05-06");
    rs.setAbsolutePosition(2);
    EXPECT_TRUE(rs.fieldIsNull(data));
    EXPECT_EQ(rs.fieldInt(data), 0);
    // A pending edit is what the typed reads see.
    rs.edit();
    rs.setField("Importo", "7,5");
    EXPECT_DOUBLE_EQ(rs.fieldDouble(importo), 7.5);
    EXPECT_EQ(rs.fieldText(importo), "7.5");
    rs.cancelUpdate();
    EXPECT_EQ(errorOf([&] { rs.fieldInt(99); }), err::NoSuchField);
    rs.moveLast();
    rs.moveNext();
    EXPECT_EQ(errorOf([&] { rs.fieldText(num); }), err::NoCurrentRecord);
}

TEST_F(RecordsetTest, TypedReadsRefuseRealsTheyCannotGive) {
    // V has no declared type: what is inserted is stored as it is.
    db.exec("CREATE TABLE Valori (Id INTEGER PRIMARY KEY, V)");
    db.exec(
        "INSERT INTO Valori VALUES (1, 9223372036854775808), (2, 1e308), (3, -1e308), "
        "(4, 1e999), (5, -9223372036854775808.0), (6, 9223372036854774784.0), (7, -2.9), "
        "(8, 'nan'), (9, 'inf')");
    constexpr int refused = err::ValueDoesNotFit;
    const struct {
        int id;
        std::optional<std::int64_t> whole;  // nullopt: refused
        std::optional<double> real;
    } cases[] = {
        {1, std::nullopt, 9223372036854775808.0},
        {2, std::nullopt, 1e308},
        {3, std::nullopt, -1e308},
        {4, std::nullopt, std::nullopt},
        {5, std::numeric_limits<std::int64_t>::min(), -9223372036854775808.0},
        {6, 9223372036854774784, 9223372036854774784.0},
        {7, -2, -2.9},
        {8, 0, 0.0},
        {9, 0, 0.0},
    };
    Recordset rs(db, "SELECT Id, V FROM Valori ORDER BY Id");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(rs.fieldInt(0), c.id);
        if (c.whole)
            EXPECT_EQ(rs.fieldInt(1), *c.whole);
        else
            EXPECT_EQ(errorOf([&] { rs.fieldInt(1); }), refused);
        if (c.real)
            EXPECT_EQ(rs.fieldDouble(1), *c.real);
        else
            EXPECT_EQ(errorOf([&] { rs.fieldDouble(1); }), refused);
        rs.moveNext();
    }
    // A pending value is read the same way.
    Recordset table(db, "Valori");
    table.edit();
    table.setField("V", 1e308);
    EXPECT_EQ(errorOf([&] { table.fieldInt(1); }), refused);
    table.setField("V", std::numeric_limits<double>::infinity());
    EXPECT_EQ(errorOf([&] { table.fieldDouble(1); }), refused);
    table.cancelUpdate();
}

TEST_F(RecordsetTest, EmptyRecordsetIsAtBofAndEof) {
    Recordset rs(db, "Select * from Persone Where Num > ?", {100});
    EXPECT_TRUE(rs.bof());
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_EQ(rs.absolutePosition(), -1);
    EXPECT_EQ(rs.bookmark(), data::NoBookmark);
    rs.moveFirst();
    rs.moveLast();
    EXPECT_TRUE(rs.bof() && rs.eof());
    EXPECT_EQ(errorOf([&] { rs.field("Num"); }), err::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.edit(); }), err::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.deleteCurrent(); }), err::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.setAbsolutePosition(0); }), err::NoCurrentRecord);
    // Field names are known without rows, and a row can be added.
    EXPECT_TRUE(rs.hasField("Cognome"));
    rs.addNew();
    rs.setField("Num", 200);
    rs.setField("Cognome", "Gialli");
    rs.update();
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_TRUE(rs.eof());  // the current position stays where it was
    rs.setBookmark(rs.lastModified());
    EXPECT_EQ(rs.field("Cognome").toString(), "Gialli");
}

TEST_F(RecordsetTest, AddedAndUpdatedRowsBecomeLastModified) {
    Recordset rs(db, "Select * from Persone Order By Cognome");
    rs.moveNext();  // D'Amico
    const Bookmark damico = rs.bookmark();

    rs.addNew();
    EXPECT_EQ(rs.editMode(), EditMode::AddPending);
    // The new row starts at the table's defaults.
    EXPECT_EQ(rs.field("Attivo").toLongLong(), 0);
    EXPECT_DOUBLE_EQ(rs.field("Importo").toDouble(), 0);
    EXPECT_TRUE(rs.isNull("Cognome"));
    rs.setField("Cognome", "Aldi");  // sorts first, yet goes to the end
    rs.setField("Data", "7/1/2005");
    rs.setField("Importo", "12,75");
    rs.setField("Attivo", true);
    rs.update();
    EXPECT_EQ(rs.editMode(), EditMode::None);
    EXPECT_EQ(rs.bookmark(), damico);
    EXPECT_EQ(rs.field("Cognome").toString(), "D'Amico");
    EXPECT_EQ(rs.recordCount(), 6);

    const Bookmark added = rs.lastModified();
    rs.setBookmark(added);
    EXPECT_EQ(rs.field("Cognome").toString(), "Aldi");
    EXPECT_EQ(rs.field("Data").toString(), "2005-01-07");
    EXPECT_EQ(rs.absolutePosition(), 5);
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(db.scalar("Select Importo from Persone Where Cognome = 'Aldi'").toDouble(), 12.75);
    EXPECT_EQ(db.scalar("Select Attivo from Persone Where Cognome = 'Aldi'").toInt(), -1);

    rs.setBookmark(damico);
    rs.edit();
    rs.setField("Importo", 21.5);
    EXPECT_DOUBLE_EQ(rs.field("Importo").toDouble(), 21.5);  // the pending value
    rs.update();
    EXPECT_EQ(rs.lastModified(), damico);
    EXPECT_DOUBLE_EQ(rs.field("Importo").toDouble(), 21.5);
    EXPECT_EQ(db.scalar("Select Importo from Persone Where Num = 2").toDouble(), 21.5);

    // A requery puts the new row in its sorted place and forgets lastModified.
    rs.requery();
    EXPECT_EQ(rs.field("Cognome").toString(), "Aldi");
    EXPECT_EQ(rs.lastModified(), data::NoBookmark);
}

TEST_F(RecordsetTest, CancelAndMissingEditAreRefused) {
    Recordset rs(db, "Persone");
    EXPECT_EQ(errorOf([&] { rs.setField("Cognome", "X"); }), err::NoEditPending);
    EXPECT_EQ(errorOf([&] { rs.update(); }), err::NoEditPending);
    rs.edit();
    rs.setField("Cognome", "Cambiato");
    rs.cancelUpdate();
    EXPECT_EQ(rs.field("Cognome").toString(), "Rossi");
    rs.edit();
    rs.setField("Cognome", "Cambiato");
    rs.moveNext();  // a move drops the pending change
    EXPECT_EQ(rs.editMode(), EditMode::None);
    EXPECT_EQ(db.scalar("Select Cognome from Persone Where Num = 1").toString(), "Rossi");
    rs.addNew();
    rs.cancelUpdate();
    EXPECT_EQ(rs.recordCount(), 5);
    EXPECT_EQ(rs.field("Num").toInt(), 2);
}

TEST_F(RecordsetTest, DeleteThenMoveNextLandsOnTheFollowingRow) {
    Recordset rs(db, "Persone");
    rs.moveLast();
    EXPECT_EQ(rs.recordCount(), 5);
    rs.setAbsolutePosition(1);  // D'Amico
    rs.deleteCurrent();
    EXPECT_FALSE(rs.hasCurrent());
    EXPECT_FALSE(rs.eof());
    EXPECT_EQ(rs.bookmark(), data::NoBookmark);
    EXPECT_EQ(errorOf([&] { rs.field("Num"); }), err::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.deleteCurrent(); }), err::NoCurrentRecord);
    EXPECT_EQ(rs.recordCount(), 4);
    rs.moveNext();
    EXPECT_EQ(rs.field("Num").toInt(), 3);
    EXPECT_EQ(rs.absolutePosition(), 1);
    rs.movePrevious();
    EXPECT_EQ(rs.field("Num").toInt(), 1);  // the deleted row is skipped
    EXPECT_EQ(db.scalar("Select count(*) from Persone Where Num = 2").toInt(), 0);

    // The last row: the next move reaches EOF.
    rs.moveLast();
    rs.deleteCurrent();
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.recordCount(), 3);
    rs.moveLast();
    EXPECT_EQ(rs.field("Num").toInt(), 5);
}

TEST_F(RecordsetTest, DeletingEveryRowOfASelectionLeavesTheRestOfTheTable) {
    Recordset rs(db, "Select * from Persone Where Reparto = ?", {1});
    rs.moveFirst();
    while (!rs.eof()) {
        rs.deleteCurrent();
        if (!rs.eof()) rs.moveNext();
    }
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(db.scalar("Select count(*) from Persone").toInt(), 2);
    EXPECT_EQ(db.scalar("Select count(*) from Persone Where Reparto = 1").toInt(), 0);
}

// Deleting all rows at once: exactly the recordset's rows of its base table,
// with one DELETE statement on it, all or nothing within a transaction.
TEST_F(RecordsetTest, DeleteAllRemovesTheRecordsetsRowsWithOneStatement) {
    struct Counter {
        static int count(unsigned, void* context, void* statement, void*) {
            const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
            if (QByteArray(sql).contains("DELETE FROM \"main\".\"Persone\""))
                ++*static_cast<int*>(context);
            return 0;
        }
    };
    const struct {
        const char* source;
        QVariantList params;
        int left;  // rows of Persone left afterwards
    } cases[] = {
        {"Persone", {}, 0},
        {"Select * from Persone Where Reparto = ?", {1}, 2},
        {"PersoneA", {}, 0},
        {"Select * from Persone Where Num > 100", {}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        db.execScript(
            "DELETE FROM Persone; INSERT INTO Persone (Num, Cognome, Reparto) "
            "VALUES (1, 'a', 1), (2, 'b', 2), (3, 'c', 1), (5, 'd', 2), (6, 'e', 1)");
        Recordset rs(db, c.source, c.params);
        rs.moveFirst();
        {
            data::Transaction rolledBack(db);
            rs.deleteAll();
        }
        EXPECT_EQ(db.scalar("Select count(*) from Persone").toInt(), 5);
        rs.requery();
        int deletes = 0;
        sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT, &Counter::count, &deletes);
        {
            data::Transaction transaction(db);
            rs.deleteAll();
            transaction.commit();
        }
        sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
        EXPECT_EQ(deletes, c.left == 5 ? 0 : 1);
        EXPECT_EQ(rs.recordCount(), 0);
        EXPECT_EQ(db.scalar("Select count(*) from Persone").toInt(), c.left);
        EXPECT_EQ(errorOf([&] { rs.deleteCurrent(); }), err::NoCurrentRecord);
        rs.requery();
        EXPECT_TRUE(rs.eof());
    }
    Recordset snapshot(db, "PersoneR");
    EXPECT_EQ(errorOf([&] { snapshot.deleteAll(); }), err::NotUpdatable);
}

// A row added to the table after the recordset read its rows is not one of its
// rows: deleting them all leaves it, whoever added it, whether the caller
// holds a transaction or not, and also when this connection added it inside
// the caller's transaction (the file's data version moves only with other
// connections' commits).
TEST_F(RecordsetTest, DeleteAllLeavesRowsAddedAfterTheRecordsetWasRead) {
    Database other(file);
    const auto addBy = [](Database& adder) {
        return [&adder] {
            adder.execScript("INSERT INTO Persone (Num, Cognome) VALUES (7, 'nuovo')");
        };
    };
    const auto addByRecordset = [this] {
        Recordset adder(db, "Persone");
        adder.addNew();
        adder.setField("Num", 7);
        adder.setField("Cognome", "nuovo");
        adder.update();
    };
    enum class When { BeforeTransaction, InsideTransaction, NoTransaction };
    const struct {
        const char* name;
        std::function<void()> add;
        When when;
    } cases[] = {
        {"another connection", addBy(other), When::BeforeTransaction},
        {"the same connection", addBy(db), When::BeforeTransaction},
        {"another connection, no transaction", addBy(other), When::NoTransaction},
        {"the same connection inside the transaction", addBy(db), When::InsideTransaction},
        {"another recordset inside the transaction", addByRecordset, When::InsideTransaction},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.execScript(
            "DELETE FROM Persone; INSERT INTO Persone (Num, Cognome) "
            "VALUES (1, 'a'), (2, 'b'), (3, 'c')");
        Recordset rs(db, "Persone");
        rs.moveLast();
        if (c.when == When::NoTransaction) {
            c.add();
            rs.deleteAll();
        } else {
            if (c.when == When::BeforeTransaction) c.add();
            data::Transaction transaction(db);
            if (c.when == When::InsideTransaction) c.add();
            rs.deleteAll();
            transaction.commit();
        }
        EXPECT_EQ(rs.recordCount(), 0);
        EXPECT_EQ(db.scalar("Select group_concat(Num) from Persone").toString(), "7");
    }
}

// Another workstation deletes the table's last row and adds one, which the
// engine gives the freed row id (the tables' keys are not their row ids). The
// row this recordset read is gone: reading it again finds nothing, no find
// lands on the new row in its place, deleting or saving it is refused as
// deleted, and the new row is left as it is.
TEST_F(RecordsetTest, ARowWhoseIdAnotherWorkstationTookIsNotMistakenForTheRowRead) {
    const struct {
        const char* name;
        std::function<void(Recordset&)> act;
        int error;
        const char* left;
    } actions[] = {
        {"read again",
         [](Recordset& rs) {
             rs.move(0);
             EXPECT_TRUE(rs.isNull("Codice"));
         },
         0, "a,b,nuovo"},
        {"delete", [](Recordset& rs) { rs.deleteCurrent(); }, err::RecordDeleted, "a,b,nuovo"},
        {"find",
         [](Recordset& rs) {
             expectFindsPassRowsPutInPlace(rs, "Nota = '9'", "Codice = 'b'", "Nota", "2");
         },
         0, "a,b,nuovo"},
        {"save",
         [](Recordset& rs) {
             rs.edit();
             rs.setField("Nota", "cambiata");
             rs.update();
         },
         err::RecordDeleted, "a,b,nuovo"},
        {"delete all",
         [](Recordset& rs) {
             data::Transaction transaction(rs.database());
             rs.deleteAll();
             transaction.commit();
         },
         0, "nuovo"},
    };
    Database other(file);
    for (const auto& kind : kTableKinds)
        for (const auto& source : kSources)
            for (const auto& action : actions) {
                SCOPED_TRACE(std::string(kind.name) + ", " + source.name + ", " + action.name);
                makeT(kind.table);
                Recordset rs(db, source.source);
                rs.moveLast();
                ASSERT_EQ(rs.field("Codice").toString(), "c");
                other.execScript(
                    "DELETE FROM T WHERE Codice = 'c';"
                    "INSERT INTO T (Codice, Nota) VALUES ('nuovo', '9');");
                ASSERT_EQ(other.scalar("Select rowid from T Where Codice = 'nuovo'").toInt(), 3);
                EXPECT_EQ(errorOf([&] { action.act(rs); }), action.error);
                EXPECT_EQ(db.scalar("Select group_concat(Codice, ',') from "
                                    "(Select Codice from T Order By Codice)")
                              .toString(),
                          action.left);
                EXPECT_EQ(db.scalar("Select Nota from T Where Codice = 'nuovo'").toString(), "9");
            }
}

// Another workstation edits a row this recordset read. An edit of a keyed
// row's other columns leaves the row the same row: reading it again shows the
// edit, saving writes it, deleting deletes it, and deleting all rows takes it
// too. An edit of its key, or of any column of a table without one, cannot be
// told from a new row that took its id: the row reads as gone, a save or
// delete is refused as deleted (3167), and deleting all rows leaves it.
TEST_F(RecordsetTest, AnEditByAnotherWorkstationIsADeletionOnlyWhenItChangesTheIdentity) {
    // The table's rows (Codice:Nota) after each action, in the actions' order,
    // and the error of each.
    const struct {
        const char* name;
        bool last;        // the recordset stands on the last row, else on the first
        const char* sql;  // the other workstation's edit
        int kinds;        // of kTableKinds: 1 keyed, 2 without a key, 3 both
        const char* left[4];
        int error[4];
    } edits[] = {
        {"the identity of the first row",
         false,
         "UPDATE T SET Codice = 'z' WHERE Codice = 'a'",
         3,
         {"b:2,c:3,z:1", "b:2,c:3,z:1", "b:2,c:3,z:1", "z:1"},
         {0, err::RecordDeleted, err::RecordDeleted, 0}},
        {"another column of the last row",
         true,
         "UPDATE T SET Nota = 'y' WHERE Codice = 'c'",
         1,
         {"a:1,b:2,c:y", "a:1,b:2,c:mia", "a:1,b:2", ""},
         {0, 0, 0, 0}},
        {"another column of a table without a key",
         true,
         "UPDATE T SET Nota = 'y' WHERE Codice = 'c'",
         2,
         {"a:1,b:2,c:y", "a:1,b:2,c:y", "a:1,b:2,c:y", "c:y"},
         {0, err::RecordDeleted, err::RecordDeleted, 0}},
    };
    const struct {
        const char* name;
        std::function<void(Recordset&, bool)> act;
    } actions[] = {
        {"read again",
         [](Recordset& rs, bool same) {
             rs.move(0);
             if (same)
                 EXPECT_EQ(rs.field("Nota").toString(), "y");
             else
                 EXPECT_TRUE(rs.isNull("Codice"));
         }},
        {"save",
         [](Recordset& rs, bool) {
             rs.edit();
             rs.setField("Nota", "mia");
             rs.update();
         }},
        {"delete", [](Recordset& rs, bool) { rs.deleteCurrent(); }},
        {"delete all",
         [](Recordset& rs, bool) {
             data::Transaction transaction(rs.database());
             rs.deleteAll();
             transaction.commit();
         }},
    };
    Database other(file);
    for (const auto& kind : kTableKinds)
        for (const auto& source : kSources)
            for (size_t e = 0; e < std::size(edits); ++e)
                for (size_t a = 0; a < std::size(actions); ++a) {
                    const auto& edit = edits[e];
                    if (!(edit.kinds & (kind.keyed ? 1 : 2))) continue;
                    SCOPED_TRACE(std::string(kind.name) + ", " + source.name + ", " + edit.name +
                                 ", " + actions[a].name);
                    makeT(kind.table);
                    Recordset rs(db, source.source);
                    if (edit.last)
                        rs.moveLast();
                    else
                        rs.moveFirst();
                    ASSERT_FALSE(rs.isNull("Codice"));
                    other.execScript(edit.sql);
                    EXPECT_EQ(errorOf([&] { actions[a].act(rs, edit.error[1] == 0); }),
                              edit.error[a]);
                    EXPECT_EQ(db.scalar("Select group_concat(Codice || ':' || Nota, ',') from "
                                        "(Select Codice, Nota from T Order By Codice)")
                                  .toString(),
                              edit.left[a]);
                }
}

// Another workstation edits a keyed row's other columns in a row this
// recordset has not read yet (past its first batch): the row is the same row.
TEST_F(RecordsetTest, AnEditElsewhereOfAKeyedRowNeverReadStillSaves) {
    const struct {
        const char* name;
        const char* table;
        const char* source;
    } kinds[] = {
        {"composite key",
         "CREATE TABLE T (K INTEGER NOT NULL, Parte INTEGER NOT NULL DEFAULT 1, Nota TEXT, "
         "PRIMARY KEY (Parte, K))",
         "T"},
        {"unique index",
         "CREATE TABLE T (K INTEGER NOT NULL, Nota TEXT); "
         "CREATE UNIQUE INDEX T_K ON T (K)",
         "T"},
        {"view over a keyed table", "CREATE TABLE T (K INTEGER NOT NULL UNIQUE, Nota TEXT)", "TA"},
    };
    Database other(file);
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        db.execScript("DROP VIEW IF EXISTS TA; DROP TABLE IF EXISTS T;");
        db.execScript(kind.table);
        db.execScript(
            "CREATE VIEW TA AS SELECT rowid AS _rowid, K, Nota FROM T; DELETE FROM _ViewBase; "
            "INSERT INTO _ViewBase VALUES ('TA', 'T'); "
            "INSERT INTO T (K, Nota) WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 "
            "FROM n WHERE v < 2000) SELECT v, 'n' || v FROM n;");
        Recordset rs(db, kind.source);
        ASSERT_EQ(rs.field("K").toInt(), 1);
        other.execScript("UPDATE T SET Nota = 'y' WHERE K = 2000");
        rs.moveLast();
        EXPECT_EQ(rs.field("Nota").toString(), "y");
        rs.edit();
        rs.setField("Nota", "mia");
        EXPECT_EQ(errorOf([&] { rs.update(); }), 0);
        EXPECT_EQ(db.scalar("Select Nota from T Where K = 2000").toString(), "mia");
        EXPECT_EQ(errorOf([&] { rs.deleteCurrent(); }), 0);
        EXPECT_EQ(db.scalar("Select count(*) from T").toInt(), 1999);
    }
}

// Another workstation deletes the last two rows and adds two, which take
// their ids: the row read before them is gone, and the new row after it does
// not vouch for it.
TEST_F(RecordsetTest, RowsWhoseIdsWereTakenDoNotVouchForEachOther) {
    db.execScript(
        "CREATE TABLE T (Codice TEXT, Nota TEXT);"
        "INSERT INTO T (Codice, Nota) VALUES ('a', '1'), ('b', '2'), ('c', '3');");
    Database other(file);
    const struct {
        const char* name;
        std::function<void(Recordset&)> act;
        int error;
        const char* left;
    } actions[] = {
        {"save",
         [](Recordset& rs) {
             rs.edit();
             rs.setField("Nota", "mia");
             rs.update();
         },
         err::RecordDeleted, "a,x,y"},
        {"delete", [](Recordset& rs) { rs.deleteCurrent(); }, err::RecordDeleted, "a,x,y"},
        {"delete all",
         [](Recordset& rs) {
             data::Transaction transaction(rs.database());
             rs.deleteAll();
             transaction.commit();
         },
         0, "x,y"},
    };
    for (const auto& action : actions) {
        SCOPED_TRACE(action.name);
        db.execScript(
            "DELETE FROM T; INSERT INTO T (rowid, Codice, Nota) VALUES (1, 'a', '1'), "
            "(2, 'b', '2'), (3, 'c', '3');");
        Recordset rs(db, "T");
        rs.moveFirst();
        rs.moveNext();
        ASSERT_EQ(rs.field("Codice").toString(), "b");
        other.execScript(
            "DELETE FROM T WHERE Codice IN ('b', 'c');"
            "INSERT INTO T (Codice, Nota) VALUES ('x', '8'), ('y', '9');");
        ASSERT_EQ(other.scalar("Select group_concat(rowid) from T").toString(), "1,2,3");
        EXPECT_EQ(errorOf([&] { action.act(rs); }), action.error);
        EXPECT_EQ(db.scalar("Select group_concat(Codice) from (Select Codice from T Order By "
                            "Codice)")
                      .toString(),
                  action.left);
    }
}

// Another workstation, in one transaction of its own, deletes rows from the
// table's end and inserts rows that take the freed ids, some of them exactly
// as rows it deleted were. Each key kind, over a table of more than one batch
// where the recordset reads only its first batch before the other workstation
// writes. The recordset's row whose id a new row took reads as gone and no
// find lands on the new row; saving or deleting it is refused as deleted
// (3167), and deleting all rows takes only rows that are still as the
// recordset read their ids: the other workstation's new rows stay as it left
// them.
TEST_F(RecordsetTest, RowsAnotherWorkstationPutInPlaceOfTheRowsReadAreLeftAsItLeftThem) {
    const struct {
        const char* name;
        const char* table;
        const char* source;
    } kinds[] = {
        {"composite key",
         "CREATE TABLE T (K INTEGER NOT NULL, Parte INTEGER NOT NULL DEFAULT 1, Nota TEXT, "
         "PRIMARY KEY (Parte, K))",
         "T"},
        {"unique index",
         "CREATE TABLE T (K INTEGER NOT NULL, Nota TEXT); "
         "CREATE UNIQUE INDEX T_K ON T (K)",
         "T"},
        {"no key", "CREATE TABLE T (K INTEGER, Nota TEXT)", "T"},
        {"no key, selection", "CREATE TABLE T (K INTEGER, Nota TEXT)",
         "Select * from T Where Nota <> 'x'"},
        {"view over a keyed table", "CREATE TABLE T (K INTEGER NOT NULL UNIQUE, Nota TEXT)", "TA"},
        // Written so, the key is not the row id: the engine keeps an index for it.
        {"integer key in descending order",
         "CREATE TABLE T (K INTEGER NOT NULL PRIMARY KEY DESC, Nota TEXT)", "T"},
        // Keys that may be NULL, and are in every row: they identify no row.
        {"unique column that may be null",
         "CREATE TABLE T (K INTEGER NOT NULL, Badge TEXT UNIQUE, Nota TEXT)", "T"},
        {"primary key that may be null",
         "CREATE TABLE T (K INTEGER NOT NULL, Badge TEXT PRIMARY KEY, Nota TEXT)", "T"},
    };
    // Rows K = 1..rows with Nota 'n<K>' (row id K); the recordset stands on
    // row `on` after reading only the rows of its first batch, then the other
    // workstation runs `other`. `left` is the table's K values afterwards when
    // the recordset's write is refused, `leftAfterAll` after deleting all rows.
    const struct {
        const char* name;
        int rows;
        int on;
        const char* other;
        const char* left;
        const char* leftAfterAll;
    } sequences[] = {
        {"re-inserted as it was", 50, 49,
         "DELETE FROM T WHERE K >= 49; INSERT INTO T (K, Nota) VALUES (1000000, 'x'); "
         "INSERT INTO T (K, Nota) VALUES (50, 'n50');",
         "1-48,50,1000000", "1000000"},
        {"ten deleted, five new, five again", 50, 45,
         "DELETE FROM T WHERE K >= 41; "
         "INSERT INTO T (K, Nota) WITH RECURSIVE n(v) AS (SELECT 1000001 UNION ALL "
         "SELECT v + 1 FROM n WHERE v < 1000005) SELECT v, 'x' FROM n; "
         "INSERT INTO T (K, Nota) WITH RECURSIVE n(v) AS (SELECT 46 UNION ALL "
         "SELECT v + 1 FROM n WHERE v < 50) SELECT v, 'n' || v FROM n;",
         "1-40,46-50,1000001-1000005", "1000001-1000005"},
        {"never read", 2000, 2000,
         "DELETE FROM T WHERE K > 1990; "
         "INSERT INTO T (K, Nota) WITH RECURSIVE n(v) AS (SELECT 1000001 UNION ALL "
         "SELECT v + 1 FROM n WHERE v < 1000010) SELECT v, 'x' FROM n;",
         "1-1990,1000001-1000010", "1000001-1000010"},
    };
    const struct {
        const char* name;
        std::function<void(Recordset&)> act;
        int error;
        bool all;
    } actions[] = {
        {"read again",
         [](Recordset& rs) {
             rs.move(0);
             EXPECT_TRUE(rs.isNull("K"));
         },
         0, false},
        {"save",
         [](Recordset& rs) {
             rs.edit();
             rs.setField("Nota", "mia");
             rs.update();
         },
         err::RecordDeleted, false},
        {"delete", [](Recordset& rs) { rs.deleteCurrent(); }, err::RecordDeleted, false},
        {"find",
         [](Recordset& rs) {
             expectFindsPassRowsPutInPlace(rs, "Nota = 'x'", "K = 7", "Nota", "n7");
         },
         0, false},
        {"delete all",
         [](Recordset& rs) {
             data::Transaction transaction(rs.database());
             rs.deleteAll();
             transaction.commit();
         },
         0, true},
    };
    // The table's K values as runs ("1-48,50").
    auto runs = [&] {
        return db
            .scalar(
                "Select group_concat(CASE WHEN a = b THEN a ELSE a || '-' || b END, ',') "
                "from (Select min(K) a, max(K) b from (Select K, K - row_number() over "
                "(Order By K) g from T) Group By g Order By a)")
            .toString()
            .toStdString();
    };
    for (const auto& kind : kinds)
        for (const auto& sequence : sequences)
            for (const auto& action : actions) {
                SCOPED_TRACE(std::string(kind.name) + ", " + sequence.name + ", " + action.name);
                db.execScript("DROP VIEW IF EXISTS TA; DROP TABLE IF EXISTS T;");
                db.execScript(kind.table);
                db.execScript(QStringLiteral("CREATE VIEW TA AS SELECT rowid AS _rowid, K, Nota "
                                             "FROM T; DELETE FROM _ViewBase; "
                                             "INSERT INTO _ViewBase VALUES ('TA', 'T'); "
                                             "INSERT INTO T (K, Nota) WITH RECURSIVE n(v) AS "
                                             "(SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < "
                                             "%1) SELECT v, 'n' || v FROM n;")
                                  .arg(sequence.rows));
                Recordset rs(db, kind.source);
                ASSERT_EQ(rs.field("K").toInt(), 1);
                // Another workstation: a process of its own.
                const std::string script = sequence.other;
                const std::filesystem::path path = file;
                ASSERT_EQ(testing_support::inOtherProcess([&] {
                              Database other(path);
                              data::Transaction transaction(other);
                              other.execScript(QString::fromStdString(script));
                              transaction.commit();
                              return 0;
                          }),
                          0);
                // A new row took the id of the row the recordset goes to.
                ASSERT_GE(db.scalar("Select K from T Where rowid = ?", {sequence.on}).toInt(),
                          1000000);
                rs.setAbsolutePosition(sequence.on - 1);
                EXPECT_EQ(errorOf([&] { action.act(rs); }), action.error);
                EXPECT_EQ(runs(), std::string(action.all ? sequence.leftAfterAll : sequence.left));
                EXPECT_EQ(
                    db.scalar("Select count(*) from T Where K >= 1000000 And Nota <> 'x'").toInt(),
                    0);
            }
}

// Another workstation deletes the row this recordset just saved and gives its
// id to a row of its own, at the moment the recordset reads back what it
// wrote. It cannot: the save and that read are one transaction, so the other
// workstation waits, and when it makes its change afterwards the recordset's
// next save of its row is refused as deleted and the new row is left alone.
TEST_F(RecordsetTest, NoRowTakesASavedRowsIdBetweenTheSaveAndItsReadingBack) {
    const struct {
        const char* name;
        const char* table;
    } kinds[] = {
        {"composite key",
         "CREATE TABLE T (K INTEGER NOT NULL, Parte INTEGER NOT NULL DEFAULT 1, Nota TEXT, "
         "PRIMARY KEY (Parte, K))"},
        {"unique index", "CREATE TABLE T (K INTEGER NOT NULL UNIQUE, Nota TEXT)"},
        {"no key", "CREATE TABLE T (K INTEGER, Nota TEXT)"},
    };
    const struct {
        const char* name;
        std::function<void(Recordset&)> save;
    } saves[] = {
        {"edited row",
         [](Recordset& rs) {
             rs.moveLast();
             rs.edit();
             rs.setField("Nota", "mia");
             rs.update();
         }},
        {"added row",
         [](Recordset& rs) {
             rs.addNew();
             rs.setField("K", 4);
             rs.setField("Nota", "mia");
             rs.update();
             rs.setBookmark(rs.lastModified());
         }},
    };
    const std::filesystem::path path = file;
    // The other workstation, in a process of its own, without waiting for a lock.
    auto replaceLastRow = [&] {
        return testing_support::inOtherProcess([&] {
            Database other(path);
            sqlite3_busy_timeout(other.handle(), 0);
            try {
                data::Transaction transaction(other);
                other.execScript(
                    "DELETE FROM T WHERE rowid = (Select max(rowid) from T);"
                    "INSERT INTO T (K, Nota) VALUES (1000000, 'x');");
                transaction.commit();
            } catch (const DbError&) {
                return 1;
            }
            return 0;
        });
    };
    struct Hook {
        std::function<void()> run;
        bool armed = false;
    } hook;
    sqlite3_trace_v2(
        db.handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* context, void* statement, void*) {
            auto* h = static_cast<Hook*>(context);
            const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
            if (h->armed && sql && std::string_view(sql).starts_with("SELECT RowIdentity(")) {
                h->armed = false;
                h->run();
            }
            return 0;
        },
        &hook);
    for (const auto& kind : kinds)
        for (const auto& save : saves) {
            SCOPED_TRACE(std::string(kind.name) + ", " + save.name);
            db.execScript("DROP TABLE IF EXISTS T;");
            db.execScript(kind.table);
            db.execScript("INSERT INTO T (K, Nota) VALUES (1, 'n1'), (2, 'n2'), (3, 'n3');");
            Recordset rs(db, "T");
            int betweenResult = -1;
            hook.run = [&] { betweenResult = replaceLastRow(); };
            hook.armed = true;
            ASSERT_EQ(errorOf([&] { save.save(rs); }), 0);
            hook.armed = false;
            EXPECT_EQ(betweenResult, 1) << "the other workstation wrote between save and read";
            ASSERT_EQ(replaceLastRow(), 0);
            EXPECT_EQ(errorOf([&] {
                          rs.edit();
                          rs.setField("Nota", "ancora");
                          rs.update();
                      }),
                      err::RecordDeleted);
            EXPECT_EQ(db.scalar("Select Nota from T Where K = 1000000").toString(), "x");
        }
    sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
}

// A trigger that changes a column of the row's identity after this recordset
// saved the row: the row is still the one it saved, for the next save and the
// delete, whether it added the row or changed it.
TEST_F(RecordsetTest, ARowATriggerChangedAfterTheSaveIsStillTheRowSaved) {
    const char* kinds[] = {
        "CREATE TABLE T (Codice TEXT NOT NULL UNIQUE, Nota TEXT)",
        "CREATE TABLE T (Codice TEXT, Nota TEXT)",
    };
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        db.execScript("DROP TABLE IF EXISTS T;");
        db.execScript(kind);
        db.execScript(
            "CREATE TRIGGER T_Saved AFTER UPDATE OF Nota ON T BEGIN "
            "UPDATE T SET Codice = Codice || '+' WHERE rowid = new.rowid; END;"
            "CREATE TRIGGER T_Added AFTER INSERT ON T BEGIN "
            "UPDATE T SET Codice = Codice || '*' WHERE rowid = new.rowid; END;"
            "INSERT INTO T (Codice, Nota) VALUES ('a', '1'), ('b', '2');");
        Recordset rs(db, "T");
        rs.moveFirst();
        for (const char* note : {"x", "y"}) {
            rs.edit();
            rs.setField("Nota", note);
            EXPECT_EQ(errorOf([&] { rs.update(); }), 0);
        }
        EXPECT_EQ(rs.field("Codice").toString(), "a*++");
        rs.addNew();
        rs.setField("Codice", "c");
        rs.update();
        rs.setBookmark(rs.lastModified());
        EXPECT_EQ(rs.field("Codice").toString(), "c*");
        rs.edit();
        rs.setField("Nota", "z");
        EXPECT_EQ(errorOf([&] { rs.update(); }), 0);
        EXPECT_EQ(errorOf([&] { rs.deleteCurrent(); }), 0);
        rs.moveFirst();
        EXPECT_EQ(errorOf([&] { rs.deleteCurrent(); }), 0);
        EXPECT_EQ(db.scalar("Select group_concat(Codice) from T").toString(), "b*");
    }
}

// This recordset's own saves keep each row's identity: a row it added, and a
// row whose key it changed, are deleted as the rows they are.
TEST_F(RecordsetTest, OwnSavesKeepTheRowsIdentity) {
    db.execScript(
        "CREATE TABLE T (Codice TEXT NOT NULL UNIQUE, Nota TEXT);"
        "INSERT INTO T (Codice, Nota) VALUES ('a', '1'), ('b', '2');");
    Recordset rs(db, "T");
    rs.moveFirst();
    rs.edit();
    rs.setField("Codice", "a2");
    rs.update();
    rs.addNew();
    rs.setField("Codice", "c");
    rs.update();
    rs.setBookmark(rs.lastModified());
    EXPECT_EQ(rs.field("Codice").toString(), "c");
    rs.deleteCurrent();
    rs.moveFirst();
    EXPECT_EQ(rs.field("Codice").toString(), "a2");
    rs.deleteCurrent();
    EXPECT_EQ(db.scalar("Select group_concat(Codice) from T").toString(), "b");
}

TEST_F(RecordsetTest, AbsolutePositionAndBookmarksRoundTrip) {
    Recordset rs(db, "Select * from Persone Order By Importo Desc");
    rs.moveLast();
    rs.setAbsolutePosition(2);
    rs.deleteCurrent();  // Bianchi
    QList<Bookmark> marks;
    for (int p = 0; p < rs.recordCount(); ++p) {
        rs.setAbsolutePosition(p);
        EXPECT_EQ(rs.absolutePosition(), p);
        marks << rs.bookmark();
    }
    EXPECT_EQ(marks.size(), 4);
    const QStringList expected{"Neri", "Verdi", "D'Amico", "Rossi"};
    for (int p = 3; p >= 0; --p) {
        rs.setBookmark(marks[p]);
        EXPECT_EQ(rs.absolutePosition(), p);
        EXPECT_EQ(rs.field("Cognome").toString(), expected[p]);
        EXPECT_EQ(rs.valueAt(p, rs.fieldIndex("cognome")).toString(), expected[p]);
    }
    EXPECT_EQ(errorOf([&] { rs.setAbsolutePosition(4); }), err::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.setBookmark(2); }), err::NoCurrentRecord);  // the deleted row
    EXPECT_EQ(errorOf([&] { rs.setBookmark(99); }), err::NoCurrentRecord);
}

TEST_F(RecordsetTest, FindSearchesInRecordsetOrderWithBoundValues) {
    Recordset rs(db, "Select * from Persone Order By Cognome");
    EXPECT_TRUE(rs.findFirst("Cognome = ?", {"D'Amico"}));
    EXPECT_FALSE(rs.noMatch());
    EXPECT_EQ(rs.field("Num").toInt(), 2);

    // No match leaves the current row where it was.
    EXPECT_FALSE(rs.findNext("Cognome = ?", {"D'Amico"}));
    EXPECT_TRUE(rs.noMatch());
    EXPECT_EQ(rs.field("Num").toInt(), 2);
    EXPECT_FALSE(rs.findFirst("Cognome = ?", {"x' OR 1=1 --"}));
    EXPECT_EQ(rs.field("Num").toInt(), 2);

    // Order: Bianchi(3) D'Amico(2) Neri(6) Rossi(1) Verdi(5).
    EXPECT_TRUE(rs.findFirst("Attivo = True"));
    EXPECT_EQ(rs.field("Num").toInt(), 3);
    EXPECT_TRUE(rs.findNext("Attivo = True"));
    EXPECT_EQ(rs.field("Num").toInt(), 6);
    EXPECT_TRUE(rs.findNext("Attivo = True"));
    EXPECT_EQ(rs.field("Num").toInt(), 1);
    EXPECT_FALSE(rs.findNext("Attivo = True"));
    EXPECT_EQ(rs.field("Num").toInt(), 1);
    EXPECT_TRUE(rs.findLast("Data >= #3/31/2004#"));
    EXPECT_EQ(rs.field("Num").toInt(), 5);
    EXPECT_TRUE(rs.findPrevious("Cognome Like 'n*' Or Cognome Like 'd*'"));
    EXPECT_EQ(rs.field("Num").toInt(), 6);
    EXPECT_TRUE(rs.findPrevious("Cognome Like 'n*' Or Cognome Like 'd*'"));
    EXPECT_EQ(rs.field("Num").toInt(), 2);

    // A row outside the selection is not found; a deleted one neither.
    Recordset some(db, "Select * from Persone Where Reparto = 2");
    EXPECT_FALSE(some.findFirst("Num = 1"));
    some.deleteCurrent();
    EXPECT_FALSE(some.findFirst("Num = 2"));
    EXPECT_TRUE(some.findFirst("Num = 5"));
    EXPECT_EQ(errorOf([&] { some.findFirst("Manca = 1"); }), err::NoSuchField);
}

TEST_F(RecordsetTest, SnapshotFindAndDuplicateColumnNames) {
    Recordset rs(db, "Select * from Persone LEFT JOIN Reparti ON Reparti.Codice = Persone.Reparto");
    EXPECT_EQ(rs.field("Cognome").toString(), "Rossi");
    EXPECT_EQ(rs.field("Persone.Data").toString(), "2004-03-05");
    EXPECT_EQ(rs.field("reparti.data").toString(), "2001-01-01");
    EXPECT_EQ(errorOf([&] { rs.field("Data"); }), err::NoSuchField);
    EXPECT_TRUE(rs.fieldNames().contains("Persone.Data"));
    EXPECT_TRUE(rs.fieldNames().contains("Reparti.Data"));

    // Rows: Rossi(1) D'Amico(2) Bianchi(3) Verdi(5) Neri(6).
    EXPECT_TRUE(rs.findFirst("Reparti.Data = ? And Importo > 20", {"2001-01-01"}));
    EXPECT_EQ(rs.field("Num").toInt(), 3);
    EXPECT_TRUE(rs.findNext("Reparti.Data = ? And Importo > 20", {"2001-01-01"}));
    EXPECT_EQ(rs.field("Num").toInt(), 6);
    EXPECT_TRUE(rs.findPrevious("Descrizione = 'Officina'"));
    EXPECT_EQ(rs.field("Num").toInt(), 3);
    EXPECT_FALSE(rs.findNext("Cognome = ?", {"D'Amico"}));
    EXPECT_TRUE(rs.noMatch());
    EXPECT_EQ(rs.field("Num").toInt(), 3);
    // The column's own collation applies: Cognome ignores case.
    EXPECT_TRUE(rs.findFirst("Cognome = ?", {"d'amico"}));
    EXPECT_EQ(rs.field("Num").toInt(), 2);
    EXPECT_TRUE(rs.findLast("Cognome Like 'v*'"));
    EXPECT_EQ(rs.field("Num").toInt(), 5);

    // The view with a base repeats Data as well.
    Recordset view(db, "PersoneA");
    EXPECT_EQ(view.field("Persone.Data").toString(), "2004-03-05");
    EXPECT_EQ(view.field("Reparti.Data").toString(), "2001-01-01");
    EXPECT_FALSE(view.hasField("_rowid"));
    EXPECT_FALSE(view.hasField("Data"));
}

TEST_F(RecordsetTest, ViewWithABaseTableIsUpdatedThroughIt) {
    Recordset rs(db, "Select * from PersoneA Order By Descrizione, Num");
    // Officina: 1 3 6, Uffici: 2 5.
    EXPECT_EQ(keys(rs), QList<int>({1, 3, 6, 2, 5}));
    rs.moveFirst();
    rs.edit();
    rs.setField("Cognome", "Rossini");
    rs.setField("Persone.Data", "01/02/2003");
    EXPECT_EQ(errorOf([&] { rs.setField("Descrizione", "Altro"); }), err::NotUpdatable);
    rs.update();
    EXPECT_EQ(rs.field("Cognome").toString(), "Rossini");
    EXPECT_EQ(db.scalar("Select Cognome from Persone Where Num = 1").toString(), "Rossini");
    EXPECT_EQ(db.scalar("Select Data from Persone Where Num = 1").toString(), "2003-02-01");
    EXPECT_EQ(db.scalar("Select Descrizione from Reparti Where Codice = 1").toString(), "Officina");

    rs.addNew();
    rs.setField("Num", 9);
    rs.setField("Cognome", "Nuovi");
    rs.setField("Reparto", 2);
    rs.update();
    rs.setBookmark(rs.lastModified());
    EXPECT_EQ(rs.field("Descrizione").toString(), "Uffici");  // read through the view

    rs.findFirst("Cognome = 'Verdi'");
    rs.deleteCurrent();
    EXPECT_EQ(db.scalar("Select count(*) from Persone Where Num = 5").toInt(), 0);
    EXPECT_EQ(db.scalar("Select count(*) from Reparti").toInt(), 2);
}

TEST_F(RecordsetTest, ReadOnlySnapshotRefusesEdits) {
    for (const QString& source :
         {QString("PersoneR"), QString("Select Reparto, Sum(Importo) AS T from Persone Group By "
                                       "Reparto")}) {
        SCOPED_TRACE(source.toStdString());
        Recordset rs(db, source);
        EXPECT_FALSE(rs.isUpdatable());
        EXPECT_EQ(errorOf([&] { rs.edit(); }), err::NotUpdatable);
        EXPECT_EQ(errorOf([&] { rs.addNew(); }), err::NotUpdatable);
        EXPECT_EQ(errorOf([&] { rs.deleteCurrent(); }), err::NotUpdatable);
        EXPECT_EQ(rs.editMode(), EditMode::None);
        rs.moveLast();
        EXPECT_TRUE(rs.hasCurrent());
    }
}

TEST_F(RecordsetTest, DuplicateKeyIsReportedAndTheRecordsetStaysUsable) {
    Recordset rs(db, "Persone");
    rs.moveNext();  // D'Amico
    rs.edit();
    rs.setField("Cognome", "ROSSI");  // the unique index ignores case
    EXPECT_EQ(errorOf([&] { rs.update(); }), err::DuplicateKey);
    EXPECT_EQ(rs.editMode(), EditMode::Editing);  // still pending: a new key may be tried
    rs.setField("Cognome", "Rossetti");
    rs.update();
    EXPECT_EQ(rs.field("Cognome").toString(), "Rossetti");

    rs.addNew();
    rs.setField("Num", 3);
    rs.setField("Cognome", "Altri");
    EXPECT_EQ(errorOf([&] { rs.update(); }), err::DuplicateKey);
    EXPECT_EQ(rs.editMode(), EditMode::AddPending);
    rs.setField("Num", 4);
    rs.update();
    EXPECT_EQ(rs.recordCount(), 6);
    rs.moveLast();
    EXPECT_EQ(rs.field("Num").toInt(), 4);  // the added row at the end

    // NOT NULL and CHECK refusals are 3426, and nothing is written.
    rs.edit();
    rs.setField("Cognome", QVariant());
    EXPECT_EQ(errorOf([&] { rs.update(); }), err::ValueDoesNotFit);
    rs.cancelUpdate();
    rs.edit();
    rs.setField("Importo", -1);
    EXPECT_EQ(errorOf([&] { rs.update(); }), err::ValueDoesNotFit);
    rs.cancelUpdate();
    EXPECT_EQ(db.scalar("Select Cognome from Persone Where Num = 4").toString(), "Altri");
}

TEST_F(RecordsetTest, ValuesAreConvertedByDeclaredType) {
    Recordset rs(db, "Persone");
    struct Case {
        const char* field;
        QVariant in;
        QVariant stored;  // invalid with refused = Null
        bool refused;
    };
    const Case cases[] = {
        {"Reparto", "12", 12LL, false},
        {"Reparto", " -7 ", -7LL, false},
        {"Reparto", "12,5", {}, true},
        {"Reparto", "abc", {}, true},
        {"Reparto", 2.6, 3LL, false},
        {"Reparto", "", {}, false},
        {"Attivo", true, -1LL, false},
        {"Attivo", false, 0LL, false},
        {"Data", "05/03/2004", "2004-03-05", false},
        {"Data", "5/3/04", "2004-03-05", false},
        {"Data", QDate(2004, 2, 29), "2004-02-29", false},
        {"Data", "2004-03-05", "2004-03-05", false},
        {"Data", "2004-03-05 10:30", "2004-03-05 10:30:00", false},
        {"Data", "31/02/2004", {}, true},
        {"Data", "domani", {}, true},
        {"Data", 5, {}, true},
        {"Data", "", {}, false},
        {"Importo", "1.234,5", 1234.5, false},
        {"Importo", "10,25", 10.25, false},
        {"Importo", 3, 3.0, false},
        {"Importo", "dieci", {}, true},
        {"Cognome", "", "", false},
        {"Cognome", QDate(2004, 3, 5), "05/03/2004", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.in.toString().toStdString());
        if (c.refused) {
            EXPECT_EQ(errorOf([&] { rs.toFieldValue(c.field, c.in); }), err::ValueDoesNotFit);
            continue;
        }
        const QVariant out = rs.toFieldValue(c.field, c.in);
        EXPECT_EQ(out.isValid(), c.stored.isValid());
        if (c.stored.isValid()) {
            EXPECT_EQ(out, c.stored);
        }
    }
    // A refused value leaves the pending row and the table as they were.
    rs.edit();
    EXPECT_EQ(errorOf([&] { rs.setField("Data", "32/01/2004"); }), err::ValueDoesNotFit);
    EXPECT_EQ(rs.field("Data").toString(), "2004-03-05");
    rs.setField("Data", "");
    rs.update();
    EXPECT_TRUE(db.scalar("Select Data is Null from Persone Where Num = 1").toBool());
}

TEST_F(RecordsetTest, MalformedSourcesAreDbErrors) {
    const struct {
        QString source;
        int number;
    } cases[] = {
        {"Selct * frm Persone", err::SyntaxError},
        {"Select * from Nessuna", err::NoSuchTable},
        {"Nessuna", err::NoSuchTable},
        {"Select Manca from Persone", err::NoSuchField},
        {"Select * from Persone Where", err::SyntaxError},
        {"Select * from Persone Where Manca = 1", err::NoSuchField},
        {"Select * from Persone Order By (", err::SyntaxError},
        {"", err::SyntaxError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        EXPECT_EQ(errorOf([&] { Recordset rs(db, c.source); }), c.number);
    }
}

TEST_F(RecordsetTest, SourceWithSelectListParameters) {
    Recordset rs(db,
                 "Select Num, ? AS Etichetta, Cognome from Persone Where Importo > ? Order By Num",
                 {"x", 25});
    EXPECT_TRUE(rs.isUpdatable());
    EXPECT_EQ(keys(rs), QList<int>({3, 5, 6}));
    rs.moveFirst();
    EXPECT_EQ(rs.field("Etichetta").toString(), "x");
    rs.edit();
    EXPECT_EQ(errorOf([&] { rs.setField("Etichetta", "y"); }), err::NotUpdatable);
}

TEST_F(RecordsetTest, TableOfAnAttachedDatabase) {
    const auto other = area.makeDatabaseFromSql(area.workArea() / "Altro.mdb",
                                                "CREATE TABLE Ore (Dipend INTEGER, Ore TEXT);"
                                                "INSERT INTO Ore VALUES (1, '8'), (2, '7');");
    db.attach(other, "ditta");
    Recordset rs(db, "Select * from Ore Where Dipend = 2");
    EXPECT_TRUE(rs.isUpdatable());
    rs.edit();
    rs.setField("Ore", "9");
    rs.update();
    EXPECT_EQ(db.scalar("Select Ore from ditta.Ore Where Dipend = 2").toString(), "9");
}

TEST_F(RecordsetTest, BeforeLeaveHookCanStopAMove) {
    Recordset rs(db, "Persone");
    int arrived = 0;
    bool veto = true;
    rs.setCurrentRowHooks(
        [&] {
            if (veto) throw DbError(err::ValueDoesNotFit, "no");
        },
        [&] { ++arrived; });
    EXPECT_EQ(errorOf([&] { rs.moveNext(); }), err::ValueDoesNotFit);
    EXPECT_EQ(rs.field("Num").toInt(), 1);
    EXPECT_EQ(arrived, 0);
    veto = false;
    rs.moveNext();
    rs.findFirst("Num = 5");
    rs.requery();
    EXPECT_EQ(arrived, 3);
}

// Several hundred rows, so that rows are read in batches: by id range for a
// plain walk (with gaps in the ids) and by id list for a sorted source.
TEST_F(RecordsetTest, BatchedReadsMatchThePlainQuery) {
    db.begin();
    for (int i = 0; i < 5000; ++i)
        db.exec("INSERT INTO Persone (Num, Cognome, Importo, Reparto) VALUES (?, ?, ?, ?)",
                {100 + i * (i % 7 == 0 ? 3 : 1), QString("P%1").arg(i, 5, 10, QChar('0')),
                 double(i % 50), i % 3});
    db.exec("DELETE FROM Persone WHERE Num % 11 = 0");
    db.commit();
    for (const QString& source :
         {QString("Persone"), QString("Select * from Persone Where Reparto <> 1"),
          QString("Select * from Persone Order By Importo Desc, Cognome"),
          QString("Select Num, Cognome, Data, Attivo, Importo, Descrizione from PersoneA "
                  "Order By Importo, Num Desc")}) {
        SCOPED_TRACE(source.toStdString());
        QString plainSql = source.startsWith("Select") ? source : "Select * from " + source;
        data::Statement plain = db.prepare(plainSql);
        Recordset rs(db, source);
        int rows = 0;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++rows) {
            ASSERT_TRUE(plain.step());
            ASSERT_EQ(rs.field("Num").toLongLong(), plain.columnInt(0));
            ASSERT_EQ(rs.field("Cognome").toString(), plain.columnText(1));
            ASSERT_EQ(rs.field(4).toDouble(), plain.columnDouble(4));
        }
        EXPECT_FALSE(plain.step());
        EXPECT_EQ(rows, rs.recordCount());
        // Backwards and by position as well.
        rs.moveLast();
        const int last = rs.field("Num").toInt();
        rs.setAbsolutePosition(rows / 2);
        const int middle = rs.field("Num").toInt();
        rs.movePrevious();
        rs.moveNext();
        EXPECT_EQ(rs.field("Num").toInt(), middle);
        EXPECT_EQ(rs.valueAt(rows - 1, 0).toInt(), last);
    }
}

// Sorted sources give the rows in the order the engine's own ORDER BY gives
// them, rows with equal keys included, whatever the values: NULLs, whole
// numbers beside reals (also beyond 2^53), text of every length, blobs, and
// columns of another collation; a name the select list or a view gives
// another column means that column.
// A source without an order of its own reads its rows in row id order,
// whichever index the engine finds best to read them by.
TEST_F(RecordsetTest, SourcesWithoutAnOrderOfTheirOwnReadInRowIdOrder) {
    // Surnames that sort against the row ids, and a keyed table whose key runs
    // against them too.
    db.execScript(
        "UPDATE Persone SET Cognome = 'Z' || (10 - Num);"
        "CREATE TABLE T (Codice INTEGER NOT NULL UNIQUE, Nota TEXT);"
        "INSERT INTO T VALUES (3, 'a'), (2, 'b'), (1, 'c');"
        "CREATE VIEW TA AS SELECT rowid AS _rowid, Codice, Nota FROM T;"
        "INSERT INTO _ViewBase VALUES ('TA', 'T');");
    const struct {
        const char* source;
        const char* field;
        QList<int> expected;
    } cases[] = {
        {"Select * from Persone Where Cognome >= 'Z'", "Num", {1, 2, 3, 5, 6}},
        {"Select * from PersoneA Where Cognome >= 'Z'", "Num", {1, 2, 3, 5, 6}},
        {"T", "Codice", {3, 2, 1}},
        {"TA", "Codice", {3, 2, 1}},
        {"Select * from T Where Codice > 1", "Codice", {3, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Recordset rs(db, c.source);
        QList<int> got;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) got << rs.field(c.field).toInt();
        EXPECT_EQ(got, c.expected);
    }
}

// A view read whole shows the rows it selects, each once, in row id order:
// a view that shows every row of its table as it is has its ids read from
// the table; one that leaves rows out, repeats them, makes one of many or
// gives another column as _rowid, through the view.
TEST_F(RecordsetTest, AViewReadWholeShowsTheRowsItSelects) {
    db.execScript(
        "CREATE TABLE V (Codice TEXT NOT NULL UNIQUE, Altro INTEGER, Nota TEXT);"
        "CREATE TABLE U (Codice TEXT);"
        "INSERT INTO V (rowid, Codice, Altro, Nota) VALUES "
        "(4, 'a', 7, 'x'), (1, 'd', 5, 'y'), (9, 'b', 6, 'x'), (2, 'c', 8, 'z');"
        "INSERT INTO U VALUES ('a'), ('b'), ('b');"
        // A column of its own named oid, which hides the row id by that name.
        "CREATE TABLE W (oid INTEGER, Codice TEXT NOT NULL UNIQUE);"
        "INSERT INTO W (rowid, oid, Codice) VALUES (1, 8, 'a'), (2, 6, 'b'), (3, 7, 'c');");
    const struct {
        const char* view;
        const char* base;
    } views[] = {
        {"SELECT rowid AS _rowid, * FROM V", "V"},
        {"SELECT x.rowid _rowid, x.Codice, Nota FROM V AS x", "V"},
        {"SELECT rowid AS _rowid, * FROM V WHERE Nota <> 'y'", "V"},
        {"SELECT rowid AS _rowid, * FROM V LIMIT 2", "V"},
        {"SELECT V.rowid AS _rowid, V.* FROM V JOIN U ON U.Codice = V.Codice", "V"},
        {"SELECT rowid AS _rowid, *, count(*) AS Quante FROM V", "V"},
        {"SELECT Altro AS _rowid, Codice, Nota FROM V", "V"},
        {"SELECT rowid AS _rowid, * FROM V UNION ALL SELECT rowid, * FROM V WHERE Nota = 'x'", "V"},
        {"SELECT oid AS _rowid, Codice FROM W", "W"},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(v.view);
        db.execScript(QString("DROP VIEW IF EXISTS VA; CREATE VIEW VA AS %1;"
                              "DELETE FROM _ViewBase; INSERT INTO _ViewBase VALUES ('VA', '%2');")
                          .arg(v.view, v.base));
        QStringList expected, got;
        data::Statement plain = db.prepare("Select Codice from VA Order By _rowid");
        while (plain.step()) expected << plain.columnText(0);
        Recordset rs(db, "VA");
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) got << rs.field("Codice").toString();
        EXPECT_EQ(got, expected);
    }
}

// Views of the table T of 20 rows (rowid i, id 100 + i, K 21 - i) that its
// recordsets are tried on, and what the other workstation makes of the view
// while a recordset has it open: redefines it between two reads, while the
// recordset reads its ids, or after the recordset showed its rows and before
// it saves one and deletes them all.
namespace {
const char* kViewRows =
    "DROP TABLE IF EXISTS temp.T; DROP VIEW IF EXISTS main.TV; DROP VIEW IF EXISTS main.TL;"
    "DROP TABLE IF EXISTS main.T;"
    "DROP TABLE IF EXISTS W; DROP TABLE IF EXISTS W2; DROP TABLE IF EXISTS U;"
    "DROP VIEW IF EXISTS aux.TV; DROP TABLE IF EXISTS aux.T; DROP TABLE IF EXISTS aux._ViewBase;"
    "CREATE TABLE T (id INTEGER NOT NULL UNIQUE, K INTEGER, S TEXT, V REAL);"
    "CREATE INDEX T_Even ON T (K) WHERE K % 2 = 0;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
    "INSERT INTO T (rowid, id, K, S, V) SELECT i, 100 + i, 21 - i, 's' || i, i * 0.5 FROM n;"
    // Another table with the row ids of T's first 5 rows and other keys.
    "CREATE TABLE W (id INTEGER, K INTEGER, S TEXT, V REAL);"
    "INSERT INTO W (rowid, id, K, S, V) SELECT rowid, id + 1000, K, S, V FROM T WHERE rowid <= 5;"
    "CREATE TABLE U (x); INSERT INTO U VALUES (1), (2);"
    "DELETE FROM _ViewBase; INSERT INTO _ViewBase VALUES ('TV', 'T');";
const char* kPlainView = "SELECT rowid AS _rowid, id, K, S, V FROM T";
const char* kFirstTen = "SELECT rowid AS _rowid, id, K, S, V FROM T WHERE K <= 10";
const char* kFirstFive = "SELECT rowid AS _rowid, id, K, S, V FROM T WHERE rowid <= 5";
// T and its view in the attached database aux, 10 rows of their own beside
// the 20 of main.T, and a temporary T of the connection's own with 20 others:
// a bare name T means another table than the view's.
const char* kAttachedT =
    "CREATE TABLE aux.T (id INTEGER NOT NULL UNIQUE, K INTEGER, S TEXT, V REAL);"
    "INSERT INTO aux.T (rowid, id, K, S, V) "
    "SELECT rowid, id + 500, K, 'a' || rowid, V FROM main.T WHERE rowid % 2 = 0;"
    "CREATE TABLE aux._ViewBase (View TEXT, BaseTable TEXT);"
    "INSERT INTO aux._ViewBase VALUES ('TV', 'T');";
const char* kTempT =
    "CREATE TEMP TABLE T (id INTEGER NOT NULL UNIQUE, K INTEGER, S TEXT, V REAL);"
    "INSERT INTO temp.T (rowid, id, K, S, V) SELECT rowid, id + 700, K, 't' || rowid, V FROM "
    "main.T;";
// T's columns take the names of its row id: rowid holds other rows' ids.
const char* kRowidColumn = "ALTER TABLE T ADD COLUMN rowid INTEGER; UPDATE T SET rowid = 21 - oid;";
const char* kRowidNamesTaken =
    "ALTER TABLE T ADD COLUMN rowid INTEGER; UPDATE T SET rowid = _rowid_;"
    "ALTER TABLE T ADD COLUMN oid INTEGER; ALTER TABLE T ADD COLUMN _rowid_ INTEGER;";
enum class Redefined { No, BetweenReads, WhileIdsAreRead, BeforeSaveAndDeletion };
constexpr int kAsTheSave = -1;
const struct {
    const char* name;
    const char* view;
    const char* later;  // the view as the other workstation redefines it (or its script)
    Redefined when;
    const char* source;
    int error;   // of the requery and the deletion after a redefinition between reads
    int save;    // of a save of the first row (0: the view shows the value saved)
    int remove;  // of deleting every row (0: exactly the rows shown are deleted)
    const char* setup = nullptr;      // before the view is made
    const char* schema = "main";      // where the view and its base table are
    const char* untouched = nullptr;  // another table the recordset leaves as it is
    // Of deleting the first row (kAsTheSave: as the save, but 0 where only the
    // view's values are not the row's own).
    int one = kAsTheSave;
} kViewShapes[] = {
    {"plain", kPlainView, nullptr, Redefined::No, "TV", 0, 0, 0},
    {"a query named after the base table",
     "WITH T AS (SELECT rowid AS rowid, id, K, S, V FROM main.T WHERE K % 2 = 0) "
     "SELECT rowid AS _rowid, id, K, S, V FROM T",
     nullptr, Redefined::No, "TV", 0, 0, 0},
    // The engine reads the query as a co-routine, which the program's check
    // does not follow: read-only.
    {"a limited query named after the base table",
     "WITH T AS (SELECT rowid AS rowid, id, K, S, V FROM main.T LIMIT 5) "
     "SELECT rowid AS _rowid, id, K, S, V FROM T",
     nullptr, Redefined::No, "TV", 0, err::NotUpdatable, err::NotUpdatable},
    {"the rows of an index that holds some rows",
     "SELECT rowid AS _rowid, id, K, S, V FROM T WHERE K % 2 = 0", nullptr, Redefined::No, "TV", 0,
     0, 0},
    {"either of two conditions, each read from an index",
     "SELECT rowid AS _rowid, id, K, S, V FROM T WHERE id = 103 OR S = 's7'", nullptr,
     Redefined::No, "TV", 0, 0, 0, "CREATE INDEX T_S ON T (S);"},
    {"every row twice", "SELECT T.rowid AS _rowid, T.id, T.K, T.S, T.V FROM T, U", nullptr,
     Redefined::No, "TV", 0, 0, 0},
    // Row ids read from two cursors on the table: no row is the table's.
    {"every row twice, one loop after the other",
     "SELECT rowid AS _rowid, id, K, S, V FROM T UNION ALL SELECT rowid, id, K, S, V FROM T",
     nullptr, Redefined::No, "TV", 0, err::NotUpdatable, err::NotUpdatable},
    {"a row id from two readings of the table",
     "SELECT CASE WHEN a.rowid <= 5 THEN a.rowid ELSE b.rowid END AS _rowid, a.id, a.K, a.S, a.V "
     "FROM T AS a JOIN T AS b ON b.rowid = a.rowid + 10",
     nullptr, Redefined::No, "TV", 0, err::NotUpdatable, err::NotUpdatable},
    {"another table's rows", "SELECT rowid AS _rowid, id, K, S, V FROM W", nullptr, Redefined::No,
     "TV", 0, err::NotUpdatable, err::NotUpdatable},
    {"another column as the row id", "SELECT K AS _rowid, id, K, S, V FROM T", nullptr,
     Redefined::No, "TV", 0, err::NotUpdatable, err::NotUpdatable},
    {"the rows of a table other than the one named its base", kPlainView, nullptr, Redefined::No,
     "TV", 0, err::NotUpdatable, err::NotUpdatable,
     "DELETE FROM _ViewBase; INSERT INTO _ViewBase VALUES ('TV', 'W');"},
    {"a constant row beside the table's rows",
     "SELECT rowid AS _rowid, id, K, S, V FROM T WHERE K > 15 "
     "UNION ALL SELECT 7, 1007, 0, 'c', 0",
     nullptr, Redefined::No, "TV", 0, err::NotUpdatable, err::NotUpdatable},
    {"a branch that shows another row's value",
     "SELECT a.rowid AS _rowid, a.id, a.K, a.S, a.V FROM T AS a WHERE a.K <= 5 "
     "UNION ALL SELECT a.rowid, a.id, a.K, b.S, a.V FROM T AS a "
     "JOIN T AS b ON b.rowid = 21 - a.rowid WHERE a.K > 15",
     nullptr, Redefined::No, "TV", 0, err::NotUpdatable, err::NotUpdatable},
    {"the base table joined to itself",
     "SELECT c.id AS id, p.rowid AS _rowid, p.K, p.S, p.V FROM T AS p "
     "LEFT JOIN T AS c ON c.id = 100 + p.K",
     nullptr, Redefined::No, "TV", 0, 0, 0},
    {"UNION ALL, the key of each branch its own",
     "SELECT rowid AS _rowid, id, K, S, V FROM T WHERE K <= 5 "
     "UNION ALL SELECT rowid, K + 100, id - 100, S, V FROM T WHERE K > 15",
     nullptr, Redefined::No, "TV", 0, err::NotUpdatable, err::NotUpdatable},
    // The engine reads a named query used twice from a copy of its rows: the
    // ids are the copy's values, which the program does not follow.
    {"WITH and UNION ALL, the key of each branch its own",
     "WITH C AS (SELECT rowid AS r, id, K, S, V FROM T) "
     "SELECT r AS _rowid, id, K, S, V FROM C WHERE K <= 5 "
     "UNION ALL SELECT r, K + 100, id - 100, S, V FROM C WHERE K > 15",
     nullptr, Redefined::No, "TV", 0, err::NotUpdatable, err::NotUpdatable},
    {"WITH and UNION ALL, sorted",
     "WITH C AS (SELECT rowid AS r, id, K, S, V FROM T) "
     "SELECT r AS _rowid, id, K, S, V FROM C WHERE K <= 5 "
     "UNION ALL SELECT r, id, K, S, V FROM C WHERE K > 15",
     nullptr, Redefined::No, "Select * from TV Order By K", 0, err::NotUpdatable,
     err::NotUpdatable},
    // Conditions the engine knows to be false: it jumps past its loop.
    {"WHERE 0", "SELECT rowid AS _rowid, id, K, S, V FROM T WHERE 0", nullptr, Redefined::No, "TV",
     0, 0, 0},
    {"WHERE false", "SELECT rowid AS _rowid, id, K, S, V FROM T WHERE false", nullptr,
     Redefined::No, "TV", 0, 0, 0},
    {"WHERE NOT 1", "SELECT rowid AS _rowid, id, K, S, V FROM T WHERE NOT 1", nullptr,
     Redefined::No, "TV", 0, 0, 0},
    {"WHERE 1 IS NULL", "SELECT rowid AS _rowid, id, K, S, V FROM T WHERE 1 IS NULL", nullptr,
     Redefined::No, "TV", 0, 0, 0},
    {"WHERE 0 OR 0", "SELECT rowid AS _rowid, id, K, S, V FROM T WHERE 0 OR 0", nullptr,
     Redefined::No, "TV", 0, 0, 0},
    {"WHERE 0 AND K > 1", "SELECT rowid AS _rowid, id, K, S, V FROM T WHERE 0 AND K > 1", nullptr,
     Redefined::No, "TV", 0, 0, 0},
    {"WHERE K > 1 AND 0", "SELECT rowid AS _rowid, id, K, S, V FROM T WHERE K > 1 AND 0", nullptr,
     Redefined::No, "TV", 0, 0, 0},
    {"WHERE rowid IN ()", "SELECT rowid AS _rowid, id, K, S, V FROM T WHERE rowid IN ()", nullptr,
     Redefined::No, "TV", 0, 0, 0},
    {"a view of an attached database by its bare name", kPlainView, nullptr, Redefined::No, "TV", 0,
     0, 0, kAttachedT, "aux", "main.T"},
    {"a temporary table of the base table's name", kPlainView, nullptr, Redefined::No, "TV", 0, 0,
     0, kTempT, "main", "temp.T"},
    {"a column named rowid", "SELECT oid AS _rowid, id, K, S, V FROM T", nullptr, Redefined::No,
     "TV", 0, 0, 0, kRowidColumn},
    {"a column named rowid as the row id", kPlainView, nullptr, Redefined::No, "TV", 0,
     err::NotUpdatable, err::NotUpdatable, kRowidColumn},
    {"columns named after every name of the row id", kPlainView, nullptr, Redefined::No, "TV", 0,
     err::NotUpdatable, err::NotUpdatable, kRowidNamesTaken},
    {"redefined between reads", kPlainView,
     "SELECT rowid AS _rowid, id, K, S, V FROM T WHERE K > 15", Redefined::BetweenReads, "TV", 0, 0,
     0},
    {"redefined while its ids are read", kPlainView,
     "SELECT rowid AS _rowid, id, K, S, V FROM T WHERE K > 15", Redefined::WhileIdsAreRead, "TV", 0,
     0, 0},
    {"redefined to hold no row between reads", kPlainView,
     "SELECT rowid AS _rowid, id, K, S, V FROM T WHERE 0", Redefined::BetweenReads, "TV", 0, 0, 0},
    {"redefined to hold no row while its ids are read", kPlainView,
     "SELECT rowid AS _rowid, id, K, S, V FROM T WHERE NOT 1", Redefined::WhileIdsAreRead, "TV", 0,
     0, 0},
    {"its columns swapped under a sorted recordset", kPlainView,
     "SELECT rowid AS _rowid, K + 100 AS id, id - 100 AS K, S, V FROM T", Redefined::BetweenReads,
     "Select * from TV Order By id", 0, 0, 0},
    {"its key swapped with another column under a sorted recordset", kPlainView,
     "SELECT rowid AS _rowid, K AS id, id AS K, S, V FROM T", Redefined::BetweenReads,
     "Select * from TV Order By K", 0, 0, 0},
    {"a column left out", kPlainView, "SELECT rowid AS _rowid, id, K, S FROM T",
     Redefined::BetweenReads, "TV", err::Generic, 0, 0},
    {"its row id left out", kPlainView, "SELECT id, K, S, V FROM T", Redefined::BetweenReads, "TV",
     err::Generic, 0, 0},
    {"a column named rowid added between reads", "SELECT _rowid_ AS _rowid, id, K, S, V FROM T",
     "ALTER TABLE T ADD COLUMN rowid INTEGER; UPDATE T SET rowid = 21 - oid;",
     Redefined::BetweenReads, "TV", 0, 0, 0},
    // Without a requery: the save and the deletion follow the change or are
    // refused, and never reach a row the view no longer holds.
    {"redefined to hold the same rows before the deletion", kPlainView,
     "SELECT rowid AS _rowid, id, K, S, V FROM T WHERE 1", Redefined::BeforeSaveAndDeletion, "TV",
     0, 0, 0},
    {"widened before the deletion", kFirstTen, kPlainView, Redefined::BeforeSaveAndDeletion, "TV",
     0, 0, 0},
    {"narrowed before the deletion", kPlainView,
     "SELECT rowid AS _rowid, id, K, S, V FROM T WHERE K > 15", Redefined::BeforeSaveAndDeletion,
     "TV", 0, 0, err::Generic},
    {"moved to other rows before the deletion", kFirstTen,
     "SELECT rowid AS _rowid, id, K, S, V FROM T WHERE K > 10", Redefined::BeforeSaveAndDeletion,
     "TV", 0, err::RecordDeleted, err::Generic},
    {"redefined to hold no row before the deletion", kPlainView,
     "SELECT rowid AS _rowid, id, K, S, V FROM T WHERE 0", Redefined::BeforeSaveAndDeletion, "TV",
     0, err::RecordDeleted, err::Generic},
    {"given another table's rows before the deletion", kFirstFive,
     "SELECT rowid AS _rowid, id, K, S, V FROM W", Redefined::BeforeSaveAndDeletion, "TV", 0,
     err::Generic, err::Generic},
    {"given another base table's rows before the deletion", kFirstFive,
     "DROP VIEW TV; CREATE VIEW TV AS SELECT rowid AS _rowid, id, K, S, V FROM W2;"
     "UPDATE _ViewBase SET BaseTable = 'W2';",
     Redefined::BeforeSaveAndDeletion, "TV", 0, err::Generic, err::Generic,
     "CREATE TABLE W2 (id INTEGER NOT NULL UNIQUE, K INTEGER, S TEXT, V REAL);"
     "INSERT INTO W2 (rowid, id, K, S, V) SELECT rowid, id, K, S, V FROM T WHERE rowid <= 5;"},
    {"a column named rowid added before the save and the deletion",
     "SELECT _rowid_ AS _rowid, id, K, S, V FROM T",
     "ALTER TABLE T ADD COLUMN rowid INTEGER; UPDATE T SET rowid = 21 - oid;",
     Redefined::BeforeSaveAndDeletion, "TV", 0, err::Generic, err::Generic},
    {"its columns swapped before the save", kPlainView,
     "SELECT rowid AS _rowid, id, K, V AS S, S AS V FROM T", Redefined::BeforeSaveAndDeletion, "TV",
     0, err::Generic, 0, nullptr, "main", nullptr, 0},
    // Its S is another row's, of the same column: the deletion of the first
    // row takes the last out of the view, which is then refused.
    {"a column read from another row before the save", kPlainView,
     "SELECT p.rowid AS _rowid, p.id, p.K, c.S, p.V FROM T AS p JOIN T AS c ON c.rowid = 21 - "
     "p.rowid",
     Redefined::BeforeSaveAndDeletion, "TV", 0, err::Generic, err::Generic, nullptr, "main",
     nullptr, 0},
    {"a column no longer the row's own before the save", kPlainView,
     "SELECT rowid AS _rowid, id, K, upper(S) AS S, V FROM T", Redefined::BeforeSaveAndDeletion,
     "TV", 0, err::Generic, 0, nullptr, "main", nullptr, 0},
    {"its row id taken from another column before the save", kPlainView,
     "SELECT 21 - rowid AS _rowid, id, K, S, V FROM T", Redefined::BeforeSaveAndDeletion, "TV", 0,
     err::Generic, err::Generic},
    // No change of the schema: another workstation's edit takes the first two
    // rows out of the view, which then holds them no more.
    {"its first rows taken out by an edit elsewhere",
     "SELECT rowid AS _rowid, id, K, S, V FROM T WHERE K > 0",
     "UPDATE T SET K = 0 WHERE rowid <= 2", Redefined::BeforeSaveAndDeletion, "TV", 0,
     err::RecordDeleted, 0},
    // A trigger keeps a row the view holds: the deletion of every row is undone.
    {"a row kept by a trigger", kFirstTen, nullptr, Redefined::No, "TV", 0, 0, err::Generic,
     "CREATE TRIGGER T_Keep BEFORE DELETE ON T WHEN old.K = 5 BEGIN SELECT RAISE(IGNORE); END;"},
    // Row ids that are not one integer for each row: the view is read as the
    // engine shows it.
    {"a row id that repeats", "SELECT IIF(K > 10, rowid, 21 - rowid) AS _rowid, id, K, S, V FROM T",
     nullptr, Redefined::No, "Select * from TV Order By id", 0, err::NotUpdatable,
     err::NotUpdatable},
    {"a row id that is NULL for one row",
     "SELECT IIF(rowid = 20, NULL, rowid) AS _rowid, id, K, S, V FROM T", nullptr, Redefined::No,
     "Select * from TV Order By id", 0, err::NotUpdatable, err::NotUpdatable},
    {"a row id that is NULL where the table is the optional side of a join",
     "SELECT T.rowid AS _rowid, T.id, T.K, T.S, T.V FROM U LEFT JOIN T ON T.rowid = U.x * 15",
     nullptr, Redefined::No, "Select * from TV Order By id", 0, err::NotUpdatable,
     err::NotUpdatable},
    {"a row id that is NULL for some rows",
     "SELECT IIF(K > 10, rowid, NULL) AS _rowid, id, K, S, V FROM T", nullptr, Redefined::No,
     "Select * from TV Order By id", 0, err::NotUpdatable, err::NotUpdatable},
    {"a row id that is a text", "SELECT CAST(rowid AS TEXT) AS _rowid, id, K, S, V FROM T", nullptr,
     Redefined::No, "Select * from TV Order By id", 0, err::NotUpdatable, err::NotUpdatable},
    // Rows the engine may choose anew at each statement: the view is read in
    // one statement, as the engine shows it.
    {"a limit, sorted by another column", "SELECT rowid AS _rowid, id, K, S, V FROM T LIMIT 5",
     nullptr, Redefined::No, "Select * from TV Order By K", 0, err::NotUpdatable,
     err::NotUpdatable},
    {"a limit, sorted by a text", "SELECT rowid AS _rowid, id, K, S, V FROM T LIMIT 5", nullptr,
     Redefined::No, "Select * from TV Order By S", 0, err::NotUpdatable, err::NotUpdatable},
    {"an offset, sorted", "SELECT rowid AS _rowid, id, K, S, V FROM T LIMIT 5 OFFSET 3", nullptr,
     Redefined::No, "Select * from TV Order By K", 0, err::NotUpdatable, err::NotUpdatable},
    {"a view of a limited view, sorted", "SELECT _rowid, id, K, S, V FROM TL", nullptr,
     Redefined::No, "Select * from TV Order By K", 0, err::NotUpdatable, err::NotUpdatable,
     "CREATE VIEW TL AS SELECT rowid AS _rowid, id, K, S, V FROM T LIMIT 4, 6;"},
};

// A table's rows as text, to tell that they did not change.
QString rowsOf(Database& db, const QString& table) {
    return db
        .scalar(QString("Select group_concat(r, ';') from (Select id || ':' || K || ':' || S "
                        "AS r from %1 Order By id)")
                    .arg(table))
        .toString();
}
}  // namespace

// A recordset on a view shows the rows the engine gives, whatever the view's
// shape and whatever another workstation makes of it while the recordset is
// open: each row as the view shows it, in the source's order; a save changes
// the row shown, as the view shows it; deleting every row deletes those rows
// of the base table and no other. Where the view's rows are no rows of its
// base table, or its values no values of the row whose id it gives, the
// save, or the deletion too, is refused and nothing written. A redefinition
// that changes what the recordset shows is refused, by the requery and by
// the deletion, and nothing is deleted.
TEST_F(RecordsetTest, AViewShowsAndDeletesTheRowsTheEngineGives) {
    const auto aux = area.makeDatabaseFromSql(area.workArea() / "Aux.mdb", "");
    db.attach(aux, "aux");
    Database other(file);
    struct Redefine {
        Database* other;
        QString sql;
        static int onStatement(unsigned, void* context, void* statement, void*) {
            auto* self = static_cast<Redefine*>(context);
            if (!self->sql.isEmpty() &&
                QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))).contains("ReadIds"))
                self->other->execScript(std::exchange(self->sql, QString()));
            return 0;
        }
    };
    for (const auto& c : kViewShapes) {
        SCOPED_TRACE(c.name);
        db.execScript(QString(kViewRows) + (c.setup ? c.setup : "") + "CREATE VIEW " + c.schema +
                      ".TV AS " + c.view);
        const QString base = QString(c.schema) + ".T";
        const QString untouched = c.untouched ? rowsOf(db, c.untouched) : QString();
        Recordset rs(db, c.source);
        // A view's text, or a script of its own.
        const QString later = !c.later ? QString()
                              : QString(c.later).startsWith("SELECT")
                                  ? QString("DROP VIEW TV; CREATE VIEW TV AS ") + c.later
                                  : QString(c.later);
        Redefine hook{&other, later};
        if (c.when == Redefined::BetweenReads) other.execScript(later);
        if (c.when == Redefined::WhileIdsAreRead)
            sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT, &Redefine::onStatement, &hook);
        const int error = errorOf([&] { rs.requery(); });
        sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
        ASSERT_EQ(error, c.error);
        EXPECT_EQ(rs.isUpdatable(), c.remove != err::NotUpdatable);
        const auto deleteAll = [&] {
            data::Transaction transaction(db);
            rs.deleteAll();
            transaction.commit();
        };
        if (c.error) {
            EXPECT_EQ(errorOf(deleteAll), c.error);
            EXPECT_EQ(db.scalar("Select count(*) from " + base).toInt(), 20);
            continue;
        }
        // The rows, as the engine gives them in the source's order.
        const QString source =
            QString(c.source) == "TV" ? "Select * from TV Order By _rowid" : c.source;
        QStringList expected, got;
        QList<qint64> ids;
        {
            data::Statement plain =
                db.prepare(QString(source).replace("Select *", "Select id, K, S, _rowid"));
            while (plain.step()) {
                expected << plain.columnText(0) + ":" + plain.columnText(1) + ":" +
                                plain.columnText(2);
                ids << plain.columnInt(3);
            }
        }
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            got << rs.field("id").toString() + ":" + rs.field("K").toString() + ":" +
                       rs.field("S").toString();
        EXPECT_EQ(got, expected);
        if (c.when == Redefined::BeforeSaveAndDeletion) other.execScript(later);
        const QString before = rowsOf(db, base);
        if (!ids.isEmpty()) {
            rs.moveFirst();
            EXPECT_EQ(errorOf([&] {
                          rs.edit();
                          rs.setField("S", "mia");
                          rs.update();
                      }),
                      c.save);
            rs.cancelUpdate();
            if (c.save == 0) {
                // Every row the view gives with that id shows the value saved.
                EXPECT_GT(
                    db.scalar("Select count(*) from TV Where _rowid = ?", {ids.first()}).toInt(),
                    0);
                EXPECT_EQ(db.scalar("Select count(*) from TV Where _rowid = ? And S Is Not 'mia'",
                                    {ids.first()})
                              .toInt(),
                          0);
            } else {
                EXPECT_EQ(rowsOf(db, base), before);
            }
            // A delete of the row is refused as the save is, but where only
            // the view's values are not the row's.
            const int one = c.one != kAsTheSave             ? c.one
                            : c.save != err::NotUpdatable   ? c.save
                            : c.remove == err::NotUpdatable ? err::NotUpdatable
                                                            : 0;
            const QString beforeOne = rowsOf(db, base);
            rs.moveFirst();
            EXPECT_EQ(errorOf([&] { rs.deleteCurrent(); }), one);
            if (one == 0) {
                EXPECT_EQ(
                    db.scalar("Select count(*) from " + base + " Where _rowid_ = ?", {ids.first()})
                        .toInt(),
                    0);
            } else {
                EXPECT_EQ(rowsOf(db, base), beforeOne);
            }
        }
        // Deleting them all leaves the rows of the base table the view did not
        // show, and those it no longer holds.
        QStringList kept;
        {
            data::Statement rows = db.prepare("Select _rowid_ from " + base + " Order By _rowid_");
            while (rows.step())
                if (!ids.contains(rows.columnInt(0)) ||
                    db.scalar("Select count(*) from TV Where _rowid = ?",
                              {qlonglong(rows.columnInt(0))})
                            .toInt() == 0)
                    kept << rows.columnText(0);
        }
        const QString beforeDeletion = rowsOf(db, base);
        EXPECT_EQ(errorOf(deleteAll), c.remove);
        if (c.remove == 0) {
            EXPECT_EQ(db.scalar("Select group_concat(_rowid_, ',') from "
                                "(Select _rowid_ from " +
                                base + " Order By _rowid_)")
                          .toString(),
                      kept.join(","));
        } else {
            EXPECT_EQ(rowsOf(db, base), beforeDeletion);
        }
        if (c.untouched) {
            EXPECT_EQ(rowsOf(db, c.untouched), untouched);
        }
    }
}

// A table whose columns take names of the row id is read, saved and deleted
// by a name none of them takes; where they take all three, nothing is
// written.
TEST_F(RecordsetTest, RowsAreAddressedByANameNoColumnTakes) {
    const struct {
        const char* name;
        const char* columns;
        bool updatable;
    } tables[] = {
        {"a column named rowid", kRowidColumn, true},
        {"columns named rowid and oid",
         "ALTER TABLE T ADD COLUMN rowid INTEGER; ALTER TABLE T ADD COLUMN oid INTEGER;"
         "UPDATE T SET rowid = 21 - _rowid_, oid = 22 - _rowid_;",
         true},
        {"every name of the row id taken", kRowidNamesTaken, false},
    };
    for (const auto& t : tables) {
        for (const char* source : {"T", "Select * from T Where K > 3"}) {
            SCOPED_TRACE(std::string(t.name) + ", " + source);
            db.execScript(
                QString("DROP TABLE IF EXISTS T;"
                        "CREATE TABLE T (id INTEGER NOT NULL UNIQUE, K INTEGER, S TEXT);"
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i "
                        "< 20) INSERT INTO T (rowid, id, K, S) SELECT i, 100 + i, 21 - i, 's' || i "
                        "FROM n;") +
                t.columns);
            Recordset rs(db, source);
            QStringList expected, got;
            {
                const QString all = QString(source) == "T" ? "Select * from T" : source;
                data::Statement plain =
                    db.prepare(QString(all).replace("Select *", "Select id") + " Order By id");
                while (plain.step()) expected << plain.columnText(0);
            }
            for (rs.moveFirst(); !rs.eof(); rs.moveNext()) got << rs.field("id").toString();
            EXPECT_EQ(got, expected);
            EXPECT_EQ(rs.isUpdatable(), t.updatable);
            const QString before = rowsOf(db, "T");
            rs.moveFirst();
            rs.moveNext();
            const QString saved = rs.field("id").toString();
            const int save = errorOf([&] {
                rs.edit();
                rs.setField("S", "mia");
                rs.update();
            });
            rs.cancelUpdate();
            rs.moveNext();
            const QString deleted = rs.field("id").toString();
            const int remove = errorOf([&] { rs.deleteCurrent(); });
            if (!t.updatable) {
                EXPECT_EQ(save, err::NotUpdatable);
                EXPECT_EQ(remove, err::NotUpdatable);
                EXPECT_EQ(errorOf([&] { rs.deleteAll(); }), err::NotUpdatable);
                EXPECT_EQ(rowsOf(db, "T"), before);
                continue;
            }
            EXPECT_EQ(save, 0);
            EXPECT_EQ(remove, 0);
            EXPECT_EQ(db.scalar("Select group_concat(id) from T Where S = 'mia'").toString(),
                      saved);
            EXPECT_EQ(db.scalar("Select count(*) from T Where id = ?", {deleted}).toInt(), 0);
            EXPECT_EQ(db.scalar("Select count(*) from T").toInt(), 19);
            EXPECT_EQ(errorOf([&] { rs.deleteAll(); }), 0);
            EXPECT_EQ(db.scalar("Select count(*) from T").toInt(), 20 - int(expected.size()));
        }
    }
}

// A view of the connection's own schema that reads a table of another
// database is not taken for its base table, whose pages have the same
// numbers in their own file: it shows its own rows.
TEST_F(RecordsetTest, AViewOfAnotherDatabasesTableIsNotTakenForItsBaseTable) {
    db.execScript(
        "CREATE TEMP TABLE TT (Cognome TEXT NOT NULL UNIQUE, Num INTEGER);"
        "INSERT INTO TT (rowid, Cognome, Num) VALUES (1, 'x', 1), (2, 'y', 2), (3, 'z', 3);"
        "CREATE TEMP TABLE _ViewBase (View TEXT, BaseTable TEXT);"
        "INSERT INTO temp._ViewBase VALUES ('TX', 'TT');"
        "CREATE TEMP VIEW TX AS SELECT Num AS _rowid, Cognome, Num FROM main.Persone NOT INDEXED;");
    ASSERT_EQ(db.scalar("Select rootpage from temp.sqlite_master Where name = 'TT'"),
              db.scalar("Select rootpage from main.sqlite_master Where name = 'Persone'"));
    Recordset rs(db, "TX");
    QStringList got;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) got << rs.field("Cognome").toString();
    EXPECT_EQ(got, (QStringList{"Rossi", "D'Amico", "Bianchi", "Verdi", "Neri"}));
}

// A view whose rows the engine makes whole whatever rows are asked of it (a
// compound of a named query) is read a window of rows at a time: a walk
// through its 3000 rows and back costs the engine one pass, not one for each
// batch of rows; a view it searches by id is read a batch at a time.
TEST_F(RecordsetTest, AViewTheEngineMakesWholeForEachReadIsReadByWindows) {
    db.execScript(
        "CREATE TABLE T (id INTEGER NOT NULL UNIQUE, K INTEGER);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO T (rowid, id, K) SELECT i, i, i % 7 FROM n;"
        "CREATE VIEW TW AS WITH C AS (SELECT rowid AS r, id, K FROM T) "
        "SELECT r AS _rowid, id, K FROM C WHERE K < 3 UNION ALL SELECT r, id, K FROM C WHERE K >= "
        "3;"
        "CREATE VIEW TS AS SELECT rowid AS _rowid, id, K FROM T WHERE K < 3 "
        "UNION ALL SELECT rowid, id, K FROM T WHERE K >= 3;"
        "INSERT INTO _ViewBase VALUES ('TW', 'T'), ('TS', 'T');");
    struct Counter {
        static int count(unsigned, void* context, void* statement, void*) {
            if (QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))).contains("BETWEEN"))
                ++*static_cast<int*>(context);
            return 0;
        }
    };
    const struct {
        const char* source;
        int forward, back;  // reads of the walk forward, of both walks
    } cases[] = {{"TW", 1, 1}, {"TS", 6, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Recordset rs(db, c.source);
        int reads = 0;
        sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT, &Counter::count, &reads);
        qint64 sum = 0;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) sum += rs.field("id").toLongLong();
        EXPECT_EQ(reads, c.forward);
        for (rs.moveLast(); !rs.bof(); rs.movePrevious()) sum += rs.field("id").toLongLong();
        EXPECT_EQ(reads, c.back);
        sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
        EXPECT_EQ(sum, 2 * 3000 * 3001 / 2);
    }
}

TEST_F(RecordsetTest, SortedSourcesFollowTheEnginesOrder) {
    db.execScript(R"(
        CREATE TABLE Chiavi (Id INTEGER PRIMARY KEY, Misto, Testo TEXT, Nocase TEXT COLLATE NOCASE,
                             Gruppo INTEGER, Reale REAL, Parola TEXT);
        -- More different words than the sort keeps once, then some of them again.
        CREATE TABLE Parole (Id INTEGER PRIMARY KEY, Parola TEXT, Altro INTEGER);
        INSERT INTO Parole (Parola, Altro)
            WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 69999)
            SELECT 'w' || (i * 7919 % 70000), i % 3 FROM n;
        INSERT INTO Parole (Parola, Altro)
            WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 4999)
            SELECT 'w' || (i * 13), i % 5 FROM n;
        -- Through a view that shows two columns of another collation under
        -- each other's names.
        CREATE VIEW ChiaviS AS SELECT rowid AS _rowid, Id, Nocase AS Testo, Testo AS Nocase,
            Misto FROM Chiavi;
        INSERT INTO _ViewBase VALUES ('ChiaviS', 'Chiavi');
    )");
    const QVariantList mixed = {QVariant(),
                                2,
                                2.0,
                                2.5,
                                -1,
                                QString("2"),
                                QString("a"),
                                QString(""),
                                QString("ab"),
                                QString("B"),
                                QString("\u00e0"),
                                QByteArray("\x01\x02", 2),
                                QByteArray("\x01", 1),
                                qlonglong(9007199254740993LL),
                                9007199254740992.0,
                                0.0,
                                -0.5};
    db.begin();
    for (int i = 0; i < 120; ++i) {
        const int id = 1 + (i * 37) % 240;  // ids out of insertion order, with gaps
        db.exec("INSERT INTO Chiavi VALUES (?, ?, ?, ?, ?, ?, ?)",
                {id, mixed.at(i % mixed.size()),
                 i % 9 == 0 ? QVariant() : QVariant(QString("t%1").arg(i % 13)),
                 QString(i % 2 ? "x%1" : "X%1").arg(i % 5), i % 4, (i % 7) / 2.0 - 1,
                 QString("p%1").arg(i % 11)});
    }
    db.commit();
    const struct {
        const char* source;
        QVariantList params;
    } cases[] = {
        {"Select * from Chiavi Order By Misto", {}},
        {"Select * from Chiavi Order By Misto Desc", {}},
        {"Select * from Chiavi Order By Gruppo, Misto Desc, Testo", {}},
        {"Select * from Chiavi Order By Chiavi.Testo Asc", {}},
        {"Select * from Chiavi Where Gruppo <> ? Order By Testo Desc, Misto", {2}},
        {"Select * from Chiavi Order By Nocase, Id Desc", {}},
        {"Select Id, Testo As Misto, Misto As Altro from Chiavi Order By Misto", {}},
        {"Select * from Chiavi Order By Reale Desc, Parola", {}},
        {"Select * from Chiavi Order By Parola, Reale, Gruppo Desc", {}},
        {"Select * from Parole Order By Parola, Altro Desc", {}},
        {"Select * from Parole Order By Altro, Parola Desc", {}},
        {"Select * from ChiaviS Order By Testo, Id", {}},
        {"Select * from ChiaviS Order By Nocase Desc, Misto", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        data::Statement plain = db.prepare(c.source);
        plain.bindAll(c.params);
        QList<qint64> expected, got;
        while (plain.step()) expected << plain.columnInt(0);
        Recordset rs(db, c.source, c.params);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) got << rs.field("Id").toLongLong();
        EXPECT_EQ(got, expected);
        rs.requery();
        got.clear();
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) got << rs.field("Id").toLongLong();
        EXPECT_EQ(got, expected);
    }
}

// Sources sorted over every column of a key have one order however the rows
// are read; the recordset reads them as the engine finds cheapest and sorts
// them itself. The order is the engine's, also where the key's values differ
// in storage class, and each row keeps its identity: a save writes it. An
// order that leaves rows equal follows the engine's order of equal rows. The
// engine walks a key's index in its own order, so the rows come in the order
// asked, or in it until a row of another storage class or another direction
// of a further key.
TEST_F(RecordsetTest, SourcesSortedOverAKeyFollowTheEnginesOrderAndSaveTheirRows) {
    db.execScript(R"(
        CREATE TABLE Tasti (Gruppo INTEGER, Extra INTEGER, Parte INTEGER NOT NULL,
                            Codice NOT NULL, Nota TEXT, PRIMARY KEY (Parte, Codice));
        CREATE INDEX Tasti_Gruppo ON Tasti (Gruppo, Extra);
        CREATE TABLE Gruppi (Id INTEGER PRIMARY KEY, Parte TEXT COLLATE NOCASE);
        INSERT INTO Gruppi VALUES (1, 'b'), (2, 'A'), (3, 'a');
        -- Through a view that joins a table, with a column of the joined table
        -- named as one of the base table's.
        CREATE VIEW TastiA AS SELECT t.rowid AS _rowid, t.Gruppo, t.Extra AS Altro,
            t.Parte AS Pezzo, t.Codice, t.Nota, g.Parte FROM Tasti AS t
            LEFT JOIN Gruppi AS g ON g.Id = t.Gruppo;
        INSERT INTO _ViewBase VALUES ('TastiA', 'Tasti');
        -- A key of one column, its values of every storage class.
        CREATE TABLE Codici (Parte INTEGER, Codice NOT NULL UNIQUE, Nota TEXT);
    )");
    const QVariantList codes = {3,
                                2.5,
                                QString("b"),
                                -7,
                                QString("a"),
                                12,
                                0.25,
                                QByteArray("\x01", 1),
                                qlonglong(9007199254740993LL),
                                QString("")};
    db.begin();
    for (int i = 0; i < 30; ++i)  // each part with each code once
        db.exec("INSERT INTO Tasti (rowid, Gruppo, Extra, Parte, Codice) VALUES (?, ?, ?, ?, ?)",
                {1 + (i * 37) % 97, i % 4, 100 - i, i % 3, codes.at(i % codes.size())});
    for (int i = 0; i < codes.size(); ++i)
        db.exec("INSERT INTO Codici (rowid, Parte, Codice) VALUES (?, ?, ?)",
                {1 + (i * 7) % 11, i, codes.at(i)});
    db.commit();
    const struct {
        const char* source;
        QVariantList params;
    } cases[] = {
        {"Select * from Tasti Order By Parte, Codice", {}},
        {"Select * from Tasti Order By Parte Desc, Codice", {}},
        {"Select * from Tasti Order By Parte, Codice Desc", {}},
        {"Select * from Tasti Order By Codice Desc, Parte", {}},
        {"Select * from Tasti Where Gruppo <> ? Order By Gruppo, Codice, Parte", {2}},
        {"Select * from Tasti Order By Gruppo", {}},
        {"Select * from Tasti Order By Gruppo Desc, Parte", {}},
        {"Select * from TastiA Order By Pezzo, Codice", {}},
        {"Select * from TastiA Where Gruppo <> ? Order By Codice Desc, Pezzo", {2}},
        {"Select * from TastiA Order By Gruppo", {}},
        {"Select * from TastiA Order By Parte, Codice, Pezzo", {}},
        {"Select * from Codici Order By Codice", {}},
        {"Select * from Codici Order By Codice Desc", {}},
        {"Select * from Codici Where Parte <> ? Order By Codice", {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const bool view = QString(c.source).contains("TastiA");
        const QString table = QString(c.source).contains("Codici") ? "Codici" : "Tasti";
        data::Statement plain = db.prepare(
            QString(c.source).replace("Select *", view ? "Select _rowid" : "Select rowid"));
        plain.bindAll(c.params);
        QList<qint64> expected, got;
        while (plain.step()) expected << plain.columnInt(0);
        Recordset rs(db, c.source, c.params);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            got << db.scalar("Select rowid from " + table + " Where Parte = ? And Codice = ?",
                             {rs.field(view ? "Pezzo" : "Parte"), rs.field("Codice")})
                       .toLongLong();
        EXPECT_EQ(got, expected);
        rs.setAbsolutePosition(int(got.size()) / 2);
        const qint64 id = got.at(got.size() / 2);
        EXPECT_EQ(errorOf([&] {
                      rs.edit();
                      rs.setField("Nota", c.source);
                      rs.update();
                  }),
                  0);
        EXPECT_EQ(db.scalar("Select Nota from " + table + " Where rowid = ?", {id}).toString(),
                  QString(c.source));
    }
}

// Between calls no read stays open: another workstation can write while a
// recordset is positioned in the middle of a large table.
TEST_F(RecordsetTest, NoReadLockIsHeldBetweenCalls) {
    db.begin();
    for (int i = 0; i < 3000; ++i)
        db.exec("INSERT INTO Persone (Num, Cognome) VALUES (?, ?)",
                {100 + i, QString("P%1").arg(i)});
    db.commit();
    Recordset rs(db, "Select * from Persone Order By Cognome");
    rs.setAbsolutePosition(1500);
    rs.field("Cognome");
    Database other(file);
    other.execScript("PRAGMA busy_timeout = 50");
    other.exec("UPDATE Persone SET Importo = 1 WHERE Num = 1");
    rs.findFirst("Cognome = ?", {"P2999"});
    other.exec("UPDATE Persone SET Importo = 2 WHERE Num = 1");
    EXPECT_EQ(rs.field("Num").toInt(), 3099);
}

// Opening and running a recordset while another statement of the connection
// is part way through its rows leaves that statement reading: the recordset
// reads the schema it decides by without ending the connection's reads.
TEST_F(RecordsetTest, OpeningARecordsetLeavesTheConnectionsOtherReadsGoing) {
    data::Statement outer = db.prepare("Select Num from Persone Order By Num");
    QList<int> nums;
    while (outer.step()) {
        nums << int(outer.columnInt(0));
        Recordset rs(db, "PersoneA");
        EXPECT_EQ(rs.recordCount(), 5);
    }
    EXPECT_EQ(nums, (QList<int>{1, 2, 3, 5, 6}));
}

// Reading the ids of a table of many rows by walking the table from end to end,
// in a file larger than the connection's page cache, leaves the cache no
// fuller than the engine's default, and its limit as it was, also when the
// read fails; a file the cache holds whole, and any other read, keeps the
// pages the connection had cached.
TEST_F(RecordsetTest, AWalkOfALargeTableKeepsThePageCacheSmall) {
    db.execScript(
        "CREATE TABLE Big (Id INTEGER PRIMARY KEY, K INTEGER, S TEXT);"
        "CREATE INDEX Big_S ON Big(S);"
        "CREATE TABLE U (Codice INTEGER PRIMARY KEY);"
        "INSERT INTO U VALUES (1), (2), (3);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
        "INSERT INTO Big SELECT i, i % 3 + 1, printf('riga %08d', (i * 7919) % 300000) FROM n;");
    const auto cacheUsed = [&] {
        int now = 0;
        int highest = 0;
        sqlite3_db_status(db.handle(), SQLITE_DBSTATUS_CACHE_USED, &now, &highest, 0);
        return now;
    };
    const auto limit = [&] { return db.scalar("PRAGMA cache_size").toInt(); };
    constexpr int kMiB = 1024 * 1024;
    // The file's size, KiB: the connection's cache as opened holds it whole.
    const int fileKiB =
        db.scalar("PRAGMA page_count").toInt() * db.scalar("PRAGMA page_size").toInt() / 1024;
    ASSERT_GT(fileKiB, 8 * 1024);
    ASSERT_LT(fileKiB, -limit());
    const struct {
        const char* name;
        const char* source;
        int ownLimit;  // the connection's limit, KiB (0: as opened)
        int cachedAtMost;
    } cases[] = {
        {"the whole table", "Big", 4096, 2 * kMiB + kMiB / 4},
        {"the table sorted in the program", "Select * from Big Order By K", 4096,
         2 * kMiB + kMiB / 4},
        {"a cache one page short of the file", "Big", fileKiB - 1, 2 * kMiB + kMiB / 4},
        {"a cache that holds the whole file", "Big", fileKiB, 0},
        {"the whole table, the file in the cache as opened", "Big", 0, 0},
        {"a connection's own smaller cache", "Big", 1024, kMiB + kMiB / 4},
        {"the table through an index", "Select * from Big Order By S", 0, 0},
        {"the table read with another",
         "Select * from Big Where K > 0 And Exists (Select 1 from U)", 0, 0},
        {"a few rows of the table", "Select * from Big Where Id > 299900", 0, 0},
        {"rows of the table by their ids", "Select * from Big Where Id In (1, 2, 3)", 0, 0},
        {"a small table", "Persone", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = c.ownLimit ? -c.ownLimit : limit();
        db.execScript(QString("PRAGMA cache_size = %1").arg(before));
        // Pages of the table cached by an earlier read.
        EXPECT_GT(db.scalar("SELECT sum(length(S)) FROM Big NOT INDEXED").toLongLong(), 0);
        const int warm = cacheUsed();
        // The engine's own memory at its highest while the recordset reads.
        sqlite3_int64 atOpen = 0;
        sqlite3_int64 highest = 0;
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &atOpen, &highest, 1);
        Recordset rs(db, c.source);
        EXPECT_GT(rs.recordCount(), 0);
        sqlite3_int64 now = 0;
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &now, &highest, 0);
        if (c.cachedAtMost) {
            EXPECT_LE(cacheUsed(), c.cachedAtMost);
            EXPECT_LE(highest - atOpen, kMiB / 2);
        } else {
            EXPECT_GT(warm, 3 * kMiB);
            EXPECT_GE(cacheUsed(), warm);
        }
        EXPECT_EQ(limit(), before);
        db.execScript("PRAGMA cache_size = -16384");
    }
    // A read the engine breaks off.
    int steps = 0;
    sqlite3_progress_handler(
        db.handle(), 10000, [](void* n) { return ++*static_cast<int*>(n) == 20 ? 1 : 0; }, &steps);
    EXPECT_THROW(Recordset(db, "Big"), DbError);
    sqlite3_progress_handler(db.handle(), 0, nullptr, nullptr);
    EXPECT_GE(steps, 20);
    EXPECT_EQ(limit(), -16384);
}
