/*
 * Implements the process-wide printer as a list of slots (system or test printers plus a PDF
 * slot), a current index, font and fit settings, and at most one open Document. printLine opens a
 * document on demand through startDocument, sizes the font with drawnSize, breaks pages with
 * startPage, draws when a QPainter exists, and appends each printed line to the transcript in
 * documents_. endDoc and abortDoc move the Document out of doc_ first, so it is null even when
 * they fail, and both reset the fit limits. Test slots get no QPrinter, so only the transcript
 * records them.
 */
#include "platform/printer.h"

#include <QDateTime>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>
#include <system_error>

#include "data/wholenumber.h"

namespace fs = std::filesystem;

namespace platform {

const QString SystemPrinter::PdfPrinterName = QStringLiteral("PDF");

int paperCode(const QPageSize& size) {
    if (!size.isValid()) return paper::Custom;
    // windowsId is 0 for sizes without a Windows paper number, so those and invalid sizes give
    // paper::Custom.
    const int code = size.windowsId();
    return code > 0 ? code : paper::Custom;
}

std::optional<QPageSize> pageSizeOf(int code) {
    // Codes of 0 and below and paper::Custom never name a fixed size. Example: 9 gives A4 and 256
    // gives nullopt.
    if (code <= 0 || code == paper::Custom) return std::nullopt;
    const QPageSize::PageSizeId id = QPageSize::id(code);
    // QPageSize::id maps the remaining codes back, and Custom from it means the code is unknown.
    if (id == QPageSize::Custom) return std::nullopt;
    return QPageSize(id);
}

QPageLayout pageLayoutOf(int paperCode, int orientation) {
    // An unknown code falls back to A4 instead of failing.
    const QPageSize size = pageSizeOf(paperCode).value_or(QPageSize(QPageSize::A4));
    return QPageLayout(
        size, orientation == Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(PageMarginMm, PageMarginMm, PageMarginMm, PageMarginMm), QPageLayout::Millimeter);
}

int linesThatFit(const QPageLayout& layout, double fontSize) {
    // Example: A4 portrait less two 5 mm margins is 287 mm, about 813.5 pt high; at 10 pt a line
    // takes 12 pt, a ratio of about 67.8 for data::wholeNumber to make the count.
    const double height = layout.paintRect(QPageLayout::Point).height();
    // A size that is not a positive number, or so small that the count leaves
    // the whole numbers, gives one line.
    const std::optional<int> lines =
        fontSize > 0 ? data::wholeNumber<int>(height / (fontSize * LineSpacing)) : std::nullopt;
    // Keeps the result at least 1 even when the count comes out zero or negative.
    return std::max(1, lines.value_or(1));
}

QStringList PrintedPage::texts() const {
    QStringList out;
    for (const PrintedLine& line : lines) out << line.text;
    return out;
}

namespace {

QFont printFont(const QString& name, double size) {
    QFont font(name);
    font.setPointSizeF(size);
    // A missing family falls back to a fixed-pitch one, like the default font.
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// Draws one line whose top lies `top` points below the printable area's top.
void drawLine(QPainter& painter, QPrinter& printer, const QFont& font, double top,
              const QString& text) {
    painter.setFont(font);
    const QFontMetricsF metrics(font, &printer);
    // Font sizes are in points, 1/72 inch, while the painter works in device units at the
    // printer's resolution; at 1200 dpi one point is 16.67 units.
    const double toDevice = printer.resolution() / 72.0;
    // drawText places the baseline, so adding the ascent puts the glyph tops at top.
    painter.drawText(QPointF(0, top * toDevice + metrics.ascent()), text);
}

// The width of one character of a font of that name at one point, in points
// (the widest of a few, for a font without a fixed pitch).
double characterWidthPerPoint(const QString& name) {
    // Measured at 100 pt; the last step divides by 100 to get the width per point.
    QFont font = printFont(name, 100);
    const QFontMetricsF metrics(font);
    const double pixels = std::max({metrics.horizontalAdvance(QLatin1Char('M')),
                                    metrics.horizontalAdvance(QLatin1Char('0')),
                                    metrics.horizontalAdvance(QLatin1Char('_'))});
    // The metrics give pixels at the font's dpi, with 72 used when it reports none. Example: 60 px
    // at 96 dpi is 45 pt at size 100, so 0.45 pt per point.
    const double dpi = metrics.fontDpi() > 0 ? metrics.fontDpi() : 72.0;
    return pixels * 72.0 / dpi / 100.0;
}

}  // namespace

// One entry of the printer list. Its kind decides whether startDocument makes a system QPrinter, a
// PDF QPrinter or none (Test). Size and orientation are kept per slot, so setPaperSize changes
// only the current one.
struct SystemPrinter::Slot {
    enum class Kind { System, Pdf, Test };
    Kind kind = Kind::Test;
    QString name;
    QPageSize size{QPageSize::A4};
    int orientation = Portrait;
    // selectable and paperReadable come from TestPrinter; system and PDF slots keep true.
    // failAtLine 0 means never fail.
    bool selectable = true;
    bool paperReadable = true;
    int failAtLine = 0;

    QPageLayout layout() const {
        return QPageLayout(
            size, orientation == Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
            QMarginsF(PageMarginMm, PageMarginMm, PageMarginMm, PageMarginMm),
            QPageLayout::Millimeter);
    }
};

// State of the open document; it exists exactly while doc_ is non-null. qprinter and painter stay
// null for test slots, and that is what skips drawing.
struct SystemPrinter::Document {
    std::unique_ptr<QPrinter> qprinter;
    std::unique_ptr<QPainter> painter;
    QPageLayout layout;  // of the page being printed
    double top = 0;      // points below the top of the printable area
    bool pageHasLines = false;
    int lines = 0;       // printed so far
    int failAtLine = 0;  // of a test printer
    // The font of the last line drawn, kept while name and size stay.
    QString fontName;
    double fontSize = 0;
    QFont font;
    double ascent = 0;  // device units
    // The width of a character per point of the document's font name.
    QString widthFontName;
    double widthPerPoint = 0;
};

SystemPrinter::SystemPrinter() : fontName_(QStringLiteral("Courier New")) {
    // Fills the slots and makes the system default printer current, or the PDF slot when none
    // matches.
    useSystemPrinters();
}

SystemPrinter::~SystemPrinter() {
    // The painter of an open document is ended, but the transcript does not mark that document as
    // ended.
    if (doc_ && doc_->painter && doc_->painter->isActive()) doc_->painter->end();
}

int SystemPrinter::count() const {
    return static_cast<int>(slots_.size());
}

QString SystemPrinter::deviceName(int index) const {
    if (index < 0 || index >= count()) return {};
    return slots_[static_cast<size_t>(index)].name;
}

QStringList SystemPrinter::deviceNames() const {
    QStringList names;
    for (const Slot& slot : slots_) names << slot.name;
    return names;
}

bool SystemPrinter::isPdf(int index) const {
    return index >= 0 && index < count() &&
           slots_[static_cast<size_t>(index)].kind == Slot::Kind::Pdf;
}

SystemPrinter::Slot* SystemPrinter::currentSlot() {
    return current_ >= 0 && current_ < count() ? &slots_[static_cast<size_t>(current_)] : nullptr;
}

const SystemPrinter::Slot* SystemPrinter::currentSlot() const {
    return current_ >= 0 && current_ < count() ? &slots_[static_cast<size_t>(current_)] : nullptr;
}

bool SystemPrinter::fail(const QString& reason) {
    lastError_ = reason;
    return false;
}

bool SystemPrinter::select(int index) {
    if (index < 0 || index >= count()) return fail(QStringLiteral("Stampante inesistente"));
    const Slot& slot = slots_[static_cast<size_t>(index)];
    if (!slot.selectable)
        return fail(QStringLiteral("Impossibile selezionare la stampante %1").arg(slot.name));
    // Selecting another printer ends the open document first; reselecting the current one keeps it
    // open.
    if (doc_ && index != current_) endDoc();
    current_ = index;
    return true;
}

QString SystemPrinter::currentName() const {
    const Slot* slot = currentSlot();
    return slot ? slot->name : QString();
}

QStringList SystemPrinter::fonts() const {
    if (!currentSlot()) return {};
    // Every font family the system knows is offered, whatever the printer; a current printer only
    // has to exist.
    return QFontDatabase::families();
}

bool SystemPrinter::setFontName(const QString& name) {
    if (!currentSlot()) return fail(QStringLiteral("Nessuna stampante installata"));
    if (name.trimmed().isEmpty()) return fail(QStringLiteral("Nome del carattere mancante"));
    fontName_ = name;
    return true;
}

bool SystemPrinter::setFontSize(double points) {
    if (!currentSlot()) return fail(QStringLiteral("Nessuna stampante installata"));
    // !(points > 0) also rejects NaN, which a points <= 0 test would let through; anything over
    // 1000 fails too.
    if (!(points > 0) || points > 1000)
        return fail(QStringLiteral("Dimensione del carattere non valida"));
    fontSize_ = points;
    return true;
}

std::optional<int> SystemPrinter::paperSize() const {
    const Slot* slot = currentSlot();
    // Unreadable both without a current printer and for a test printer with paperReadable false;
    // setPaperSize makes them readable again.
    if (!slot || !slot->paperReadable) return std::nullopt;
    return paperCode(slot->size);
}

std::optional<int> SystemPrinter::orientation() const {
    const Slot* slot = currentSlot();
    if (!slot || !slot->paperReadable) return std::nullopt;
    return slot->orientation;
}

bool SystemPrinter::setPaperSize(int code) {
    Slot* slot = currentSlot();
    if (!slot) return fail(QStringLiteral("Nessuna stampante installata"));
    const std::optional<QPageSize> size = pageSizeOf(code);
    if (!size) return fail(QStringLiteral("Formato carta sconosciuto: %1").arg(code));
    // Only the slot changes; an open document takes the new size at its next page, where startPage
    // compares layouts.
    slot->size = *size;
    slot->paperReadable = true;
    return true;
}

bool SystemPrinter::setOrientation(int code) {
    Slot* slot = currentSlot();
    if (!slot) return fail(QStringLiteral("Nessuna stampante installata"));
    if (code != Portrait && code != Landscape)
        return fail(QStringLiteral("Orientamento sconosciuto: %1").arg(code));
    slot->orientation = code;
    return true;
}

QPageLayout SystemPrinter::pageLayout() const {
    const Slot* slot = currentSlot();
    return slot ? slot->layout() : pageLayoutOf(paper::A4, Portrait);
}

bool SystemPrinter::documentOpen() const {
    return doc_ != nullptr;
}

fs::path SystemPrinter::newPdfFile() const {
    const fs::path folder = pdfFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    // is_directory catches a path that exists but is not a folder; create_directories does nothing
    // to an existing one.
    if (ec || !fs::is_directory(folder, ec)) return {};
    const QString stem = QStringLiteral("Stampa_") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    // Names run Stampa_<stamp>.pdf, then _2, _3 and so on up to _9999; an empty path means all of
    // those exist or the folder is unusable.
    for (int n = 1; n < 10000; ++n) {
        const QString name =
            n == 1 ? stem + QStringLiteral(".pdf") : QStringLiteral("%1_%2.pdf").arg(stem).arg(n);
        const fs::path file = folder / name.toStdString();
        if (!fs::exists(file, ec)) return file;
    }
    return {};
}

bool SystemPrinter::startDocument() {
    const Slot* slot = currentSlot();
    if (!slot) return fail(QStringLiteral("Nessuna stampante installata"));
    // Built in a local, so every failure below leaves doc_ and documents_ as they were.
    auto doc = std::make_unique<Document>();
    doc->layout = slot->layout();
    PrintedDocument printed;
    printed.printer = slot->name;
    doc->failAtLine = slot->failAtLine;
    // Test slots skip all QPrinter setup; only the transcript records them.
    if (slot->kind != Slot::Kind::Test) {
        if (slot->kind == Slot::Kind::Pdf) {
            // The file name is fixed before the QPrinter exists and kept in the transcript, where
            // abortDoc finds it to remove the file.
            printed.file = newPdfFile();
            if (printed.file.empty())
                return fail(QStringLiteral("Impossibile creare il file PDF nella cartella %1")
                                .arg(QString::fromStdString(pdfFolder().string())));
            doc->qprinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
            doc->qprinter->setOutputFormat(QPrinter::PdfFormat);
            doc->qprinter->setOutputFileName(QString::fromStdString(printed.file.string()));
        } else {
            doc->qprinter = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(slot->name),
                                                       QPrinter::HighResolution);
        }
        doc->qprinter->setPageLayout(doc->layout);
        doc->painter = std::make_unique<QPainter>();
        // If begin fails, the local Document frees printer and painter on return.
        if (!doc->painter->begin(doc->qprinter.get()))
            return fail(QStringLiteral("Impossibile avviare la stampa su %1").arg(slot->name));
    }
    // A document starts with one empty page, so the first printLine has a page without calling
    // startPage.
    printed.pages.emplace_back();
    documents_.push_back(std::move(printed));
    doc_ = std::move(doc);
    return true;
}

bool SystemPrinter::startPage() {
    const Slot* slot = currentSlot();
    // Without a current slot the document keeps its own layout.
    const QPageLayout layout = slot ? slot->layout() : doc_->layout;
    if (doc_->qprinter) {
        // A paper or orientation change made during the document reaches the QPrinter before
        // newPage, so it applies from this page on.
        if (!(layout == doc_->layout)) doc_->qprinter->setPageLayout(layout);
        if (!doc_->qprinter->newPage())
            return fail(QStringLiteral("Impossibile iniziare una nuova pagina su %1")
                            .arg(documents_.back().printer));
    }
    doc_->layout = layout;
    // top back to 0 and pageHasLines cleared, so the next line cannot trigger another break.
    doc_->top = 0;
    doc_->pageHasLines = false;
    documents_.back().pages.emplace_back();
    return true;
}

double SystemPrinter::drawnSize() {
    double size = fontSize_;
    const QRectF area = doc_->layout.paintRect(QPageLayout::Point);
    // Example: A4 portrait has about 566.9 pt of printable width; with 80 columns and 0.6 pt per
    // point the limit is 566.9/(80·0.6), about 11.8 pt, so 10 pt stays and 12 pt shrinks.
    if (fitColumns_ > 0) {
        // The character width is cached per font name and measured again only when fontName_
        // changes.
        if (doc_->widthFontName != fontName_) {
            doc_->widthFontName = fontName_;
            doc_->widthPerPoint = characterWidthPerPoint(fontName_);
        }
        if (doc_->widthPerPoint > 0)
            size = std::min(size, area.width() / (fitColumns_ * doc_->widthPerPoint));
    }
    // A hair less than the exact size, so that sums of line heights stay inside.
    if (fitLines_ > 0) size = std::min(size, area.height() / (fitLines_ * LineSpacing) * 0.999);
    // Example: 60 lines on a page 813.5 pt high cap the size at 813.5/72·0.999, about 11.29 pt.
    return size;
}

bool SystemPrinter::printLine(const QString& text) {
    if (!doc_ && !startDocument()) return false;
    if (doc_->failAtLine > 0 && doc_->lines + 1 >= doc_->failAtLine)
        return fail(QStringLiteral("Errore di stampa su %1").arg(documents_.back().printer));
    const double size = drawnSize();
    const double height = size * LineSpacing;
    // pageHasLines lets the first line of a page print even when it is taller than the page, so an
    // oversized font cannot keep opening new pages.
    if (doc_->pageHasLines &&
        doc_->top + height > doc_->layout.paintRect(QPageLayout::Point).height()) {
        if (!startPage()) return false;
    }
    if (doc_->painter) {
        // Font and ascent are rebuilt only when name, size or bold differ from the last line
        // drawn; the empty starting name forces a build on the first line.
        if (doc_->fontName != fontName_ || doc_->fontSize != size || doc_->font.bold() != bold_) {
            doc_->fontName = fontName_;
            doc_->fontSize = size;
            doc_->font = printFont(fontName_, size);
            doc_->font.setBold(bold_);
            doc_->painter->setFont(doc_->font);
            // Measured against the QPrinter, so the ascent is in device units like the drawText
            // position.
            doc_->ascent = QFontMetricsF(doc_->font, doc_->qprinter.get()).ascent();
        }
        const double toDevice = doc_->qprinter->resolution() / 72.0;
        doc_->painter->drawText(QPointF(0, doc_->top * toDevice + doc_->ascent), text);
    }
    // Test printers reach this line without drawing, so their transcript shows the same page
    // breaks as a real printout.
    documents_.back().pages.back().lines.push_back({text, fontName_, size, bold_});
    doc_->top += height;
    doc_->pageHasLines = true;
    ++doc_->lines;
    return true;
}

bool SystemPrinter::newPage() {
    // On a closed document this opens one and breaks at once, leaving the first page empty.
    if (!doc_ && !startDocument()) return false;
    return startPage();
}

void SystemPrinter::fitColumns(int columns, int lines) {
    // Negative counts become 0, which means no limit.
    fitColumns_ = std::max(0, columns);
    fitLines_ = std::max(0, lines);
}

void SystemPrinter::abortDoc() {
    if (!doc_) return;
    // doc_ is cleared first, so documentOpen() is false whatever happens below.
    std::unique_ptr<Document> doc = std::move(doc_);
    fitColumns_ = fitLines_ = 0;
    PrintedDocument& printed = documents_.back();
    printed.aborted = true;
    // A system printer's spooled job is cancelled; the PDF file is removed below.
    if (doc->qprinter && printed.file.empty()) doc->qprinter->abort();
    if (doc->painter && doc->painter->isActive()) doc->painter->end();
    doc.reset();
    // The file is removed only after the painter has ended and the QPrinter is destroyed.
    if (!printed.file.empty()) {
        std::error_code ec;
        fs::remove(printed.file, ec);
    }
}

bool SystemPrinter::endDoc() {
    if (!doc_) return true;
    // Even when painter->end() fails, the document is closed and marked ended; only lastError_
    // reports the failure.
    std::unique_ptr<Document> doc = std::move(doc_);
    fitColumns_ = fitLines_ = 0;
    documents_.back().ended = true;
    if (doc->painter && !doc->painter->end())
        return fail(QStringLiteral("La stampa su %1 non e' stata completata")
                        .arg(documents_.back().printer));
    return true;
}

std::unique_ptr<QPrinter> SystemPrinter::makeQPrinter() {
    const Slot* slot = currentSlot();
    std::unique_ptr<QPrinter> qprinter;
    // Any slot that is not a system printer, and having no slot at all, gives a PDF QPrinter
    // writing to a new file in the PDF folder.
    if (slot && slot->kind == Slot::Kind::System) {
        qprinter = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(slot->name),
                                              QPrinter::HighResolution);
    } else {
        qprinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        qprinter->setOutputFormat(QPrinter::PdfFormat);
        qprinter->setOutputFileName(QString::fromStdString(newPdfFile().string()));
    }
    qprinter->setPageLayout(pageLayout());
    return qprinter;
}

void SystemPrinter::setPdfFolder(const fs::path& folder) {
    pdfFolder_ = folder;
}

fs::path SystemPrinter::pdfFolder() const {
    return pdfFolder_.empty() ? fs::path(QDir::tempPath().toStdString()) : pdfFolder_;
}

void SystemPrinter::clearDocuments() {
    // Closes the open document before its transcript entry goes; any error endDoc sets is cleared
    // with the rest.
    endDoc();
    documents_.clear();
    lastError_.clear();
}

void SystemPrinter::useTestPrinters(const std::vector<TestPrinter>& printers, bool withPdf) {
    // An open document ends before the slots it was using are replaced.
    endDoc();
    slots_.clear();
    for (const TestPrinter& p : printers) {
        Slot slot;
        slot.kind = Slot::Kind::Test;
        slot.name = p.name;
        // An unknown paper code becomes A4.
        slot.size = pageSizeOf(p.paper).value_or(QPageSize(QPageSize::A4));
        slot.orientation = p.orientation;
        slot.selectable = p.selectable;
        slot.paperReadable = p.paperReadable;
        slot.failAtLine = p.failAtLine;
        slots_.push_back(slot);
    }
    if (withPdf) {
        Slot pdf;
        pdf.kind = Slot::Kind::Pdf;
        pdf.name = PdfPrinterName;
        slots_.push_back(pdf);
    }
    // The first test printer becomes current, or the PDF slot when the list is empty; -1 when
    // there is no slot.
    current_ = slots_.empty() ? -1 : 0;
    fontName_ = QStringLiteral("Courier New");
    fontSize_ = 10;
    bold_ = false;
    // The transcript starts empty here, while useSystemPrinters keeps it.
    documents_.clear();
    lastError_.clear();
}

void SystemPrinter::useSystemPrinters() {
    endDoc();
    slots_.clear();
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    current_ = -1;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        Slot slot;
        slot.kind = Slot::Kind::System;
        slot.name = info.printerName();
        const QPageSize size = info.defaultPageSize();
        slot.size = size.isValid() ? size : QPageSize(QPageSize::A4);
        // count() before push_back is the index this slot is about to get; the first printer with
        // the default name wins.
        if (current_ < 0 && slot.name == defaultName) current_ = count();
        slots_.push_back(slot);
    }
    Slot pdf;
    pdf.kind = Slot::Kind::Pdf;
    pdf.name = PdfPrinterName;
    slots_.push_back(pdf);
    // Without the default among them, the PDF slot, last in the list, becomes current.
    if (current_ < 0) current_ = count() - 1;
    fontName_ = QStringLiteral("Courier New");
    fontSize_ = 10;
    bold_ = false;
    lastError_.clear();
}

SystemPrinter& printer() {
    // Built on first use, when its constructor lists the system printers.
    static SystemPrinter instance;
    return instance;
}

TestPrinters::TestPrinters(const std::vector<TestPrinter>& printers, bool withPdf) {
    printer().useTestPrinters(printers, withPdf);
}

TestPrinters::~TestPrinters() {
    // Restores the machine's printers, then drops the transcript and error left by the test.
    printer().useSystemPrinters();
    printer().clearDocuments();
}

void drawTextPages(QPrinter& qprinter, const std::vector<QStringList>& pages,
                   const QString& fontName, double fontSize) {
    QPainter painter;
    // A QPrinter that cannot start drawing makes the function return without output.
    if (!painter.begin(&qprinter)) return;
    const QFont font = printFont(fontName, fontSize);
    const double height = fontSize * LineSpacing;
    // Each QStringList becomes exactly one page; lines are not checked against the page height and
    // no fit limits apply.
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) qprinter.newPage();
        double top = 0;
        for (const QString& line : pages[p]) {
            drawLine(painter, qprinter, font, top, line);
            top += height;
        }
    }
    painter.end();
}

}  // namespace platform
