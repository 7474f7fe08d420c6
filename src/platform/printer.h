#pragma once

// The system printer: the installed printers, the current one, and a text
// document printed on it line by line.
//
// The installed printers are the machine's, in the order the system lists
// them, followed by one printer that is always there ("PDF"): it writes each
// document as a PDF file into a folder of this workstation (the work area),
// so that every printout works on a machine without printers.
//
// Every document printed is also kept as a transcript (pages and lines, with
// the font of each line), which tests read. The program draws real pages
// with QPainter on a QPrinter.

#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class QPrinter;

namespace platform {

// Paper sizes by the printer codes the settings and the line-count rule use.
namespace paper {
constexpr int Letter = 1;
constexpr int A4 = 9;
constexpr int FanfoldUS = 39;      // US standard fanfold, 14 7/8 x 11 inches
constexpr int FanfoldGerman = 40;  // German standard fanfold, 8 1/2 x 12 inches
constexpr int Custom = 256;        // a size without a code of its own
}  // namespace paper

// Orientation codes.
constexpr int Portrait = 1;
constexpr int Landscape = 2;

// The code of a page size (paper::Custom when it has none) and back
// (nullopt for a code this system does not know).
int paperCode(const QPageSize& size);
std::optional<QPageSize> pageSizeOf(int code);

// Text lines are this many times the font size apart.
constexpr double LineSpacing = 1.2;
// Margins of every printed page, in millimetres.
constexpr double PageMarginMm = 5.0;
// The page layout of a paper and orientation with the printed margins.
QPageLayout pageLayoutOf(int paperCode, int orientation);
// How many text lines of a font size fit on one page of that layout.
int linesThatFit(const QPageLayout& layout, double fontSize);

struct PrintedLine {
    QString text;
    QString font;
    double size = 0;
    bool bold = false;
};

struct PrintedPage {
    std::vector<PrintedLine> lines;
    QStringList texts() const;
};

struct PrintedDocument {
    QString printer;             // device name
    std::filesystem::path file;  // the file written (the PDF printer only)
    std::vector<PrintedPage> pages;
    bool ended = false;    // the end of the document was reached
    bool aborted = false;  // the document was abandoned: nothing of it was printed
};

// A printer that a test installs in place of the machine's: it keeps its
// transcript and draws nothing.
struct TestPrinter {
    QString name;
    int paper = paper::A4;
    int orientation = Portrait;
    bool selectable = true;     // false: making it current fails
    bool paperReadable = true;  // false: its paper size and orientation cannot be read
    int failAtLine = 0;         // the printer fails on this line of a document (0: never)
};

// The one system printer of the process (printer()).
class SystemPrinter {
public:
    static const QString PdfPrinterName;

    SystemPrinter();
    ~SystemPrinter();
    SystemPrinter(const SystemPrinter&) = delete;
    SystemPrinter& operator=(const SystemPrinter&) = delete;

    // --- Installed printers, reached by position from 0 -------------------------
    int count() const;
    QString deviceName(int index) const;
    QStringList deviceNames() const;
    bool isPdf(int index) const;

    // --- The current printer --------------------------------------------------------
    // Makes the printer at that position current; an open document is ended
    // first. False (the current printer unchanged) when there is no such
    // printer or it cannot be made current.
    bool select(int index);
    bool hasCurrent() const { return current_ >= 0; }
    int currentIndex() const { return current_; }
    // Empty when there is no current printer.
    QString currentName() const;

    // Font names the current printer offers (none without a current printer).
    QStringList fonts() const;
    QString fontName() const { return fontName_; }
    double fontSize() const { return fontSize_; }
    // False without a current printer, for an empty name or a size not above 0.
    bool setFontName(const QString& name);
    bool setFontSize(double points);
    // Bold lines from the next one on, until switched off (the one style
    // attribute the direct printouts switch).
    void setBold(bool bold) { bold_ = bold; }
    bool bold() const { return bold_; }

    // Paper code and orientation of the current printer; nullopt when they
    // cannot be read (no current printer).
    std::optional<int> paperSize() const;
    std::optional<int> orientation() const;
    // False for an unknown code or without a current printer. During a
    // document the change holds from the next page.
    bool setPaperSize(int code);
    bool setOrientation(int code);
    // The current printer's page layout (A4 portrait without one).
    QPageLayout pageLayout() const;

    // --- Printing ----------------------------------------------------------------------
    // A text line at the left margin under the last one; the document starts
    // with the first line, and a line that does not fit goes onto a new page.
    bool printLine(const QString& text);
    // Ends the page; the next line goes to the top of a new one.
    bool newPage();
    // Ends the document: the pages go to the printer (or the PDF file is
    // complete). Nothing happens without an open document.
    bool endDoc();
    // Abandons the open document: nothing of it reaches the printer (the PDF
    // printer removes its file). Nothing happens without an open document.
    void abortDoc();
    bool documentOpen() const;
    // Until the document ends (or, set between documents, until the next one
    // ends), a line of this many characters fits the
    // printable width, and that many lines the printable height: the text is
    // drawn smaller when the font would be too large for them (0: no limit).
    // The transcript keeps the size drawn.
    void fitColumns(int columns, int lines = 0);
    // The reason of the last failure, for a message.
    QString lastError() const { return lastError_; }

    // A QPrinter set up for the current printer, for windows that draw pages
    // themselves (the print preview); for the PDF printer it writes a new
    // file of the PDF folder.
    std::unique_ptr<QPrinter> makeQPrinter();

    // --- PDF printer ---------------------------------------------------------------------
    // Folder of the files the PDF printer writes (the system's temporary
    // folder until one is set).
    void setPdfFolder(const std::filesystem::path& folder);
    std::filesystem::path pdfFolder() const;

    // --- Transcript ------------------------------------------------------------------------
    // Every document since the start (or the last clear), the open one last.
    const std::vector<PrintedDocument>& documents() const { return documents_; }
    void clearDocuments();

    // --- For tests ---------------------------------------------------------------------------
    // Puts these printers (and the PDF printer when withPdf) in place of the
    // installed ones; the first becomes current. An empty list without the
    // PDF printer is a machine without any printer.
    void useTestPrinters(const std::vector<TestPrinter>& printers, bool withPdf);
    // Back to the machine's printers, its default printer current.
    void useSystemPrinters();

private:
    struct Slot;
    struct Document;
    Slot* currentSlot();
    const Slot* currentSlot() const;
    bool startDocument();
    bool startPage();
    bool fail(const QString& reason);
    std::filesystem::path newPdfFile() const;
    double drawnSize();

    std::vector<Slot> slots_;
    int current_ = -1;
    QString fontName_;
    double fontSize_ = 10;
    bool bold_ = false;
    int fitColumns_ = 0;
    int fitLines_ = 0;
    std::filesystem::path pdfFolder_;
    std::unique_ptr<Document> doc_;
    std::vector<PrintedDocument> documents_;
    QString lastError_;
};

// The system printer of the process.
SystemPrinter& printer();

// For tests: the given printers stand in for the machine's while it lives
// (the transcript starts empty).
class TestPrinters {
public:
    explicit TestPrinters(const std::vector<TestPrinter>& printers, bool withPdf = true);
    ~TestPrinters();
    TestPrinters(const TestPrinters&) = delete;
    TestPrinters& operator=(const TestPrinters&) = delete;
};

// Draws pages of text lines on a printer (as the system printer does), for
// windows that show or print pages themselves.
void drawTextPages(QPrinter& printer, const std::vector<QStringList>& pages,
                   const QString& fontName, double fontSize);

}  // namespace platform
