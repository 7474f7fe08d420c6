/*
 * Checks the price-list import from both sides. PriceListReader is fed one line at a time and
 * yields a product only inside a page body. priceOf turns the price column into a number,
 * listingLines splits raw file bytes into lines, and importPriceList ties them together against
 * the Listino table. The reader keeps state between feed calls, so lines must reach it in file
 * order. Lines are built by product() in the listing's fixed columns, and kHeading and kRule open
 * a page body.
 */
#include "shell/pricelist.h"

#include <gtest/gtest.h>

#include "common/temparea.h"
#include "data/database.h"

namespace {

namespace fs = std::filesystem;
using shell::PriceListReader;
using testing_support::TempArea;

// A product line laid out in the listing's columns.
QString product(const QString& code, const QString& description, const QString& price) {
    // Columns are one blank, the code padded to 26, a blank, the description padded to 15, a
    // blank, then the price right-aligned in 8. For example, code "CD7" fills positions 1 to 3 and
    // is followed by 23 blanks, so the description starts at position 28 and the price ends at
    // position 51. leftJustified pads but does not cut, so a longer value would shift every later
    // column.
    return QLatin1Char(' ') + code.leftJustified(26, ' ') + QLatin1Char(' ') +
           description.leftJustified(15, ' ') + QLatin1Char(' ') + price.rightJustified(8, ' ');
}

// As the cases below show, the reader opens a body only after this line and the one line following
// it, whatever that line holds.
const QString kHeading = " KB CODICE                    DESCRIZIONE     PREZZO";
const QString kRule = "--------------------------------------------------------";

// The codes a reader takes from a sequence of lines.
QStringList codes(const QStringList& lines) {
    // A fresh reader for each call, so a heading seen in an earlier sequence does not carry over.
    PriceListReader reader;
    QStringList out;
    // feed returns an empty result for lines that are not products, and only returned products add
    // their code.
    for (const QString& l : lines)
        if (auto p = reader.feed(l)) out << p->codice;
    return out;
}

}  // namespace

TEST(PriceListReader, TakesProductLinesOnlyInsideAPageBody) {
    const QString a = product("AB 12 X", "Bullone", "1,50");
    const QString b = product("CD7", "Dado", "");
    struct Case {
        const char* what;
        QStringList lines;
        QStringList expected;
    };
    // Traced on "page body": the heading is seen, the rule line is skipped, then a gives AB12X
    // with the blanks inside the code dropped, and b gives CD7. A line with VELTA anywhere, even
    // in a product's code column, closes the body until the next heading. A product needs one
    // leading blank, then an upper-case letter, and six characters in all counting the blank.
    const Case cases[] = {
        {"no heading: nothing", {a, b}, {}},
        {"heading only as last line", {a, kHeading}, {}},
        {"heading as next-to-last line", {kHeading, a}, {}},
        {"the line after a heading is skipped", {kHeading, a, b}, {"CD7"}},
        {"page body", {kHeading, kRule, a, b}, {"AB12X", "CD7"}},
        {"VELTA ends the body", {kHeading, kRule, a, " VELTA S.p.A. pag. 2", b}, {"AB12X"}},
        {"a product line holding VELTA ends the body",
         {kHeading, kRule, product("VELTA1", "x", "1"), a},
         {}},
        {"a new heading opens the next page",
         {kHeading, kRule, a, " VELTA", b, kHeading, kRule, b},
         {"AB12X", "CD7"}},
        {"five characters are not a product, six are",
         {kHeading, kRule, " ABCD", " ABCDE"},
         {"ABCDE"}},
        {"lower case, digit or no leading blank",
         {kHeading, kRule, " abc   ", " 1BC   ", "XABC  "},
         {}},
    };
    // The case's label goes into the failure message so a broken case can be told apart.
    for (const Case& c : cases) EXPECT_EQ(codes(c.lines), c.expected) << c.what;
}

TEST(PriceListReader, SplitsTheColumnsAndReadsItalianPrices) {
    PriceListReader reader;
    reader.feed(kHeading);
    reader.feed(kRule);
    // Text after the price column (" resto") is ignored. The description keeps its leading and
    // trailing blanks within its 15 columns. The price "1.234,50" uses a dot for thousands and a
    // comma for decimals, giving 1234.5.
    const auto p = reader.feed(product("AB 12 X", "  Vite lunga   ", "1.234,50") + " resto");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->codice, "AB12X");
    EXPECT_EQ(p->descrizione, "  Vite lunga   ");
    EXPECT_EQ(shell::priceOf(*p), 1234.5);
    // A line too short to reach the description or price columns still counts as a product, with
    // an empty description and a price of 0.
    const auto shortLine = reader.feed(" QX9 short");
    ASSERT_TRUE(shortLine);
    EXPECT_EQ(shortLine->descrizione, "");
    EXPECT_EQ(shell::priceOf(*shortLine), 0.0);
    // A price column with trailing non-numeric text gives an empty result, unlike an empty column,
    // which gives 0.
    EXPECT_FALSE(shell::priceOf({"A", "", "1,2x", 1}));
}

TEST(PriceListReader, LinesEndWithCrCrLfOrLf) {
    // A lone CR, a CRLF and a lone LF each end one line, and a final unterminated piece is still a
    // line.
    EXPECT_EQ(shell::listingLines("a\rb\r\nc\nd"), (QStringList{"a", "b", "c", "d"}));
    // A trailing CRLF adds no empty last line, but an empty line between two breaks is kept.
    EXPECT_EQ(shell::listingLines("a\r\n\r\nb\r\n"), (QStringList{"a", "", "b"}));
    // The bytes are decoded one byte per character, with 0xE8 giving U+00E8.
    EXPECT_EQ(shell::listingLines("\xe8"), QStringList{QString(QChar(0xe8))}) << "single-byte text";
}

TEST(PriceListImport, AppendsAllOrNothing) {
    TempArea area;
    data::Database db(area.makeDatabase("DorviLavoro", area.company()));
    const fs::path file = area.workArea() / "listino.txt";
    const QStringList good = {kHeading, kRule, product("A1", "Uno", "1,00"),
                              product("B2", "Due", "2,50")};
    // Lines here are joined with CRLF, and the later files use a lone CR, so either break is read.
    testing_support::writeFile(file, good.join("\r\n").toLatin1());
    auto result = shell::importPriceList(db, file);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    // Two products: the heading and rule lines yield none.
    EXPECT_EQ(result.rows, 2);
    result = shell::importPriceList(db, file);
    // Importing the same two products twice leaves four rows, because codes already present are
    // not skipped.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Listino").toInt(), 4) << "a second import appends";

    // A price that is no number on the last line: nothing of this file is added.
    testing_support::writeFile(
        file, (good + QStringList{product("C3", "Tre", "tre")}).join("\r").toLatin1());
    result = shell::importPriceList(db, file);
    EXPECT_FALSE(result.ok);
    // Row numbers count file lines from 1, heading included: heading 1, rule 2, A1 3, B2 4, C3 5.
    // The message echoes the column text as written.
    EXPECT_EQ(result.message, "Prezzo non valido alla riga 5: tre");
    // A1 and B2 of the failed file were not kept either, so the count stays at four.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Listino").toInt(), 4);

    // A price beyond the currency's range (some read as infinite once scaled):
    // refused on its line, nothing of the file added.
    for (const char* price : {"1e308", "9e99", "-9e99", "1e15"}) {
        testing_support::writeFile(
            file, (good + QStringList{product("C3", "Tre", price)}).join("\r\n").toLatin1());
        result = shell::importPriceList(db, file);
        EXPECT_FALSE(result.ok) << price;
        EXPECT_EQ(result.message, QString("Prezzo non valido alla riga 5: ") + price);
    }
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Listino").toInt(), 4);
    // The largest stored absolute price is 2.5, from B2, so no refused price slipped in, the
    // negative one included.
    EXPECT_EQ(db.scalar("SELECT max(abs(Prezzo)) FROM Listino").toDouble(), 2.5);
    // priceOf still reads 922337203685477 exactly, a value just below the 1e15 that the import
    // refused.
    EXPECT_EQ(shell::priceOf({"A", "", "922337203685477", 1}), 922337203685477.0);

    // Cancelled from the progress indication.
    result = shell::importPriceList(db, file, [](qint64, qint64) { return false; });
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Listino").toInt(), 4);

    // A file that cannot be read is told in Italian only, not in the system's words.
    const QString missing = QString::fromStdString((area.workArea() / "manca.txt").string());
    const QString folder = QString::fromStdString(area.workArea().string());
    // Each message carries the path as given and an Italian reason: one for a path that does not
    // exist, one for a folder.
    const std::pair<QString, QString> unreadable[] = {
        {missing, "Impossibile leggere il file " + missing + ": il file non esiste"},
        {folder, "Impossibile leggere il file " + folder + ": e' una cartella"}};
    for (const auto& [path, message] : unreadable) {
        result = shell::importPriceList(db, path.toStdString());
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, message);
    }
}
