/*
 * Tests DirectPrintJob against test printers. Printing before open fails. Each page begins with a
 * blank line, and end closes the document. A job destroyed before end aborts its document. A
 * printer failure raises one message and aborts the job. A requested orientation applies only
 * while the job runs. With no printer installed, open fails and shows a message. The fixture
 * resets the global corvaneM settings around each test and records the messages shown.
 */
#include "hourcards/printjob.h"

#include <gtest/gtest.h>

#include "common/temparea.h"
#include "framework/corvanem.h"
#include "hourcards/linecomposer.h"
#include "platform/messages.h"
#include "platform/printer.h"

namespace {

using framework::corvaneM;
using platform::printer;
using platform::TestPrinter;
using platform::TestPrinters;

class DirectPrintJobTest : public ::testing::Test {
protected:
    // TitoloMsg is the title every reported error must carry; DirLavoro points at the test's
    // temporary work area.
    DirectPrintJobTest() {
        framework::resetCorvaneM();
        corvaneM().DirLavoro = area.workArea();
        corvaneM().TitoloMsg = "Stampa presenze";
    }
    // Resetting the globals and the PDF folder keeps this test's settings out of the tests that
    // follow.
    ~DirectPrintJobTest() override {
        framework::resetCorvaneM();
        printer().setPdfFolder({});
    }

    testing_support::TempArea area;
    platform::MessageRecorder messages;
};

TEST_F(DirectPrintJobTest, PagesBeginWithABlankLineAndTheDocumentEnds) {
    TestPrinters printers({{"Laser"}});
    {
        hourcards::DirectPrintJob job;
        EXPECT_FALSE(job.printLine("prima di aprire"));
        ASSERT_TRUE(job.open());
        hourcards::LineComposer lines;
        lines.at(3, "Data").endLine();
        EXPECT_TRUE(job.print(lines));
        EXPECT_TRUE(job.newPage());
        EXPECT_TRUE(job.printLine("seconda"));
        EXPECT_TRUE(job.end());
        EXPECT_FALSE(job.isOpen());
    }
    const auto& doc = printer().documents().at(0);
    EXPECT_TRUE(doc.ended);
    EXPECT_FALSE(doc.aborted);
    ASSERT_EQ(doc.pages.size(), 2u);
    // The opening " " on each page comes from the job itself, ahead of the lines printed into it.
    EXPECT_EQ(doc.pages[0].texts(), QStringList({" ", "  Data"}));
    EXPECT_EQ(doc.pages[1].texts(), QStringList({" ", "seconda"}));
    EXPECT_TRUE(messages.empty());
}

// The job goes out of scope without end, so its destructor aborts the open document instead of
// finishing it.
TEST_F(DirectPrintJobTest, AJobLeftWithoutItsEndIsAbandoned) {
    TestPrinters printers({{"Laser"}});
    {
        hourcards::DirectPrintJob job;
        ASSERT_TRUE(job.open());
        job.printLine("a meta'");
    }
    EXPECT_FALSE(printer().documentOpen());
    EXPECT_TRUE(printer().documents().at(0).aborted);
    EXPECT_FALSE(printer().documents().at(0).ended);
}

TEST_F(DirectPrintJobTest, APrinterFailureIsReportedAndTheJobAbandoned) {
    TestPrinter failing{"Laser"};
    failing.failAtLine = 3;
    TestPrinters printers({failing});
    hourcards::DirectPrintJob job;
    ASSERT_TRUE(job.open());
    EXPECT_TRUE(job.printLine("1"));
    EXPECT_FALSE(job.printLine("2"));
    EXPECT_TRUE(job.failed());
    EXPECT_FALSE(job.printLine("3"));
    EXPECT_FALSE(job.end());
    EXPECT_FALSE(printer().documentOpen());
    EXPECT_TRUE(printer().documents().at(0).aborted);
    ASSERT_EQ(messages.all().size(), 1u);
    EXPECT_EQ(messages.last().text, "Errore # 482 verificato: Errore di stampa su Laser");
    EXPECT_EQ(messages.last().title, "Stampa presenze");
}

TEST_F(DirectPrintJobTest, TheOrientationHoldsForTheJobOnly) {
    TestPrinters printers({{"Laser"}});
    {
        hourcards::DirectPrintJob job({.fitColumns = 217, .orientation = platform::Landscape});
        ASSERT_TRUE(job.open());
        EXPECT_EQ(printer().orientation(), platform::Landscape);
        job.printLine(QString(217, u'_'));
        // lines[0] is the opening blank. The 217-character rule is shrunk below a 7-point size so
        // that it fits the page width set by fitColumns.
        EXPECT_LT(printer().documents().back().pages[0].lines[1].size, 7.0);
        EXPECT_TRUE(job.end());
    }
    // After the job ends, the printer is back in portrait.
    EXPECT_EQ(printer().orientation(), platform::Portrait);
}

// An empty printer list with false means no printer at all, so open fails and the job reports that
// failure.
TEST_F(DirectPrintJobTest, WithoutAPrinterNothingIsOpened) {
    TestPrinters none({}, false);
    hourcards::DirectPrintJob job;
    EXPECT_FALSE(job.open());
    EXPECT_TRUE(job.failed());
    EXPECT_EQ(messages.texts(), QStringList({"Nessuna stampante installata"}));
}

}  // namespace
