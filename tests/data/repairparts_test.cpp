#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "common/temparea.h"
#include "data/damagedschema.h"
#include "data/database.h"
#include "data/dberror.h"
#include "data/indexevidence.h"
#include "data/repair.h"
#include "data/schema.h"
#include "data/tablecopy.h"
#include "storedvalues.h"

namespace {

using data::StoredValue;
using data::repairing::TableLayout;
using Type = StoredValue::Type;
using testing_support::integer;
using testing_support::real;
using testing_support::text;

// The engine converts what a column's declared type asks for when a value is
// stored: a record holding such a value was never written into the table.
// Each case is checked against the engine itself too.
TEST(CannotBeStoredIn, ARecordTheTableCouldNeverHaveStored) {
    data::Database db(std::filesystem::path(":memory:"), data::Database::Open::Create,
                      data::Sharing::Scratch);
    // The engine folds the ASCII letters of a type alone: U's is no INT.
    db.execScript(
        "CREATE TABLE T (N INTEGER, D DATE, S TEXT(3), R REAL, C CURRENCY, B BLOB, A, "
        "U TEXT\u0131NT);");
    const TableLayout layout = data::repairing::layoutOf(db, "T");
    struct Case {
        const char* what;
        int column;
        StoredValue value;
        bool refused;
    };
    const Case cases[] = {
        {"a whole number in a numeric column", 0, integer(8), false},
        {"a text reading as a number in an integer column", 0, text("8"), true},
        {"a text reading as a number with blanks", 0, text(" 8 "), true},
        {"a text reading as a decimal number", 0, text("-0.5e3"), true},
        {"a date in a date column", 1, text("2026-03-04"), false},
        {"a text reading as a number in a date column", 1, text("20260304"), true},
        {"a text with a point only", 1, text("."), false},
        {"a text with an exponent and no digits after it", 1, text("5e"), false},
        {"an empty text in a numeric column", 0, text(""), false},
        {"a number in a text column", 2, integer(276), true},
        {"a real in a text column", 2, real(1.5), true},
        {"a text reading as a number in a text column", 2, text("8"), false},
        {"a text reading as a number in a real column", 3, text("2.5"), true},
        {"a text reading as a number in a currency column", 4, text("12"), true},
        {"a text reading as a number in a blob column", 5, text("12"), false},
        {"a text reading as a number in a column of no type", 6, integer(3), false},
        {"a text reading as a number in a text column whose type has a dotless i", 7, text("8"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<StoredValue> values(8);
        values[std::size_t(c.column)] = c.value;
        EXPECT_EQ(data::repairing::cannotBeStoredIn(layout, values, 1), c.refused);
        // What the engine stores for the same value.
        if (c.value.type == Type::Text) {
            const QString column = layout.columns[c.column];
            db.execScript("DELETE FROM T");
            db.exec(QString("INSERT INTO T (%1) VALUES (?)").arg(column),
                    {QString::fromUtf8(c.value.bytes.data(), qsizetype(c.value.bytes.size()))});
            EXPECT_EQ(
                db.scalar(QString("SELECT typeof(%1) FROM T").arg(column)).toString() != "text",
                c.refused);
        }
    }
    // More values than the table has columns; fewer are a row written
    // before columns were added.
    EXPECT_TRUE(data::repairing::cannotBeStoredIn(layout, std::vector<StoredValue>(9), 1));
    EXPECT_FALSE(data::repairing::cannotBeStoredIn(layout, std::vector<StoredValue>(2), 1));
}

// A stored row's values go into the columns of the same name, whatever
// their place in the damaged file's definition; a column either side lacks
// is told.
TEST(LayoutOf, StoredValuesGoIntoColumnsByName) {
    data::Database db(std::filesystem::path(":memory:"), data::Database::Open::Create,
                      data::Sharing::Scratch);
    db.execScript("CREATE TABLE Listino (Codice TEXT, Descrizione TEXT, Prezzo CURRENCY);");
    data::Database scratch(std::filesystem::path(":memory:"), data::Database::Open::Create,
                           data::Sharing::Scratch);
    const auto stored = data::repairing::columnsDefinedBy(
        scratch, "CREATE TABLE Listino (Codice TEXT, Prezzo CURRENCY, Nota TEXT)", "Listino");
    ASSERT_TRUE(stored);
    const TableLayout layout = data::repairing::layoutOf(db, "Listino", stored);
    EXPECT_EQ(layout.from, (std::vector<int>{0, -1, 1}));
    EXPECT_EQ(layout.restored, QStringList{"Descrizione"});
    EXPECT_EQ(layout.dropped, QStringList{"Nota"});
    const std::vector<StoredValue> values{text("L1"), real(2.5), text("nota")};
    EXPECT_EQ(layout.valueOf(values, 2).real, 2.5);
    EXPECT_EQ(layout.valueOf(values, 1).type, Type::Null);
    EXPECT_FALSE(data::repairing::columnsDefinedBy(scratch, "CREATE TABLE", "Listino"));
}

// The damaged file's definition is damaged data too: a name the program
// never used is the user's, whatever its type, even in the place of a column
// of the program's that the text does not name (a text that reads as the
// program wrote it holds no column of the program's under a damaged name);
// values past the text's columns go into the program's columns of those
// places; a column the engine computes is no column a stored value goes into.
TEST(LayoutOf, ADamagedDefinitionKeepsEachValueInItsColumn) {
    data::Database db(std::filesystem::path(":memory:"), data::Database::Open::Create,
                      data::Sharing::Scratch);
    db.execScript("CREATE TABLE Listino (Codice TEXT, Descrizione TEXT, Prezzo CURRENCY);");
    data::Database scratch(std::filesystem::path(":memory:"), data::Database::Open::Create,
                           data::Sharing::Scratch);
    struct Case {
        const char* text;
        std::vector<int> from;
        QStringList dropped, restored;
        bool modelled;
    };
    const Case cases[] = {
        {"CREATE TABLE Listino (Codice TEXT, Descrizione TEXT, Prezzx CURRENCY)",
         {0, 1, -1},
         {"Prezzx"},
         {"Prezzo"},
         true},
        {"CREATE TABLE Listino (Codice TEXT, Descrizione TEXT, Prezzx TEXT)",
         {0, 1, -1},
         {"Prezzx"},
         {"Prezzo"},
         true},
        {"CREATE TABLE Listino (Codice TEXT, Descrizione TEXT)", {0, 1, 2}, {}, {}, true},
        {"CREATE TABLE Listino (Codice TEXT, Prezzo CURRENCY)",
         {0, -1, 1},
         {},
         {"Descrizione"},
         true},
        {"CREATE TABLE Listino (Codice TEXT, G TEXT GENERATED ALWAYS AS (Codice) STORED, "
         "Descrizione TEXT, Prezzo CURRENCY)",
         {0, 2, 3},
         {},
         {},
         false},
        {"CREATE TABLE Listino (Codice TEXT, Descrizione TEXT, Prezzo REAL) STRICT",
         {0, 1, 2},
         {},
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto stored = data::repairing::columnsDefinedBy(scratch, c.text, "Listino");
        ASSERT_TRUE(stored);
        const TableLayout layout = data::repairing::layoutOf(db, "Listino", stored);
        EXPECT_EQ(layout.from, c.from);
        EXPECT_EQ(layout.dropped, c.dropped);
        EXPECT_EQ(layout.restored, c.restored);
        EXPECT_EQ(layout.modelled, c.modelled);
    }
    // A record the damaged text could not have stored that the program's
    // definition could is the table's; where the text does not read, or the
    // engine's storage cannot be modelled, the storage rules tell nothing.
    const auto storage = [&](const char* text, std::vector<StoredValue> values) {
        const auto stored = data::repairing::columnsDefinedBy(scratch, text, "Listino");
        const TableLayout layout = data::repairing::layoutOf(db, "Listino", stored, bool(stored));
        return data::repairing::storageOf(layout, values, 1);
    };
    using data::Storage;
    const char* textPrice = "CREATE TABLE Listino (Codice TEXT, Descrizione TEXT, Prezzo TEXT)";
    EXPECT_EQ(storage(textPrice, {text("L1"), text("d"), real(2.5)}), Storage::Fits);
    EXPECT_EQ(storage(textPrice, {integer(1), text("d"), real(2.5)}), Storage::FitsNeither);
    EXPECT_EQ(storage(textPrice, {text("L1"), text("d"), real(2.5), text("x")}),
              Storage::FitsNeither);
    EXPECT_EQ(storage("CREATE TABLE Listino (", {text("L1"), text("d"), real(2.5), text("x")}),
              Storage::Unmodelled);
    EXPECT_EQ(storage("CREATE TABLE Listino (Codice TEXT, Descrizione TEXT, Prezzo ANY) STRICT",
                      {text("L1"), text("d"), text("02")}),
              Storage::Unmodelled);
}

// The values of a program table whose text is damaged go where the evidence
// puts them: the program's order, or the order the text's own names of the
// program's columns give where an upgrade appended some; a column whose place
// nothing settles takes none and is named, and so is every column past it
// once a name the program never used stands after one the program puts past
// it. A column that takes values the text names otherwise is named with that
// name, but where the table's own indexes settle it; one whose place the
// text gives a column that is not it under a damaged name, while another of
// the text's may be, has no sure place. The storage rules are the program's
// types, whatever the text declares.
TEST(LayoutOfDamaged, ValuesGoWhereTheEvidencePutsThem) {
    data::Database db(std::filesystem::path(":memory:"), data::Database::Open::Create,
                      data::Sharing::Scratch);
    db.execScript("CREATE TABLE Listino (Codice TEXT(26), Descrizione TEXT(15), Prezzo CURRENCY);");
    data::Database scratch(std::filesystem::path(":memory:"), data::Database::Open::Create,
                           data::Sharing::Scratch);
    const std::vector<data::ProgramTable>& programs = data::programTables("DorviLavoro");
    const auto listino =
        std::find_if(programs.begin(), programs.end(),
                     [](const data::ProgramTable& t) { return t.name == "Listino"; });
    ASSERT_NE(listino, programs.end());
    struct Case {
        const char* text;
        std::vector<int> from;
        QStringList unsettled;
        QStringList indexed = {};  // the columns the table's indexes in the file hold
        // The columns named as taking values the text names otherwise, where told.
        std::optional<std::vector<std::pair<QString, QString>>> renamed = std::nullopt;
    };
    const Case cases[] = {
        {"CREATE TABLE Listino (C,dice TEXT(26), Descrizione TEXT(15), Prezzo CURRENCY)",
         {0, 1, 2},
         {}},
        {"CREATE TABLE Listino (Codice TEXT(26), Descrizione TEXT(15) Prezzo CURRENCY)",
         {0, 1, 2},
         {}},
        {"CREATE TABLE Listino (Codice TEXT(26), Descrizione TEXT(15), Prezzx CURRENCY)",
         {0, 1, 2},
         {}},
        {"CREATE TABLE Listino (", {0, 1, 2}, {}},
        // Descrizione appended by an upgrade.
        {"CREATE TABLE Listino (Codice TEXU(26), Prezzo CURRENCY, \"Descrizione\" TEXT(15))",
         {0, 2, 1},
         {}},
        // Moved in the text, not as the upgrade appends: the places the text
        // gives otherwise than the program's order are settled only by the
        // table's indexes.
        {"CREATE TABLE Listino (Codice TEXU(26), Prezzo CURRENCY, Descrizione TEXT(15))",
         {0, -1, -1},
         {"Descrizione", "Prezzo"}},
        {"CREATE TABLE Listino (Codice TEXT(26), Prezzo CURRENCY, Descrizione TEXT(15))",
         {0, 1, 2},
         {},
         {"Descrizione", "Prezzo"},
         std::vector<std::pair<QString, QString>>{}},
        {"CREATE TABLE Listino (Codice TEXT(26), Prezzo CURRENCY, Descrizione TEXT(15))",
         {0, -1, 2},
         {"Descrizione"},
         {"Prezzo", "Codice"}},
        {"CREATE TABLE Listino (Codice TEXT(26), Prezzo CURRENCY, Descrizionx TEXT(15))",
         {0, -1, -1},
         {"Descrizione", "Prezzo"}},
        // A text that lost a column names the place of another.
        {"CREATE TABLE Listino (Codice TEXT(26), Prezzo CURRENCY)",
         {0, 1, 2},
         {},
         {},
         std::vector<std::pair<QString, QString>>{{"Descrizione", "Prezzo"}}},
        {"CREATE TABLE Listino (Codice TEXT(26), Descrizione TEXT(15), Pre,zo CURRENCY)",
         {0, 1, -1},
         {"Prezzo"},
         {},
         std::vector<std::pair<QString, QString>>{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList unsettled;
        const TableLayout layout = data::repairing::layoutOfDamaged(
            db, "Listino", data::repairing::columnsDefinedBy(scratch, c.text, "Listino"), c.text,
            *listino, c.indexed, unsettled);
        EXPECT_EQ(layout.from, c.from);
        EXPECT_EQ(unsettled, c.unsettled);
        if (c.renamed) {
            EXPECT_EQ(layout.renamed, *c.renamed);
        }
    }
    QStringList unsettled;
    const char* widenedText =
        "CREATE TABLE Listino (Codice TEXU(26), Descrizione TEXT(15), Prezzo CURRENCY)";
    const TableLayout widened = data::repairing::layoutOfDamaged(
        db, "Listino", data::repairing::columnsDefinedBy(scratch, widenedText, "Listino"),
        widenedText, *listino, {}, unsettled);
    EXPECT_EQ(data::repairing::storageOf(widened, {integer(7), text("d"), real(2.5)}, 1),
              data::Storage::FitsNeither);
    EXPECT_EQ(data::repairing::storageOf(widened, {text("L1"), text("d"), real(2.5)}, 1),
              data::Storage::Fits);
}

// A text of one of the program's tables with any one of its characters
// changed no longer reads as the program wrote it, and none of its names or
// places moves a stored value into another column: each goes where the
// program's order puts it, or its column is named. Every place of each text,
// with characters that change how a definition reads (blanks, commas,
// parentheses, quotes, a comment's start, a letter, a digit, bytes that are
// no text) and the character's letter case.
TEST(LayoutOfDamaged, NoOneCharacterChangeOfAProgramTableTextMovesAValue) {
    data::Database reference(std::filesystem::path(":memory:"), data::Database::Open::Create,
                             data::Sharing::Scratch);
    reference.execScript(data::schemaText("DorviLavoro"));
    data::Database scratch(std::filesystem::path(":memory:"), data::Database::Open::Create,
                           data::Sharing::Scratch);
    const QChar alphabet[] = {' ', ',', '(', ')', '"', '\'', '-', 'x', '0', '\n', QChar(0xfffd)};
    int changes = 0, faults = 0, swept = 0;
    for (const data::ProgramTable& table : data::programTables("DorviLavoro")) {
        if (table.name != "OreDip" && table.name != "Listino" && table.name != "Movimenti")
            continue;
        ++swept;
        for (qsizetype at = 0; at < table.sql.size(); ++at) {
            std::vector<QChar> into(std::begin(alphabet), std::end(alphabet));
            if (table.sql[at].isLetter()) into.push_back(QChar(table.sql[at].unicode() ^ 0x20));
            for (const QChar c : into) {
                if (c == table.sql[at]) continue;
                QString changed = table.sql;
                changed[at] = c;
                ++changes;
                const auto fault = [&](const std::string& what) {
                    if (++faults <= 10) ADD_FAILURE() << what << ": " << changed.toStdString();
                };
                if (data::readsAsWritten(changed, table)) {
                    fault("reads as written");
                    continue;
                }
                QStringList unsettled;
                const TableLayout layout = data::repairing::layoutOfDamaged(
                    reference, table.name,
                    data::repairing::columnsDefinedBy(scratch, changed, table.name), changed, table,
                    {}, unsettled);
                for (qsizetype k = 0; k < layout.columns.size(); ++k)
                    if (layout.from[std::size_t(k)] != int(k) &&
                        !(layout.from[std::size_t(k)] < 0 && unsettled.contains(layout.columns[k])))
                        fault("column " + layout.columns[k].toStdString() + " moved");
            }
        }
    }
    EXPECT_EQ(faults, 0) << "of " << changes << " changes";
    EXPECT_EQ(swept, 3);
}

// Reading evidence on threads: a piece whose thread cannot start runs on the
// calling thread instead of ending the program, and a piece's failure is
// the answer.
TEST(RunEach, EveryPieceRunsWhenThreadsCannotStart) {
    for (const int startable : {0, 2, 5}) {
        SCOPED_TRACE(startable);
        std::atomic<int> started = 0;
        std::vector<std::atomic<int>> ran(5);
        data::repairing::runEach(
            5, [&](std::size_t i) { ++ran[i]; },
            [&](std::function<void()> f) {
                if (started++ >= startable)
                    throw std::system_error(
                        std::make_error_code(std::errc::resource_unavailable_try_again));
                return std::thread(std::move(f));
            });
        for (const auto& r : ran) EXPECT_EQ(r, 1);
    }
    EXPECT_THROW(data::repairing::runEach(3,
                                          [](std::size_t i) {
                                              if (i == 1) throw std::runtime_error("piece");
                                          }),
                 std::runtime_error);
}

// A thread that cannot start for want of memory is the answer, given only
// once every thread already started has ended (a thread left running would
// end the program); the pieces not started do not run.
TEST(RunEach, NoMemoryToStartAThreadIsTheAnswerOnceTheStartedOnesEnd) {
    for (const int startable : {0, 2, 4}) {
        SCOPED_TRACE(startable);
        int started = 0;
        std::vector<std::atomic<int>> ran(5);
        EXPECT_THROW(data::repairing::runEach(
                         5,
                         [&](std::size_t i) {
                             std::this_thread::sleep_for(std::chrono::milliseconds(20));
                             ++ran[i];
                         },
                         [&](std::function<void()> f) {
                             if (started++ == startable) throw std::bad_alloc();
                             return std::thread(std::move(f));
                         }),
                     std::bad_alloc);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(ran[std::size_t(i)], i < startable ? 1 : 0) << i;
    }
}

// A damaged file's schema text is made as the one definition it holds, or
// refused: a text that is no definition, or that holds anything after it,
// never runs.
TEST(MakeFromDamagedText, OnlyASingleDefinitionIsMade) {
    struct Case {
        const char* text;
        bool made;
    };
    const Case cases[] = {
        {"CREATE TABLE Z (a)", true},
        {"  create view V as select 1;  \n", true},
        {"DROP TABLE Ordini", false},
        {" drop table Ordini;", false},
        {"DELETE FROM Ordini", false},
        {"CREATE VIEW V AS SELECT 1; DROP TABLE Ordini", false},
        {"CREATE TABLE Z (a); -- commento", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        data::Database db(std::filesystem::path(":memory:"), data::Database::Open::Create,
                          data::Sharing::Scratch);
        db.execScript("CREATE TABLE Ordini (a); INSERT INTO Ordini VALUES (1);");
        bool made = true;
        try {
            data::repairing::makeFromDamagedText(db, c.text);
        } catch (const data::DbError&) {
            made = false;
        }
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(db.scalar("SELECT count(*) FROM sqlite_master").toInt(), c.made ? 2 : 1);
        ASSERT_TRUE(db.tableExists("Ordini"));
        EXPECT_EQ(db.scalar("SELECT count(*) FROM Ordini").toInt(), 1);
    }
}

// A row of a table found among another table's pages goes back to its table
// in its own savepoint: where it was to take the place of a row kept but to
// be checked, and the new file's keys refuse it, the kept row stays as it
// was, still named to check.
TEST(TakeBackStrays, ARowTheNewFileRefusesLeavesTheRowItWasToReplace) {
    testing_support::TempArea area;
    const std::filesystem::path file = area.root() / "danneggiato.db";
    std::uint32_t leaf = 0;
    {
        data::Database source(file, data::Database::Open::Create, data::Sharing::Scratch);
        source.execScript(
            "CREATE TABLE T (a INTEGER, b TEXT);"
            "INSERT INTO T VALUES (10, 'trovata 1'), (20, 'trovata 2'), (30, 'trovata 3');");
        leaf = std::uint32_t(
            source.scalar("SELECT rootpage FROM sqlite_master WHERE name = 'T'").toInt());
    }
    const QByteArray bytes = testing_support::readFile(file);
    data::BtreeReader reader(
        [&](std::uint64_t at, void* buffer, std::size_t n) {
            if (at + n > std::uint64_t(bytes.size())) return false;
            std::memcpy(buffer, bytes.constData() + at, n);
            return true;
        },
        std::uint64_t(bytes.size()));
    // The three rows, on the table's one leaf, as strays: each where its cell
    // pointer says its cell is.
    std::vector<data::BtreeReader::Stray> strays;
    const qsizetype pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
    const qsizetype pointers = qsizetype(leaf - 1) * pageSize + 8;
    for (std::int64_t i = 0; i < 3; ++i) {
        const auto at = std::uint32_t((uchar(bytes[pointers + 2 * i]) << 8) |
                                      uchar(bytes[pointers + 2 * i + 1]));
        strays.push_back({i + 1, 0, leaf, at, data::RowFit::Confirmed});
    }

    data::Database target(std::filesystem::path(":memory:"), data::Database::Open::Create,
                          data::Sharing::Scratch);
    target.execScript(
        "CREATE TABLE T (a INTEGER, b TEXT); CREATE UNIQUE INDEX T_A ON T (a);"
        // Row 2 kept, to be checked; another row holds the key of the row
        // found for it.
        "INSERT INTO T (rowid, a, b) VALUES (2, 21, 'tenuta 2'), (7, 20, 'altra');");
    const TableLayout layout = data::repairing::layoutOf(target, "T");
    std::vector<data::SkippedRows> skipped{
        {"T", 2, 2, data::SkippedRows::Kind::Check},
        {"T", 1, 1, data::SkippedRows::Kind::Rows},
        {"T", 3, 3, data::SkippedRows::Kind::Rows},
    };
    // The row kept under 2 is one its index omits; the one found for it, one
    // its index lists as it stands: the found row is to take its place.
    const std::map<std::int64_t, data::RowFit> checked{{2, data::RowFit::Unlisted}};
    data::repairing::takeBackStrays(target, "T", layout, 1, reader, strays, checked, skipped);

    EXPECT_EQ(target
                  .scalar("SELECT group_concat(rowid || ':' || a || ':' || b, '|') FROM "
                          "(SELECT rowid, * FROM T ORDER BY rowid)")
                  .toString()
                  .toStdString(),
              "1:10:trovata 1|2:21:tenuta 2|3:30:trovata 3|7:20:altra");
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped.front().kind, data::SkippedRows::Kind::Check);
    EXPECT_EQ(skipped.front().first, 2);
    EXPECT_EQ(skipped.front().last, 2);
}

// What a table's own index says of a stored row: a row id no entry can list
// (below zero, past what an entry holds) is omitted by an index that lists
// every row, like any other.
TEST(TableEvidence, WhatAnIndexSaysOfEachRow) {
    data::Database db(std::filesystem::path(":memory:"), data::Database::Open::Create,
                      data::Sharing::Scratch);
    db.execScript("CREATE TABLE T (a INTEGER, b TEXT);");
    const TableLayout layout = data::repairing::layoutOf(db, "T");
    const auto hashOf = [](std::int64_t a) { return data::valueHash(0, integer(a)); };
    struct Case {
        const char* what;
        std::int64_t id;
        std::int64_t a;
        bool whole, partial;
        data::RowFit fit;
        bool listsNone = false;
    };
    const std::int64_t past = data::IndexEntry::kMostRowid + 1;
    const Case cases[] = {
        {"listed with its value", 5, 50, true, false, data::RowFit::Confirmed},
        {"listed with another value", 5, 51, true, false, data::RowFit::Contradicted},
        {"omitted by an index of every row", 6, 60, true, false, data::RowFit::Unlisted},
        {"omitted by an index not read whole", 6, 60, false, false, data::RowFit::Plausible},
        {"omitted by a partial index", 6, 60, true, true, data::RowFit::Plausible},
        {"a row id below zero", -5, 50, true, false, data::RowFit::Unlisted},
        // Past the last id an index of every row lists it is silent: the row
        // was entered after its last write.
        {"a row id past the last one listed", 8, 80, true, false, data::RowFit::Unheard},
        {"a row id past what an entry holds", past, 50, true, false, data::RowFit::Unheard},
        {"a row id past the last one listed, of a text in the integer column", 8, 0, true, false,
         data::RowFit::Foreign},
        {"omitted by an index of every row that lists none", 6, 60, true, false,
         data::RowFit::Unlisted, true},
        {"a record of a text in the integer column", 5, 0, true, false, data::RowFit::Foreign},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data::repairing::IndexCheck index;
        index.columns = {0};
        index.partial = c.partial;
        index.contents.whole = c.whole;
        if (!c.listsNone)
            index.contents.entries = {data::IndexEntry::of(4, hashOf(40)),
                                      data::IndexEntry::of(5, hashOf(50)),
                                      data::IndexEntry::of(7, hashOf(70))};
        std::vector<data::repairing::IndexCheck> indexes;
        indexes.push_back(std::move(index));
        const data::repairing::TableEvidence evidence(layout, std::move(indexes), 1);
        const std::vector<StoredValue> values =
            c.a == 0 ? std::vector<StoredValue>{text("5"), text("x")}
                     : std::vector<StoredValue>{integer(c.a), text("x")};
        EXPECT_EQ(evidence.fit(c.id, values), c.fit);
    }
}

// Index pages exchanged between two indexes of a table: an entry of one
// that lists the row with the other's values is the other's, out of its
// place. It says nothing against the row, nor does the index that lacks it;
// an index that lists the row otherwise still disputes it.
TEST(TableEvidence, AnEntryOfAnotherIndexOfTheTableSaysNothingAgainstTheRow) {
    data::Database db(std::filesystem::path(":memory:"), data::Database::Open::Create,
                      data::Sharing::Scratch);
    db.execScript("CREATE TABLE T (a INTEGER, b INTEGER);");
    const TableLayout layout = data::repairing::layoutOf(db, "T");
    const auto entry = [](std::int64_t id, std::int64_t v) {
        return data::IndexEntry::of(id, data::valueHash(0, integer(v)));
    };
    struct Case {
        const char* what;
        std::vector<data::IndexEntry> onA, onB;  // the indexes on a and on b
        data::RowFit fit;
    };
    // Row 5 holds a = 50, b = 7.
    const Case cases[] = {
        {"both list it", {entry(5, 50)}, {entry(5, 7)}, data::RowFit::Confirmed},
        {"a's entry of it among b's pages",
         {},
         {entry(5, 7), entry(5, 50)},
         data::RowFit::Confirmed},
        {"each holds the other's entry of it",
         {entry(5, 7)},
         {entry(5, 50)},
         data::RowFit::Confirmed},
        {"a lacks it, b lists it", {}, {entry(5, 7)}, data::RowFit::Disputed},
        {"a lists it otherwise, b lists it", {entry(5, 51)}, {entry(5, 7)}, data::RowFit::Disputed},
        {"a lists b's value, b lists it as it stands",
         {entry(5, 7)},
         {entry(5, 7)},
         data::RowFit::Disputed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<data::repairing::IndexCheck> indexes(2);
        indexes[0].columns = {0};
        indexes[0].contents.entries = c.onA;
        indexes[1].columns = {1};
        indexes[1].contents.entries = c.onB;
        const data::repairing::TableEvidence evidence(layout, std::move(indexes), 1);
        EXPECT_EQ(evidence.fit(5, {integer(50), integer(7)}), c.fit);
    }
}

}  // namespace
