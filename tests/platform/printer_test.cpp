/*
 * Tests the paper-code mapping, page fitting and the shared printer() object. TestPrinters
 * installs a list of fake printers for its scope; each TestPrinter can set its paper, orientation,
 * whether it can be selected or its paper read, and the line at which it fails. The printer keeps
 * a list of every document, with pages and lines and each line's font and size. The first
 * printLine opens a document, and endDoc, abortDoc or choosing another printer closes it. Tests
 * that set a PDF folder clear it at the end so the shared printer is not left pointing into a
 * deleted temporary area.
 */
#include "platform/printer.h"

#include <gtest/gtest.h>

#include <QPageSize>
#include <QSizeF>
#include <cmath>

#include "common/temparea.h"
#include "printers.h"

using platform::printer;
using platform::TestPrinter;
using platform::TestPrinters;
using testing_support::TempArea;

namespace {

// The first five bytes, enough to check the "%PDF-" header of a written file.
QByteArray head(const std::filesystem::path& file) {
    return testing_support::readFile(file).left(5);
}

// paperCode and pageSizeOf are inverses for the listed codes. Codes with no known size give an
// empty result, and a size with no code maps to paper::Custom.
TEST(PaperCodeTest, MapsThePrinterCodesBothWays) {
    struct Case {
        QPageSize::PageSizeId id;
        int code;
    };
    const Case cases[] = {{QPageSize::A4, 9},
                          {QPageSize::FanFoldUS, 39},
                          {QPageSize::FanFoldGerman, 40},
                          {QPageSize::Letter, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(platform::paperCode(QPageSize(c.id)), c.code) << c.code;
        ASSERT_TRUE(platform::pageSizeOf(c.code)) << c.code;
        EXPECT_EQ(platform::pageSizeOf(c.code)->id(), c.id) << c.code;
    }
    // US standard fanfold is 14 7/8 by 11 inches, German standard fanfold 8 1/2 by 12.
    EXPECT_EQ(platform::pageSizeOf(39)->size(QPageSize::Inch), QSizeF(14.875, 11));
    EXPECT_EQ(platform::pageSizeOf(40)->size(QPageSize::Inch), QSizeF(8.5, 12));
    EXPECT_FALSE(platform::pageSizeOf(0));
    EXPECT_FALSE(platform::pageSizeOf(256));
    EXPECT_FALSE(platform::pageSizeOf(9999));
    EXPECT_EQ(platform::paperCode(QPageSize(QSizeF(100, 77), QPageSize::Millimeter)),
              platform::paper::Custom);
}

TEST(SystemPrinterTest, ListsTheInstalledPrintersInOrderWithThePdfPrinterLast) {
    // Duplicate names are kept in order and the PDF printer is added last (index 3 here). The
    // first installed printer starts as current.
    TestPrinters printers({{"Laser"}, {"Ufficio"}, {"Laser"}});
    EXPECT_EQ(printer().deviceNames(), QStringList({"Laser", "Ufficio", "Laser", "PDF"}));
    EXPECT_EQ(printer().count(), 4);
    EXPECT_TRUE(printer().isPdf(3));
    EXPECT_FALSE(printer().isPdf(0));
    EXPECT_EQ(printer().currentIndex(), 0);

    EXPECT_TRUE(printer().select(2));
    EXPECT_EQ(printer().currentIndex(), 2);
    EXPECT_EQ(printer().currentName(), "Laser");
    // Index 4 equals count() and -1 is negative; both fail and leave the current index at 2.
    EXPECT_FALSE(printer().select(4));
    EXPECT_FALSE(printer().select(-1));
    EXPECT_EQ(printer().currentIndex(), 2);
}

TEST(SystemPrinterTest, APrinterThatCannotBeMadeCurrentLeavesTheCurrentOne) {
    // A printer that refuses selection fails select, keeps the previous current printer, and
    // leaves a reason in lastError.
    TestPrinter broken{"Rotta"};
    broken.selectable = false;
    TestPrinters printers({{"Laser"}, broken});
    EXPECT_FALSE(printer().select(1));
    EXPECT_EQ(printer().currentName(), "Laser");
    EXPECT_FALSE(printer().lastError().isEmpty());
}

TEST(SystemPrinterTest, KeepsATranscriptOfPagesAndLinesWithTheirFont) {
    TestPrinters printers({{"Laser"}});
    ASSERT_TRUE(printer().setFontName("Arial"));
    ASSERT_TRUE(printer().setFontSize(7.1));
    // The first line opens a document without an explicit start. Each line records the font and
    // size in force when it is printed, so the size change after newPage affects only the second
    // page.
    EXPECT_TRUE(printer().printLine(" "));
    EXPECT_TRUE(printer().printLine("Prima pagina"));
    EXPECT_TRUE(printer().documentOpen());
    EXPECT_TRUE(printer().newPage());
    printer().setFontSize(8.1);
    EXPECT_TRUE(printer().printLine("Seconda pagina"));
    EXPECT_TRUE(printer().endDoc());
    EXPECT_FALSE(printer().documentOpen());

    ASSERT_EQ(printer().documents().size(), 1u);
    const platform::PrintedDocument& doc = printer().documents()[0];
    EXPECT_EQ(doc.printer, "Laser");
    EXPECT_TRUE(doc.ended);
    // Non-PDF printers write no file, so the path stays empty.
    EXPECT_TRUE(doc.file.empty());
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(doc.pages[0].texts(), QStringList({" ", "Prima pagina"}));
    EXPECT_EQ(doc.pages[1].texts(), QStringList({"Seconda pagina"}));
    EXPECT_EQ(doc.pages[0].lines[1].font, "Arial");
    EXPECT_DOUBLE_EQ(doc.pages[0].lines[1].size, 7.1);
    EXPECT_DOUBLE_EQ(doc.pages[1].lines[0].size, 8.1);

    // The next line starts another document.
    printer().printLine("Altro");
    // printLine after endDoc opens a new document, which stays open (not ended).
    EXPECT_EQ(printer().documents().size(), 2u);
    EXPECT_FALSE(printer().documents().back().ended);
}

TEST(SystemPrinterTest, ALineThatDoesNotFitGoesOntoANewPage) {
    TestPrinters printers({{"Laser"}});
    printer().setFontSize(10);
    // Fit is the line count for paper 9, orientation 1 at 10 points. Printing fit+3 lines fills
    // page one with exactly fit lines (0 to fit-1), and fit, fit+1 and fit+2 go onto page two.
    const int fit = platform::linesThatFit(platform::pageLayoutOf(9, 1), 10);
    ASSERT_GT(fit, 60);
    for (int i = 0; i < fit + 3; ++i) printer().printLine(QString::number(i));
    printer().endDoc();
    const auto& pages = printer().documents().back().pages;
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(static_cast<int>(pages[0].lines.size()), fit);
    EXPECT_EQ(pages[1].texts(), QStringList({QString::number(fit), QString::number(fit + 1),
                                             QString::number(fit + 2)}));
}

TEST(SystemPrinterTest, LinesOfADirectPrintoutFitTheirPages) {
    // The line counts of direct printouts at the default 7.1 points stay on
    // one page of their paper.
    struct Case {
        int paper;
        int orientation;
        int lines;
    };
    // Each case is paper code, orientation and the minimum number of lines that must fit at 7.1
    // points.
    const Case cases[] = {{9, 1, 80}, {9, 2, 65}, {39, 1, 60}, {40, 1, 66}, {1, 1, 66}};
    for (const Case& c : cases)
        EXPECT_GE(platform::linesThatFit(platform::pageLayoutOf(c.paper, c.orientation), 7.1),
                  c.lines)
            << c.paper << "/" << c.orientation;
}

TEST(SystemPrinterTest, ASizeThatIsNotAPositiveNumberGivesOneLine) {
    const QPageLayout a4 = platform::pageLayoutOf(9, 1);
    // NaN of either sign, zero, negatives and infinities all give one line, and so does the tiny
    // positive 1e-300.
    for (double size : {std::nan(""), -std::nan(""), 0.0, -7.0, HUGE_VAL, -HUGE_VAL, 1e-300})
        EXPECT_EQ(platform::linesThatFit(a4, size), 1) << size;
}

TEST(SystemPrinterTest, PaperSizeAndOrientationOfTheCurrentPrinter) {
    // The fields after the name are the paper code and the orientation. The unreadable printer
    // reports 0 for both.
    TestPrinter fanfold{"Aghi", 39, 1};
    TestPrinter unreadable{"Vecchia"};
    unreadable.paperReadable = false;
    TestPrinters printers({{"Laser"}, fanfold, unreadable});
    // The default TestPrinter reports paper 9 and orientation 1.
    EXPECT_EQ(printer().paperSize(), 9);
    EXPECT_EQ(printer().orientation(), 1);
    printer().select(1);
    EXPECT_EQ(printer().paperSize(), 39);
    EXPECT_TRUE(printer().setPaperSize(40));
    EXPECT_TRUE(printer().setOrientation(2));
    EXPECT_EQ(printer().paperSize(), 40);
    EXPECT_EQ(printer().orientation(), 2);
    // An unknown paper code or an orientation of 3 is refused, and the values set before stay.
    EXPECT_FALSE(printer().setPaperSize(9999));
    EXPECT_FALSE(printer().setOrientation(3));
    EXPECT_EQ(printer().paperSize(), 40);
    printer().select(2);
    EXPECT_FALSE(printer().paperSize());
    EXPECT_FALSE(printer().orientation());
}

TEST(SystemPrinterTest, ThePdfPrinterWritesOneFileADocumentIntoItsFolder) {
    TempArea area;
    // True adds only the PDF printer to the empty list, so PDF is current.
    TestPrinters printers({}, true);
    printer().setPdfFolder(area.workArea());
    ASSERT_EQ(printer().currentName(), "PDF");
    printer().setFontName("Courier New");
    printer().setFontSize(7.1);
    printer().printLine("Cartellino ore");
    printer().newPage();
    printer().printLine("Pagina due");
    ASSERT_TRUE(printer().endDoc());
    printer().printLine("Secondo documento");
    ASSERT_TRUE(printer().endDoc());

    ASSERT_EQ(printer().documents().size(), 2u);
    const auto first = printer().documents()[0].file;
    const auto second = printer().documents()[1].file;
    EXPECT_EQ(first.parent_path(), area.workArea());
    // Each endDoc writes its own file in the folder, and both start with the PDF header.
    EXPECT_NE(first, second);
    EXPECT_EQ(head(first), "%PDF-");
    EXPECT_EQ(head(second), "%PDF-");
    EXPECT_EQ(printer().documents()[0].pages.size(), 2u);
    printer().setPdfFolder({});
}

// Aborting removes the file the open document had started, and marks the document aborted, not
// ended. A second abortDoc with nothing open adds no document.
TEST(SystemPrinterTest, AnAbortedDocumentLeavesNothingPrinted) {
    TempArea area;
    TestPrinters printers({}, true);
    printer().setPdfFolder(area.workArea());
    printer().printLine("Foglio presenze");
    ASSERT_TRUE(printer().documentOpen());
    const auto file = printer().documents().back().file;
    printer().abortDoc();
    EXPECT_FALSE(printer().documentOpen());
    EXPECT_TRUE(printer().documents().back().aborted);
    EXPECT_FALSE(printer().documents().back().ended);
    EXPECT_FALSE(std::filesystem::exists(file));
    printer().abortDoc();  // nothing open: nothing happens
    EXPECT_EQ(printer().documents().size(), 1u);
    printer().setPdfFolder({});
}

// failAtLine 3 makes the third line fail with an error naming the printer. Every later line fails
// too, and the page keeps only the two lines that succeeded.
TEST(SystemPrinterTest, ATestPrinterFailsOnItsLineAndKeepsFailing) {
    TestPrinter laser{"Laser"};
    laser.failAtLine = 3;
    TestPrinters printers({laser});
    EXPECT_TRUE(printer().printLine("1"));
    EXPECT_TRUE(printer().printLine("2"));
    EXPECT_FALSE(printer().printLine("3"));
    EXPECT_EQ(printer().lastError(), "Errore di stampa su Laser");
    EXPECT_FALSE(printer().printLine("4"));
    EXPECT_EQ(printer().documents().back().pages[0].texts(), QStringList({"1", "2"}));
}

// fitColumns shrinks the size only as far as the column count needs. 217 columns on landscape go
// below 7.1 but stay above 4, while 20 columns keep 7.1. fitColumns(0, 200) sizes the font so
// exactly 200 lines fit. After endDoc, the next document is back at 7.1.
TEST(SystemPrinterTest, ColumnsToFitShrinkTheFontUntilTheDocumentEnds) {
    TestPrinter wide{"Laser"};
    wide.orientation = platform::Landscape;
    TestPrinters printers({wide});
    printer().setFontName("Courier New");
    printer().setFontSize(7.1);
    printer().printLine(" ");
    printer().fitColumns(217);
    printer().printLine(QString(217, u'_'));
    printer().fitColumns(20);  // a few columns: the font as set
    printer().printLine("Totali");
    printer().fitColumns(0, 200);  // 200 lines on the page
    printer().printLine("Righe");
    printer().endDoc();
    printer().printLine("Dopo");
    printer().endDoc();
    const auto& first = printer().documents()[0].pages[0].lines;
    EXPECT_DOUBLE_EQ(first[0].size, 7.1);
    EXPECT_LT(first[1].size, 7.1);
    EXPECT_GT(first[1].size, 4.0);
    EXPECT_DOUBLE_EQ(first[2].size, 7.1);
    EXPECT_LT(first[3].size, 3.0);
    EXPECT_EQ(platform::linesThatFit(printer().pageLayout(), first[3].size), 200);
    EXPECT_DOUBLE_EQ(printer().documents()[1].pages[0].lines[0].size, 7.1);
}

// A folder beneath a regular file cannot be created, so the first line fails, names PDF in
// lastError, and opens no document.
TEST(SystemPrinterTest, ThePdfPrinterReportsAFolderItCannotWriteInto) {
    TempArea area;
    TestPrinters printers({}, true);
    const auto blocked = area.workArea() / "file";
    testing_support::writeFile(blocked, "x");
    printer().setPdfFolder(blocked / "sotto");
    EXPECT_FALSE(printer().printLine("x"));
    EXPECT_TRUE(printer().lastError().contains("PDF")) << printer().lastError().toStdString();
    EXPECT_FALSE(printer().documentOpen());
    printer().setPdfFolder({});
}

TEST(SystemPrinterTest, WithoutAnyPrinterNothingPrintsAndTheReasonIsKept) {
    // False leaves out the PDF printer too, so no printer exists and every call fails or returns
    // empty.
    TestPrinters printers({}, false);
    EXPECT_EQ(printer().count(), 0);
    EXPECT_FALSE(printer().hasCurrent());
    EXPECT_EQ(printer().currentName(), "");
    EXPECT_FALSE(printer().printLine("x"));
    EXPECT_EQ(printer().lastError(), "Nessuna stampante installata");
    EXPECT_FALSE(printer().setFontName("Arial"));
    EXPECT_FALSE(printer().paperSize());
    EXPECT_TRUE(printer().fonts().isEmpty());
    EXPECT_TRUE(printer().documents().empty());
}

// Selecting another printer ends the open document, and the next line opens one on the newly
// selected printer.
TEST(SystemPrinterTest, ChoosingAnotherPrinterEndsTheOpenDocument) {
    TestPrinters printers({{"Laser"}, {"Ufficio"}});
    printer().printLine("su Laser");
    printer().select(1);
    EXPECT_FALSE(printer().documentOpen());
    printer().printLine("su Ufficio");
    printer().endDoc();
    ASSERT_EQ(printer().documents().size(), 2u);
    EXPECT_TRUE(printer().documents()[0].ended);
    EXPECT_EQ(printer().documents()[0].printer, "Laser");
    EXPECT_EQ(printer().documents()[1].printer, "Ufficio");
}

}  // namespace
