/*
 * Tests report printing from end to end. Layout names are checked against the Reports folder.
 * ReportDefinition::parse reads the .rpt "key: value" text or throws ReportFileError carrying a
 * line number. ReportControl::PrintReport reads that file and queries the Source table in
 * DataFiles[0], then sorts, groups, totals and lays the rows out into pages for the printer or a
 * preview. Results are read back through layout(), whose rows, totals and pages hold the formatted
 * text, and through the documents the test printer recorded. A failure must give a nonzero code
 * and LastErrorString, and leave no pages and no printed document.
 */
#include "platform/report.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPrintPreviewDialog>

#include "common/temparea.h"
#include "data/database.h"
#include "platform/dialogrunner.h"
#include "platform/printer.h"
#include "printers.h"

namespace fs = std::filesystem;

using platform::ReportControl;
using platform::ReportDefinition;
using platform::ReportFileError;
using testing_support::TempArea;

namespace {

// Card rows of three employees over two days, stored out of order.
const char* const kCardSchema = R"(
CREATE TABLE StaCart (Data DATE, Dipendente INTEGER, Nome TEXT, Ore REAL);
INSERT INTO StaCart VALUES ('2024-03-02', 2, 'Bianchi', 8);
INSERT INTO StaCart VALUES ('2024-03-01', 3, 'Verdi', 7.5);
INSERT INTO StaCart VALUES ('2024-03-01', 1, 'Rossi', 8);
INSERT INTO StaCart VALUES ('2024-03-02', 1, 'Rossi', 4.25);
CREATE TABLE Segreta (x INTEGER);
)";

// Each Column line reads field | heading | width, then an optional format and an optional total.
// The widths 10, 4, 12 and 6, with one blank between columns, give the 35-character lines expected
// in the PDF test.
const char* const kCardReport = R"(# Cartellino di prova
Title: Cartellino
Source: StaCart
Column: Data | Data | 10 | date
Column: Dipendente | Dip. | 4 | integer
Column: Nome | Nome | 12
Column: Ore | Ore | 6 | number:2 | sum
)";

// Each test gets a fresh StaCart database in the work area, a ReportControl bound to it with
// printer output, and a test printer set built from one entry, Laser.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataFile_ = area_.makeDatabaseFromSql(area_.workArea() / "TempDorvi.mdb", kCardSchema);
        // PrintReport opens the file in slot 0 of DataFiles; an empty or missing path there ends
        // in DataFailed.
        report_.DataFiles[0] = dataFile_;
        report_.Destination = ReportControl::ToPrinter;
    }

    fs::path reports() const { return area_.dataArea() / "Reports"; }
    fs::path writeReport(const QString& name, const QByteArray& text) {
        // The path is name plus .rpt in the Reports folder, the same place that layoutFile maps a
        // valid name to.
        const fs::path file = reports() / (name + ".rpt").toStdString();
        testing_support::writeFile(file, text);
        return file;
    }
    // The first two cells (date and employee) of each laid-out row.
    std::vector<QStringList> keys() const {
        std::vector<QStringList> out;
        for (const QStringList& row : report_.layout().rows) out.push_back(row.mid(0, 2));
        return out;
    }

    TempArea area_;
    fs::path dataFile_;
    ReportControl report_;
    platform::TestPrinters printers_{{{"Laser"}}};
};

// For each name, isValidLayoutName must give the expected verdict. layoutFile must give
// Reports/name.rpt for an accepted name and an empty path for a refused one, so a caller can test
// the path alone.
TEST(LayoutNameTest, RefusesNamesThatWouldLeaveTheReportsFolder) {
    TempArea area;
    const fs::path reports = area.dataArea() / "Reports";
    const struct {
        const char* name;
        bool valid;
    } cases[] = {{"Cartellino", true},   {"Elenco dipendenti 2", true},
                 {"D'Amico", true},      {"", false},
                 {"   ", false},         {"../Impostazioni", false},
                 {"..", false},          {"a/b", false},
                 {"a\\b", false},        {"/etc/passwd", false},
                 {"C:stampa", false},    {".nascosta", false},
                 {"riga\nnuova", false}, {"tab\tulata", false},
                 {"stella*", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(platform::isValidLayoutName(QString::fromUtf8(c.name)), c.valid) << c.name;
        const fs::path file = platform::layoutFile(reports, QString::fromUtf8(c.name));
        if (c.valid) {
            EXPECT_EQ(file, reports / (std::string(c.name) + ".rpt")) << c.name;
        } else {
            EXPECT_TRUE(file.empty()) << c.name;
        }
    }
    // Even a valid name yields an empty path when no Reports folder is given.
    EXPECT_TRUE(platform::layoutFile({}, "Cartellino").empty());
}

// Keys match whatever their case. FontSize takes a decimal comma, so 8,5 reads as 8.5. Blank lines
// and lines starting with # are passed over, and each Sort line adds one entry in file order.
// Landscape reads as orientation 2.
TEST(ReportDefinitionTest, ReadsEverySetting) {
    const ReportDefinition def = ReportDefinition::parse(
        "title: Elenco\nORIENTATION: Landscape\nFont: Arial\nFontSize: 8,5\n"
        "Source: Dipendenti\nSort: -{Dipendenti.Cognome}\nSort: +{Nome}\n"
        "Group: Reparto | Reparto | text\n\n# commento\n"
        "Column: Cognome | Cognome | 20\nColumn: Ore | Ore | 5 | number:1 | sum\n"
        "Column: Elastico | El. | 3 | yesno | count\n");
    EXPECT_EQ(def.title, "Elenco");
    EXPECT_EQ(def.orientation, 2);
    EXPECT_EQ(def.fontName, "Arial");
    EXPECT_DOUBLE_EQ(def.fontSize, 8.5);
    EXPECT_EQ(def.source, "Dipendenti");
    EXPECT_EQ(def.sort, QStringList({"-{Dipendenti.Cognome}", "+{Nome}"}));
    EXPECT_EQ(def.groupField, "Reparto");
    ASSERT_EQ(def.columns.size(), 3u);
    EXPECT_EQ(def.columns[1].format, platform::ColumnFormat::Number);
    EXPECT_EQ(def.columns[1].decimals, 1);
    EXPECT_EQ(def.columns[1].total, platform::ColumnTotal::Sum);
    EXPECT_EQ(def.columns[2].total, platform::ColumnTotal::Count);
}

TEST(ReportDefinitionTest, AMalformedFileNamesItsLine) {
    const QString ok = "Source: StaCart\nColumn: Data | Data | 10\n";
    // 4294967306 is 2^32 + 10 and 4294967298 is 2^32 + 2. A width or decimal count cut to 32 bits
    // would therefore look valid, yet both must be refused.
    const struct {
        QString text;
        int line;
        const char* reason;
    } cases[] = {
        {"Source: StaCart\nColonna Data\n", 2, "chiave:"},
        {"Source: StaCart\nWidth: 3\n", 2, "chiave sconosciuta"},
        {"Source: StaCart\nColumn: Data | Data\n", 2, "Column vuole"},
        {"Source: StaCart\nColumn: Data | Data | zero\n", 2, "larghezza"},
        {"Source: StaCart\nColumn: Data | Data | 0\n", 2, "larghezza"},
        {"Source: StaCart\nColumn: Data | Data | 10 | money\n", 2, "formato"},
        {"Source: StaCart\nColumn: Nome | Nome | 10 | text | sum\n", 2, "totale"},
        {"Source: StaCart\nOrientation: storta\n" + ok, 2, "orientamento"},
        {"Source: StaCart\nFontSize: 300\n" + ok, 2, "dimensione"},
        {"Source: StaCart\nFontSize: nan\n" + ok, 2, "dimensione"},
        {"Source: StaCart\nFontSize: inf\n" + ok, 2, "dimensione"},
        {"Source: StaCart\nColumn: Data | Data | 4294967306\n", 2, "larghezza"},
        {"Source: StaCart\nColumn: Ore | Ore | 6 | number:4294967298\n", 2, "formato"},
        {"Source: StaCart\nSort: Data\n" + ok, 2, "ordinamento"},
        {"Source: StaCart\nSource: Altro\n" + ok, 2, "ripetuto"},
        {"Column: Data | Data | 10\n", 0, "Source"},
        {"Source: StaCart\n", 0, "Column"},
        {"", 0, "Source"},
    };
    for (const auto& c : cases) {
        try {
            ReportDefinition::parse(c.text);
            ADD_FAILURE() << "accepted: " << c.text.toStdString();
        } catch (const ReportFileError& e) {
            EXPECT_EQ(e.line, c.line) << c.text.toStdString();
            EXPECT_TRUE(e.reason.contains(c.reason)) << e.reason.toStdString();
        }
    }
    // The ok text alone parses, so each failure above comes from the line added to it.
    EXPECT_NO_THROW(ReportDefinition::parse(ok));
}

// The control's SortFields are applied in slot order. The second pass sorts Dipendente descending,
// then Data given with no sign and no table name, which sorts ascending: Verdi 3, Bianchi 2, then
// Rossi 1 on 01/03 before 02/03.
TEST_F(ReportTest, RowsFollowTheSortFields) {
    report_.ReportFileName = writeReport("Cartellino", kCardReport);
    report_.SortFields[0] = "+{StaCart.Data}";
    report_.SortFields[1] = "+{StaCart.Dipendente}";
    ASSERT_EQ(report_.PrintReport(), 0) << report_.LastErrorString.toStdString();
    EXPECT_TRUE(report_.LastErrorString.isEmpty());
    EXPECT_EQ(
        keys(),
        (std::vector<QStringList>{
            {"01/03/2024", "1"}, {"01/03/2024", "3"}, {"02/03/2024", "1"}, {"02/03/2024", "2"}}));

    report_.SortFields[0] = "-{StaCart.Dipendente}";
    report_.SortFields[1] = "{Data}";
    ASSERT_EQ(report_.PrintReport(), 0) << report_.LastErrorString.toStdString();
    EXPECT_EQ(
        keys(),
        (std::vector<QStringList>{
            {"01/03/2024", "3"}, {"02/03/2024", "2"}, {"01/03/2024", "1"}, {"02/03/2024", "1"}}));
}

// With SortFields left empty, the file's Sort lines apply. Nome descending gives Verdi, Rossi,
// Bianchi, and Data ascending orders Rossi's two days.
TEST_F(ReportTest, TheFilesOwnSortServesWhenTheControlSetsNone) {
    report_.ReportFileName = writeReport(
        "PerNome", QByteArray(kCardReport) + "Sort: -{StaCart.Nome}\nSort: +{StaCart.Data}\n");
    ASSERT_EQ(report_.PrintReport(), 0) << report_.LastErrorString.toStdString();
    QStringList names;
    for (const QStringList& row : report_.layout().rows) names << row[2] + " " + row[0];
    EXPECT_EQ(names, QStringList({"Verdi 01/03/2024", "Rossi 01/03/2024", "Rossi 02/03/2024",
                                  "Bianchi 02/03/2024"}));
}

// The title line is Cartellino (10) + 17 blanks + Pagina 1 (8) = 35. The rule is 10 + 4 + 12 + 6
// plus three blanks, also 35. The grand total is 8 + 7,5 + 8 + 4,25 = 27,75. With no Font in the
// file, the page is drawn in Courier New 9.
TEST_F(ReportTest, PrintedToThePdfPrinterGivesAPdfFileWithTheLaidOutPages) {
    platform::printer().setPdfFolder(area_.workArea());
    ASSERT_TRUE(platform::printer().select(1));  // the PDF printer
    report_.ReportFileName = writeReport("Cartellino", kCardReport);
    report_.SortFields[0] = "+{StaCart.Data}";
    report_.SortFields[1] = "+{StaCart.Dipendente}";
    ASSERT_EQ(report_.PrintReport(), 0) << report_.LastErrorString.toStdString();
    // The PDF folder is cleared once printing is done, so the setting does not carry over to later
    // use of printer().
    platform::printer().setPdfFolder({});

    ASSERT_EQ(platform::printer().documents().size(), 1u);
    const platform::PrintedDocument& doc = platform::printer().documents()[0];
    EXPECT_TRUE(doc.ended);
    EXPECT_EQ(doc.file.parent_path(), area_.workArea());
    EXPECT_EQ(testing_support::readFile(doc.file).left(5), "%PDF-");
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(doc.pages[0].texts(), report_.layout().pages[0]);
    const QStringList expected{
        "Cartellino" + QString(17, ' ') + "Pagina 1",
        "Data       Dip. Nome            Ore",
        QString(35, '-'),
        "01/03/2024    1 Rossi          8,00",
        "01/03/2024    3 Verdi          7,50",
        "02/03/2024    1 Rossi          4,25",
        "02/03/2024    2 Bianchi        8,00",
        "Totale generale               27,75",
    };
    EXPECT_EQ(report_.layout().pages[0], expected);
    EXPECT_EQ(doc.pages[0].lines[0].font, "Courier New");
    EXPECT_DOUBLE_EQ(doc.pages[0].lines[0].size, 9);
}

// The file's FontSize 11 reaches the printed lines, yet afterwards the printer still reads Arial
// 7.1 and orientation 1, not the 2 that Landscape parses to.
TEST_F(ReportTest, PrintingLeavesThePrintersFontAsItWas) {
    platform::printer().setFontName("Arial");
    platform::printer().setFontSize(7.1);
    report_.ReportFileName =
        writeReport("Largo", QByteArray(kCardReport) + "Orientation: Landscape\nFontSize: 11\n");
    ASSERT_EQ(report_.PrintReport(), 0) << report_.LastErrorString.toStdString();
    EXPECT_DOUBLE_EQ(platform::printer().documents()[0].pages[0].lines[0].size, 11);
    EXPECT_EQ(platform::printer().fontName(), "Arial");
    EXPECT_DOUBLE_EQ(platform::printer().fontSize(), 7.1);
    EXPECT_EQ(platform::printer().orientation(), 1);
}

TEST_F(ReportTest, GroupsHaveHeadingsAndSubtotalsAndPagesRepeatTheHeading) {
    // 30 rows in 3 groups; the group heading never stays alone at a page foot.
    data::Database db(dataFile_);
    // The card rows are replaced by 30 rows. i / 10 + 1 gives day 01, 02 or 03 to ten rows each,
    // Dipendente is i, and every Ore is 1.
    db.exec("DELETE FROM StaCart");
    for (int i = 0; i < 30; ++i)
        db.exec("INSERT INTO StaCart VALUES (?, ?, ?, 1)",
                {QString("2024-03-%1").arg(i / 10 + 1, 2, 10, QChar('0')), i,
                 "N" + QString::number(i)});
    db.close();
    report_.ReportFileName = writeReport(
        "Gruppi", QByteArray(kCardReport) + "Group: Data | Giorno | date\nSort: +{Dipendente}\n");
    ASSERT_EQ(report_.PrintReport(), 0) << report_.LastErrorString.toStdString();
    const platform::ReportLayout& layout = report_.layout();
    ASSERT_EQ(layout.rows.size(), 30u);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(layout.rows[i][1], QString::number(i));
    // There are four totals: one per day (10 × 1 = 10,00 in the Ore cell, other cells blank), then
    // the grand total with an empty group name.
    ASSERT_EQ(layout.totals.size(), 4u);
    EXPECT_EQ(layout.totals[0].group, "01/03/2024");
    EXPECT_EQ(layout.totals[0].cells, QStringList({"", "", "", "10,00"}));
    EXPECT_EQ(layout.totals[3].group, "");
    EXPECT_EQ(layout.totals[3].cells[3], "30,00");

    QStringList all;
    // mid(3) drops each page's title, heading and rule lines, leaving the body.
    for (const QStringList& page : layout.pages) all << page.mid(3);
    EXPECT_EQ(all.count("Giorno: 01/03/2024"), 1);
    // Totale 01/03/2024 (17 characters) plus 13 blanks plus 10,00 fills the 35-character line.
    EXPECT_TRUE(all.contains("Totale 01/03/2024             10,00"));
    EXPECT_EQ(all.last(), "Totale generale               30,00");

    // Printed on a narrow page: several pages, each with the heading.
    ReportControl small;
    small.DataFiles[0] = dataFile_;
    small.Destination = ReportControl::ToPrinter;
    small.ReportFileName = writeReport(
        "Piccolo", QByteArray(kCardReport) + "Group: Data | Giorno | date\nFontSize: 40\n");
    ASSERT_EQ(small.PrintReport(), 0) << small.LastErrorString.toStdString();
    const auto& pages = small.layout().pages;
    ASSERT_GT(pages.size(), 2u);
    int rows = 0;
    // Every page starts with its own 1-based page number and never ends on a lone group heading.
    // Its first body line is not blank. Body lines starting with 0 are the data rows by their
    // dates, and they must add up to 30.
    for (size_t p = 0; p < pages.size(); ++p) {
        EXPECT_TRUE(pages[p][0].endsWith(QString("Pagina %1").arg(p + 1)))
            << pages[p][0].toStdString();
        EXPECT_FALSE(pages[p].last().startsWith("Giorno")) << p;
        EXPECT_NE(pages[p].value(3), "") << p;
        for (const QString& line : pages[p].mid(3))
            if (line.startsWith("0")) ++rows;
    }
    EXPECT_EQ(rows, 30);
    const auto& printed = platform::printer().documents().back().pages;
    ASSERT_EQ(printed.size(), pages.size());
    for (size_t p = 0; p < pages.size(); ++p) EXPECT_EQ(printed[p].texts(), pages[p]);
}

// A totals line's label takes the room left of its first total: whole where
// the line has room for it, else whole on a line of its own above the totals
// (as the order list's count beside a year four digits wide leaves it).
TEST_F(ReportTest, ATotalsLabelIsPrintedWhole) {
    // Nome 16 + 1 + Ore 6 = 23, and the 15-character label fits in the 16-wide column. With Dip. 4
    // and Ore 17, 4 + 1 + 12 blanks before 27,75 leave 17 for the label. A count in a 6-wide
    // column leaves only 4 + 1 + 5 = 10, so the label goes on its own line above. In groups,
    // 02/03/2024 holds two rows.
    const struct {
        const char* what;
        QByteArray columns;
        QStringList totals;  // the last lines printed
    } cases[] = {
        {"room in the leading columns",
         "Column: Nome | Nome | 16\nColumn: Ore | Ore | 6 | number:2 | sum\n",
         {"Totale generale   27,75"}},
        {"room in the total's own column",
         "Column: Dipendente | Dip. | 4 | integer\nColumn: Ore | Ore | 17 | number:2 | sum\n",
         {"Totale generale  27,75"}},
        {"a count beside a narrow column",
         "Column: Dipendente | Dip. | 4 | integer\nColumn: Ore | Ore | 6 | number:2 | count\n",
         {"Totale generale", "          4"}},
        {"a count beside a narrow column, in groups",
         "Group: Data | Giorno | date\nColumn: Dipendente | Dip. | 4 | integer\n"
         "Column: Ore | Ore | 6 | number:2 | count\n",
         {"Totale 02/03/2024", "          2", "", "Totale generale", "          4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        report_.ReportFileName =
            writeReport("Totali", "Title: Totali\nSource: StaCart\nSort: +{Data}\n" + c.columns);
        ASSERT_EQ(report_.PrintReport(), 0) << report_.LastErrorString.toStdString();
        const QStringList& page = report_.layout().pages.back();
        // Only the tail of the last page is compared, as many lines as the case lists.
        EXPECT_EQ(page.mid(page.size() - c.totals.size()), c.totals);
    }
}

// 1e999 comes back as infinity, as the Dipendente cell shows, while 'nan' and 'inf' go into Ore.
// These cells print as stored, and only the finite 8 enters the total. Sorting on Nome gives
// Bianchi, Rossi, Verdi.
TEST_F(ReportTest, ValuesThatAreNotFiniteNumbersAreShownAsStoredAndNotSummed) {
    data::Database db(dataFile_);
    db.exec("DELETE FROM StaCart");
    db.exec("INSERT INTO StaCart VALUES ('2024-03-01', 1e999, 'Rossi', 'nan')");
    db.exec("INSERT INTO StaCart VALUES ('2024-03-01', 2, 'Bianchi', 8)");
    db.exec("INSERT INTO StaCart VALUES ('2024-03-01', 1e300, 'Verdi', 'inf')");
    db.close();
    report_.ReportFileName = writeReport("Strani", QByteArray(kCardReport) + "Sort: {Nome}\n");
    ASSERT_EQ(report_.PrintReport(), 0) << report_.LastErrorString.toStdString();
    const platform::ReportLayout& layout = report_.layout();
    ASSERT_EQ(layout.rows.size(), 3u);
    EXPECT_EQ(layout.rows[0], QStringList({"01/03/2024", "2", "Bianchi", "8,00"}));
    EXPECT_EQ(layout.rows[1], QStringList({"01/03/2024", "inf", "Rossi", "nan"}));
    EXPECT_EQ(layout.rows[2].value(3), "inf");
    ASSERT_EQ(layout.totals.size(), 1u);
    EXPECT_EQ(layout.totals[0].cells[3], "8,00");
}

// Each case runs on a fresh ReportControl. Report-file problems give ReportFileFailed. Problems
// with the data file, source, columns or sort fields give DataFailed, and a sort field naming
// another table or carrying extra text is refused whole.
TEST_F(ReportTest, FailuresAreClearTextsAndPrintNothing) {
    const fs::path good = writeReport("Buono", kCardReport);
    const struct {
        const char* what;
        fs::path report;
        fs::path data;
        QString sort;
        int result;
        QString text;
    } cases[] = {
        {"no name", {}, dataFile_, "", ReportControl::ReportFileFailed, "Nome del file di stampa"},
        {"missing report", reports() / "Manca.rpt", dataFile_, "", ReportControl::ReportFileFailed,
         "File di stampa non trovato: " +
             QString::fromStdString((reports() / "Manca.rpt").string())},
        {"malformed", writeReport("Rotto", "Source: StaCart\nColumn: Data\n"), dataFile_, "",
         ReportControl::ReportFileFailed, "riga 2"},
        {"not a text", writeReport("Binario", QByteArray("\x00\x01\x02", 3)), dataFile_, "",
         ReportControl::ReportFileFailed, "File di stampa errato"},
        {"no data file", good, {}, "", ReportControl::DataFailed, "File dati"},
        {"missing data file", good, area_.workArea() / "Manca.mdb", "", ReportControl::DataFailed,
         "File dati non trovato"},
        {"unknown source", writeReport("Fonte", "Source: Nessuna\nColumn: Data | Data | 10\n"),
         dataFile_, "", ReportControl::DataFailed, "Tabella o query sconosciuta"},
        {"unknown column", writeReport("Campo", "Source: StaCart\nColumn: Paga | Paga | 10\n"),
         dataFile_, "", ReportControl::DataFailed, "Campo sconosciuto nella stampa: Paga"},
        {"unknown sort field", good, dataFile_, "+{StaCart.Paga}", ReportControl::DataFailed,
         "Campo di ordinamento errato: +{StaCart.Paga}"},
        {"sort on another table", good, dataFile_, "+{Segreta.x}", ReportControl::DataFailed,
         "Campo di ordinamento errato"},
        {"sort text as SQL", good, dataFile_, "+{StaCart.Data}; DROP TABLE Segreta",
         ReportControl::DataFailed, "Campo di ordinamento errato"},
    };
    for (const auto& c : cases) {
        ReportControl report;
        report.ReportFileName = c.report;
        report.DataFiles[0] = c.data;
        report.Destination = ReportControl::ToPrinter;
        report.SortFields[0] = c.sort;
        EXPECT_EQ(report.PrintReport(), c.result) << c.what;
        EXPECT_TRUE(report.LastErrorString.contains(c.text))
            << c.what << ": " << report.LastErrorString.toStdString();
        EXPECT_TRUE(report.layout().pages.empty()) << c.what;
    }
    // No case reaches the printer. Segreta must still exist, so the sort text with DROP TABLE was
    // refused and never run.
    EXPECT_TRUE(platform::printer().documents().empty());
    data::Database db(dataFile_);
    EXPECT_TRUE(db.tableExists("Segreta"));
}

TEST_F(ReportTest, WithoutAnyPrinterThePrinterDestinationSaysSo) {
    platform::TestPrinters none({}, false);
    report_.ReportFileName = writeReport("Cartellino", kCardReport);
    EXPECT_EQ(report_.PrintReport(), ReportControl::PrinterFailed);
    EXPECT_EQ(report_.LastErrorString, "Nessuna stampante installata");
}

// Exactly one dialog must open, a print preview titled with the report's Title, which the script
// answers with 0. The rows are still laid out, but no document is printed.
TEST_F(ReportTest, TheWindowDestinationShowsAPreviewAndPrintsNothing) {
    report_.ReportFileName = writeReport("Cartellino", kCardReport);
    report_.Destination = ReportControl::ToWindow;
    QString title;
    platform::DialogScript script([&](QDialog& dialog) {
        EXPECT_NE(dynamic_cast<QPrintPreviewDialog*>(&dialog), nullptr);
        title = dialog.windowTitle();
        return 0;
    });
    ASSERT_EQ(report_.PrintReport(), 0) << report_.LastErrorString.toStdString();
    EXPECT_EQ(script.count(), 1);
    EXPECT_EQ(title, "Cartellino");
    EXPECT_EQ(report_.layout().rows.size(), 4u);
    EXPECT_TRUE(platform::printer().documents().empty());
}

// Prints the shipped Dipendenti.rpt over the fixture data. The lines are 73 characters: the
// 29-character title + 36 blanks + Pagina 1. Each Reparto gets a heading, a subtotal and a
// following blank line. Totals are 20 + 38 = 58, 40 + 40 = 80, and 138 overall.
TEST(ExampleReportTest, ListsTheEmployeesByDepartmentWithTheirHours) {
    const fs::path resources = testing_support::resourcesDir();
    TempArea area;
    const fs::path db = area.makeDatabase("DorviLavoro", area.company());
    {
        data::Database company(db);
        company.execScript(QString::fromUtf8(
            testing_support::readFile(resources / "reports" / "fixtures" / "Dipendenti.sql")));
    }
    platform::TestPrinters printers({{"Laser"}});
    ReportControl report;
    report.ReportFileName = resources / "reports" / "Dipendenti.rpt";
    report.DataFiles[0] = db;
    report.Destination = ReportControl::ToPrinter;
    ASSERT_EQ(report.PrintReport(), 0) << report.LastErrorString.toStdString();
    const QStringList expected{
        "Elenco dipendenti per reparto" + QString(36, ' ') + "Pagina 1",
        "   N. Cognome              Nome                 Assunto il Elastico   Ore",
        QString(73, '-'),
        "Reparto: AMM",
        "    4 D'Amico              Sara                            Sì          20",
        "    1 Rossi                Mario                14/09/2015 No          38",
        "Totale AMM                                                             58",
        "",
        "Reparto: MAG",
        "    2 Bianchi              Luca                 11/01/2021 No          40",
        "    3 Verdi                Anna                 01/03/2019 Sì          40",
        "Totale MAG                                                             80",
        "",
        "Totale generale                                                       138",
    };
    ASSERT_EQ(report.layout().pages.size(), 1u);
    EXPECT_EQ(report.layout().pages[0], expected);
}

}  // namespace
