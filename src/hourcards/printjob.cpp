/*
 * Wraps the shared system printer in a job with two flags: open_ while a document is in progress,
 * and failed_ once any step has failed, after which every step gives false. open selects the
 * printer, turns and fits it, then calls ImpostaStampa. newPage, printLine and print follow, and
 * end closes the document. Every failure, and the destructor, goes through abort, which drops an
 * open document and restores the saved orientation.
 */
#include "hourcards/printjob.h"

#include "framework/corvanem.h"
#include "framework/printsetup.h"
#include "framework/recordcommands.h"
#include "hourcards/linecomposer.h"
#include "platform/messages.h"
#include "platform/printer.h"
#include "platform/runtimeerrors.h"

namespace hourcards {

DirectPrintJob::DirectPrintJob() = default;

DirectPrintJob::DirectPrintJob(Options options) : options_(options) {}

DirectPrintJob::~DirectPrintJob() {
    abort();
}

bool DirectPrintJob::open() {
    // A second open changes nothing and only reports whether the job has not failed.
    if (failed_ || open_) return !failed_;
    platform::SystemPrinter& p = platform::printer();
    if (options_.orientation) {
        // The printer the printout goes to, turned before its first page.
        framework::SelezStampante();
        savedOrientation_ = p.orientation();
        p.setOrientation(*options_.orientation);
    }
    // The first line of the job already fits the paper.
    p.fitColumns(options_.fitColumns, options_.fitLines);
    if (!framework::ImpostaStampa()) {
        failed_ = true;
        // Clears what may be left behind, an open document and the fit; abort then restores the
        // orientation.
        if (p.documentOpen()) p.abortDoc();
        p.fitColumns(0, 0);
        abort();
        return false;
    }
    open_ = true;
    return true;
}

void DirectPrintJob::fit(int columns, int lines) {
    options_.fitColumns = columns;
    options_.fitLines = lines;
    if (open_) platform::printer().fitColumns(columns, lines);
}

bool DirectPrintJob::newPage() {
    if (failed_ || !open_) return false;
    if (!framework::FontStampa()) {
        failed_ = true;
        abort();
        return false;
    }
    return true;
}

bool DirectPrintJob::printerFailed() {
    // The printer's reason is read before abort. When it is empty, the runtime description of
    // PrinterError is shown instead.
    const QString reason = platform::printer().lastError();
    failed_ = true;
    abort();
    platform::tell(framework::corvaneM().TitoloMsg,
                   framework::errorText(platform::rterr::PrinterError,
                                        reason.isEmpty() ? platform::runtimeDescription(
                                                               platform::rterr::PrinterError)
                                                         : reason),
                   platform::Icon::Exclamation);
    return false;
}

bool DirectPrintJob::printLine(const QString& text) {
    if (failed_ || !open_) return false;
    if (!platform::printer().printLine(text)) return printerFailed();
    return true;
}

bool DirectPrintJob::print(LineComposer& lines) {
    // Lines after a failing one are taken from the composer but never printed.
    for (const QString& line : lines.takeLines())
        if (!printLine(line)) return false;
    return !failed_;
}

bool DirectPrintJob::end() {
    if (failed_ || !open_) return false;
    // open_ is cleared before endDoc, so a failed end does not abort the document again. After a
    // successful end, abort only restores the orientation.
    open_ = false;
    const bool ended = platform::printer().endDoc();
    if (!ended) return printerFailed();
    abort();  // restores the orientation
    return true;
}

void DirectPrintJob::abort() {
    platform::SystemPrinter& p = platform::printer();
    if (open_) {
        open_ = false;
        p.abortDoc();
    }
    if (savedOrientation_) {
        p.setOrientation(*savedOrientation_);
        savedOrientation_.reset();
    }
}

}  // namespace hourcards
