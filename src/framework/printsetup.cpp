/*
 * Sets up the printer and font for direct printouts and drives the report print path of forms, all
 * through the shared state of corvaneM(). StampanteProc and StampantePrec pick the printer,
 * FontProc and DimFontProc give the font, and LargRiga receives the lines per page. LayoutProc,
 * LayoutSalvato, StampaPredefinita and StampaVideo steer report printing. ImpostaStampa chooses
 * the printer and sets the font before a printout, and FontStampa sets the font again after each
 * new page. StampaReport chains the layout dialog, the form's ImpostaRpt and the print.
 */
#include "framework/printsetup.h"

#include "data/wholenumber.h"
#include "framework/corvanem.h"
#include "framework/formarchivio.h"
#include "framework/formhooks.h"
#include "framework/frmsetnomest.h"
#include "platform/messages.h"
#include "platform/printer.h"
#include "platform/report.h"

namespace fs = std::filesystem;

namespace framework {

namespace {

const QString CourierNew = QStringLiteral("Courier New");

// Makes current every installed printer of that name, in order.
void selectByName(platform::SystemPrinter& p, const QString& name) {
    // There is no break, so with two installed printers of the same name the later one ends up
    // current; with no match the current printer is left as it is.
    for (int i = 0; i < p.count(); ++i)
        if (p.deviceName(i) == name) p.select(i);
}

void avviso(const QString& text) {
    platform::tell(corvaneM().TitoloMsg, text, platform::Icon::Exclamation);
}

// Steps 2 and 3 of ImpostaStampa: the font with a line holding one blank,
// then the size. A font that cannot be set, or a blank line that cannot be
// printed, gives way to "Courier New".
bool applicaCarattere() {
    const auto& m = corvaneM();
    platform::SystemPrinter& p = platform::printer();
    // The result of the fallback call is not checked here; the probe line below decides whether
    // the font really works.
    if (!p.setFontName(m.FontProc.isEmpty() ? CourierNew : m.FontProc)) p.setFontName(CourierNew);
    // Printing one blank line tests the font on this printer; a failure tries Courier New once
    // more before giving up with the printer's own error text.
    if (!p.printLine(QStringLiteral(" "))) {
        p.setFontName(CourierNew);
        if (!p.printLine(QStringLiteral(" "))) {
            avviso(p.lastError());
            return false;
        }
    }
    // The size is set only after the probe line has succeeded; for example, DimFontProc "10" gives
    // 10.1.
    p.setFontSize(printFontSize(m.DimFontProc));
    return true;
}

}  // namespace

void SelezStampante() {
    auto& m = corvaneM();
    platform::SystemPrinter& p = platform::printer();
    if (!m.DirLavoro.empty()) p.setPdfFolder(m.DirLavoro);
    // StampantePrec is recorded before anything changes, so a select that fails can bring it back.
    m.StampantePrec = p.currentName();
    if (m.StampanteProc.isEmpty()) {
        selectByName(p, m.StampantePrec);
        return;
    }
    // The loop does not stop at the first match, so the last matching printer wins.
    for (int i = 0; i < p.count(); ++i) {
        if (p.deviceName(i) != m.StampanteProc) continue;
        // A printer that cannot be made current: the one current before comes back.
        if (!p.select(i)) selectByName(p, m.StampantePrec);
    }
}

bool ImpostaStampa() {
    auto& m = corvaneM();
    SelezStampante();
    platform::SystemPrinter& p = platform::printer();
    if (!p.hasCurrent()) {
        avviso(NoPrinterInstalled);
        return false;
    }
    if (!applicaCarattere()) return false;
    // LargRiga is read from the printer chosen above, after the font; an A4 portrait sheet gives
    // 80.
    m.LargRiga = linesPerPage(p.paperSize(), p.orientation());
    return true;
}

bool FontStampa() {
    platform::SystemPrinter& p = platform::printer();
    if (!p.hasCurrent()) {
        avviso(NoPrinterInstalled);
        return false;
    }
    // The page break comes first, so the font and the probe line go onto the new page.
    if (!p.newPage()) {
        avviso(p.lastError());
        return false;
    }
    return applicaCarattere();
}

double printFontSize(const QString& dimFontProc) {
    const QString text = dimFontProc.trimmed();
    // Only up to three ASCII digits pass after trimming. For example, " 9 " gives 9.1, while
    // "1000", "-5" and "1,5" all give 8.1.
    bool digits = !text.isEmpty() && text.size() <= 3;
    for (const QChar c : text) digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const std::optional<int> points = digits ? data::wholeNumber<int>(text) : std::nullopt;
    // "0" parses but falls below 1, so it also gives the default 8.1.
    if (!points || *points < 1) return 8.1;
    return *points + 0.1;
}

int linesPerPage(std::optional<int> paper, std::optional<int> orientation) {
    if (!paper) return 60;
    switch (*paper) {
        case platform::paper::A4:
            // When the orientation of an A4 sheet cannot be read, the count falls back to 60 like
            // an unreadable paper.
            if (!orientation) return 60;
            return *orientation == platform::Landscape ? 65 : 80;
        case platform::paper::FanfoldUS:
            return 60;
        case platform::paper::FanfoldGerman:
        default:
            return 66;
    }
}

fs::path reportPath(const QString& layout) {
    return platform::layoutFile(corvaneM().DirDati / "Reports", layout);
}

void setUpReport(platform::ReportControl& report, const fs::path& dataFile) {
    const auto& m = corvaneM();
    report.ReportFileName = reportPath(m.LayoutProc);
    report.DataFiles[0] = dataFile;
    // Only -1 means the window; 0 and any other value send the report to the printer.
    report.Destination = m.StampaVideo == -1 ? platform::ReportControl::ToWindow
                                             : platform::ReportControl::ToPrinter;
}

bool preparePrint(FormArchivio& form) {
    auto& m = corvaneM();
    // LayoutProc is saved before the dialog, because the dialog may change it.
    m.LayoutSalvato = m.LayoutProc;
    FrmSetNomeSt::showDialog();
    if (m.ErrOp == 1) return false;
    // ImpostaRpt runs with the layout just chosen, so the report uses that layout even when it is
    // not kept as the default.
    form.ImpostaRpt();
    if (m.StampaPredefinita == 0) {
        m.LayoutProc = m.LayoutSalvato;
    } else {
        // The new default is kept at once: the next activation reads it back.
        SalvaImpostazioni(form);
    }
    return true;
}

bool runPrint(platform::ReportControl& report) {
    // The printer is selected again right before PrintReport, and any non-zero return counts as a
    // failure.
    SelezStampante();
    if (report.PrintReport() != 0) {
        platform::tell(QString(), report.LastErrorString, platform::Icon::Exclamation);
        return false;
    }
    return true;
}

bool StampaReport(FormArchivio& form, platform::ReportControl& report) {
    // Because of the short-circuit, runPrint runs only when preparePrint returned true.
    return preparePrint(form) && runPrint(report);
}

}  // namespace framework
