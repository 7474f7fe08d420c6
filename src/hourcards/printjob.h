#pragma once

// The print job of a direct printout (the attendance sheets, the printed hour
// card): opened by ImpostaStampa only when there is something to print, each
// later page begun by FontStampa, lines printed through the column rule, and
// abandoned on every exit that does not end the document, so that no job is
// left open and a failed printout is never reported as printed.

#include <QString>
#include <QStringList>
#include <optional>

namespace hourcards {

class LineComposer;

class DirectPrintJob {
public:
    struct Options {
        // A line of this many characters fits the printable width (0: the
        // font as set).
        int fitColumns = 0;
        // And this many lines the printable height (0: the font as set).
        int fitLines = 0;
        // The orientation the printout needs (platform::Portrait or
        // Landscape); the printer's own is restored when the job is over.
        std::optional<int> orientation;
    };

    DirectPrintJob();
    explicit DirectPrintJob(Options options);
    // A job still open is abandoned.
    ~DirectPrintJob();
    DirectPrintJob(const DirectPrintJob&) = delete;
    DirectPrintJob& operator=(const DirectPrintJob&) = delete;

    // ImpostaStampa: the procedure's printer and font, and the first line
    // holding a blank. False after its message when nothing can be printed.
    bool open();
    // From now on, lines of that many characters and pages of that many lines
    // fit the paper (0: no limit).
    void fit(int columns, int lines);
    // FontStampa: a new page beginning with a line holding a blank.
    bool newPage();
    // The lines the composer has finished, in order.
    bool print(LineComposer& lines);
    bool printLine(const QString& text);
    // Ends the document. True only when it reached the printer.
    bool end();
    // Abandons the job: nothing of it reaches the printer.
    void abort();

    bool isOpen() const { return open_; }
    // A step failed (its message has been shown); every later step does
    // nothing and gives false.
    bool failed() const { return failed_; }

private:
    bool printerFailed();

    Options options_;
    bool open_ = false;
    bool failed_ = false;
    std::optional<int> savedOrientation_;
};

}  // namespace hourcards
