#pragma once

// The print set-up of the shared module: the procedure's printer made
// current (SelezStampante), the direct printouts' font and lines per page
// (ImpostaStampa, FontStampa, LargRiga), and the print path of every form
// that prints through a report file (StampaReport).

#include <QString>
#include <filesystem>
#include <optional>

namespace platform {
class ReportControl;
}

namespace framework {

class FormArchivio;

// Makes the printer named StampanteProc current (StampantePrec when
// StampanteProc is empty): the installed printers are walked in order and
// every exact match is made current, so the last one wins; with no match
// the current printer stays. StampantePrec is the printer current before.
// The PDF printer writes into DirLavoro.
void SelezStampante();

// Prepares a direct printout: SelezStampante, the procedure's font
// (FontProc, else "Courier New") with a line holding one blank, its size
// (printFontSize) and LargRiga from the paper. False, after the message
// "Nessuna stampante installata" (or the printer's own reason), when
// nothing can be printed; the printout must then stop.
bool ImpostaStampa();

// The next page of a direct printout: a new page, then the font and a line
// holding one blank, and the size, as ImpostaStampa. No printer is chosen
// and LargRiga stays. False, after a message, when the printer fails.
bool FontStampa();

// The font size of a size text: the whole number of points plus one tenth
// ("7" gives 7.1), whatever the regional settings; an empty text or one
// that is not a whole number from 1 to 999 gives 8.1.
double printFontSize(const QString& dimFontProc);

// Lines per page of a direct printout from the printer codes: A4 (9) 80,
// landscape (2) 65; US fanfold (39) 60; German fanfold (40) and any other
// paper 66; 60 when the paper (or the orientation of A4) cannot be read.
int linesPerPage(std::optional<int> paper, std::optional<int> orientation);

// The text of the message of a printout without a printer.
inline const QString NoPrinterInstalled = QStringLiteral("Nessuna stampante installata");

// --- Report printing -------------------------------------------------------------------

// The report file of a layout name: DirDati/Reports/<name>.rpt, or an empty
// path for a name that cannot name a file there.
std::filesystem::path reportPath(const QString& layout);

// What every form's ImpostaRpt does: the report file of LayoutProc, the
// form's data file and the destination from StampaVideo (-1 the window,
// otherwise the printer).
void setUpReport(platform::ReportControl& report, const std::filesystem::path& dataFile);

// Steps 1 to 5 of the print path: LayoutSalvato, the print-layout dialog,
// the form's ImpostaRpt, and LayoutProc back to LayoutSalvato unless the
// choice became the procedure's default (which is then written into the
// procedure's settings file at once). False when the dialog was left
// without "Conferma": nothing is to be printed.
bool preparePrint(FormArchivio& form);

// Steps 6 and 7: SelezStampante, then PrintReport; a failure shows the
// control's error text (exclamation icon, no title of its own). True when
// printed.
bool runPrint(platform::ReportControl& report);

// The whole print path of a printing form's Stampa.
bool StampaReport(FormArchivio& form, platform::ReportControl& report);

}  // namespace framework
