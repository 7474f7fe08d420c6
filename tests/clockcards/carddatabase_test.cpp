/*
 * Tests that opening the card database creates a scratch file in the work area and shows the
 * company's tables through it under the name Ditta. They also test that a missing company database
 * raises a FileNotFound error whose Italian and English texts name the file. When the company file
 * is damaged, the error names that file rather than the scratch file. Each test fills the company
 * database through its own data::Database connection before the CardDatabase opens it.
 */
#include "clockcards/carddatabase.h"

#include <gtest/gtest.h>

#include "cardfixture.h"

using namespace clockcards;

TEST(CardDatabaseTest, MadeOnFirstUseAndShowsTheCompanyTables) {
    testing_support::TempArea area;
    const auto company = area.makeDatabase(QStringLiteral("DorviLavoro"), area.company());
    {
        // The inner block ends this connection's lifetime before CardDatabase is constructed on
        // the same company directory.
        data::Database db(company);
        db.exec(
            QStringLiteral("INSERT INTO OreLavoro (Dipend, Data, Anno, Ordine, Progressivo, "
                           "Ora1, Min1) VALUES (7, '2024-03-01', 24, 1, 0, '8', '0')"));
    }
    EXPECT_FALSE(std::filesystem::exists(area.workArea() / "TempDorvi.mdb"));
    // Constructing the card database is what creates TempDorvi.mdb; the two checks on either side
    // of this line pin that down.
    CardDatabase cards(area.workArea(), area.company());
    EXPECT_TRUE(std::filesystem::exists(area.workArea() / "TempDorvi.mdb"));
    // The row inserted into the company file is counted through the scratch database, so 1 proves
    // the attachment works.
    EXPECT_EQ(cards.db().scalar(QStringLiteral("SELECT count(*) FROM OreLavoro")).toInt(), 1);
    // Cartellino is the scratch table, not the company's of the same name.
    EXPECT_TRUE(
        cards.db().columnNames(QStringLiteral("Cartellino")).contains(QStringLiteral("OraE1")));
    EXPECT_TRUE(cards.db().tableExists(QStringLiteral("CartLav")));
    // The company file keeps its journal whatever the scratch file does.
    EXPECT_EQ(cards.db().scalar(QStringLiteral("PRAGMA Ditta.journal_mode")).toString(), "delete");
}

TEST(CardDatabaseTest, AMissingCompanyDatabaseIsAnError) {
    testing_support::TempArea area;
    // makeDatabase is never called here, so the company directory holds no DorviLavoro.mdb and the
    // constructor must throw.
    const QString file = QString::fromStdString((area.company() / "DorviLavoro.mdb").string());
    try {
        CardDatabase cards(area.workArea(), area.company());
        ADD_FAILURE() << "no error";
    } catch (const data::DbError& e) {
        EXPECT_EQ(e.number(), data::err::FileNotFound);
        EXPECT_EQ(e.italian(), "File non trovato: " + file);
        EXPECT_EQ(e.english(), "File not found: " + file);
    }
}

// A damaged company file, read through the work area's scratch file that
// attaches it, is named as the damaged file: never the scratch file, which
// is sound.
TEST(CardDatabaseTest, ADamagedCompanyFileIsNamedNotTheScratchFile) {
    testing_support::TempArea area;
    const auto company = area.makeDatabase(QStringLiteral("DorviLavoro"), area.company());
    {
        data::Database db(company);
        data::Transaction batch(db);
        // 300 rows written in one transaction spread the table over many pages. Ordine takes the
        // values 1 to 300, so summing it later has to read every row page.
        for (int i = 1; i <= 300; ++i)
            db.exec(QStringLiteral("INSERT INTO OreLavoro (Dipend, Data, Anno, Ordine, "
                                   "Progressivo, Ora1, Min1) VALUES (?, '2024-03-01', 24, ?, 0, "
                                   "'8', '0')"),
                    {1, i});
        batch.commit();
    }
    CardDatabase cards(area.workArea(), area.company());
    // The page count is read while the file is whole. The connection is then closed so the bytes
    // can be rewritten on disk.
    const auto pages = cards.db().scalar(QStringLiteral("PRAGMA Ditta.page_count")).toInt();
    cards.db().close();
    // The pages of the company's rows zeroed while the program is closed.
    QByteArray bytes = testing_support::readFile(company);
    // Reads the page size from the two big-endian bytes at offsets 16 and 17, where the SQLite
    // file header stores it.
    const int size = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
    // Zeroes every page from half the count up to the last one. With 20 pages, pages 10 to 19 are
    // overwritten, each starting at byte page * size.
    for (int page = pages / 2; page < pages; ++page)
        bytes.replace(page * size, size, QByteArray(size, '\0'));
    testing_support::writeFile(company, bytes);

    try {
        CardDatabase again(area.workArea(), area.company());
        // Opening alone may not touch the damaged pages, but sum(Ordine) must read every OreLavoro
        // row and so reaches them.
        again.db().scalar(QStringLiteral("SELECT sum(Ordine) FROM OreLavoro"));
        ADD_FAILURE() << "the damage was not met";
    } catch (const data::DbError& e) {
        const QString scratch =
            QString::fromStdString((area.workArea() / "TempDorvi.mdb").string());
        for (const QString& text : {e.italian(), e.english()}) {
            EXPECT_TRUE(text.contains(QString::fromStdString(company.string())))
                << text.toStdString();
            EXPECT_FALSE(text.contains(scratch)) << text.toStdString();
        }
    }
}
