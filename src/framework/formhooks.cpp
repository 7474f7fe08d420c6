/*
 * Runs the life-cycle steps of a procedure window against the program's shared state: CaricaForm
 * at load checks access and reads the window's settings file, AttivaForm at activation fills the
 * status panels, enables commands, reads the grid layout and the settings again, DisattivaForm
 * drops a pending new row, and RilasciaForm at unload turns the commands off and writes the
 * settings and grid files. Print settings live in the shared variables of corvaneM for one window
 * at a time, printOwner, and takePrint hands them over, saving the previous owner's values into
 * its own copy. A settings file missing or too short is rewritten from the window as it stands.
 */
#include "framework/formhooks.h"

#include <QDebug>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableView>
#include <algorithm>
#include <optional>
#include <system_error>

#include "data/database.h"
#include "data/regional.h"
#include "data/wholenumber.h"
#include "framework/corvanem.h"
#include "framework/enabling.h"
#include "framework/formarchivio.h"
#include "framework/paths.h"
#include "framework/recordcommands.h"
#include "framework/texts.h"
#include "platform/messages.h"
#include "platform/printer.h"
#include "platform/runtimeerrors.h"
#include "platform/settingsfile.h"

namespace fs = std::filesystem;

namespace framework {

namespace {

// The fields in the order SalvaImpostazioni writes them: state code, height, width, printer, font,
// font size, layout.
constexpr int SettingsFields = 7;
// Columns past this many are neither saved nor read.
constexpr int MaxGridColumns = 100;

// The window whose print settings are in the shared variables.
QPointer<FormArchivio> printOwner;

// The print part of the shared variables; the window in printOwner reads and writes its print
// settings here, every other window in its own printSettings().
ProcedurePrint& sharedPrint() {
    return corvaneM();
}

// Makes the shared print variables this window's: the window that held them
// keeps a copy of its own.
void takePrint(FormArchivio& form) {
    // Being a QPointer, printOwner is null once its window is destroyed, so no copy goes to a
    // window that is gone; handing them to the same window again copies nothing.
    if (printOwner && printOwner != &form) printOwner->printSettings() = sharedPrint();
    printOwner = &form;
}

// The owner's current values are the shared ones; any other window's are its saved copy.
ProcedurePrint printOf(FormArchivio& form) {
    return printOwner == &form ? sharedPrint() : form.printSettings();
}

// Load and activation start from the general print settings.
void resetPrint() {
    sharedPrint() = ProcedurePrint{};
}

QString descrizioneErrore(platform::ReadStatus status) {
    return platform::runtimeDescription(static_cast<int>(status));
}

// The seven fields of a settings file; nullopt when the file (or its folder)
// is missing or ends before the seventh field. Any other failure ends the
// program after the critical message.
std::optional<QStringList> readSettings(const fs::path& file) {
    platform::FieldReader reader(file);
    switch (reader.status()) {
        case platform::ReadStatus::Ok:
            break;
        case platform::ReadStatus::FileMissing:
        case platform::ReadStatus::PathMissing:
            return std::nullopt;
        default:
            fatalError(static_cast<int>(reader.status()), descrizioneErrore(reader.status()));
    }
    // Fewer than seven fields ends in PastEnd, the short-file case, which the callers treat like a
    // missing file.
    std::optional<QStringList> fields = reader.next(SettingsFields);
    if (!fields) {
        if (reader.status() != platform::ReadStatus::PastEnd)
            fatalError(static_cast<int>(reader.status()), descrizioneErrore(reader.status()));
        return std::nullopt;
    }
    return fields;
}

// Anything not a whole number in 0..2 counts as normal: "2" gives 2 (maximised), "3" or "x" gives
// 0.
int stateCode(const QString& field) {
    const std::optional<int> code = data::wholeNumber<int>(field);
    return code && *code >= 0 && *code <= 2 ? *code : 0;
}

// Fail closed: a settings database that cannot be read denies.
bool denied(const QString& procedure, const QString& user) {
    // Any row for the pair denies: access is listed as a denial, not a permission, so a user with
    // no row may open the procedure.
    try {
        data::Database db(settingsDatabase());
        data::Statement st =
            db.prepare(QStringLiteral("SELECT 1 FROM Accessi WHERE Procedura = ? AND Nome = ? "
                                      "LIMIT 1"),
                       false);
        st.bind(1, procedure).bind(2, user);
        return st.step();
    } catch (const data::DbError& e) {
        qWarning() << "access check not possible, procedure denied:" << e.description();
        return true;
    }
}

// The first layout the settings database lists for the procedure, in rowid order; empty when there
// is none, when its name is null, or when the database cannot be read.
QString defaultLayout(const QString& procedure) {
    try {
        data::Database db(settingsDatabase());
        data::Statement st = db.prepare(
            QStringLiteral("SELECT Nome FROM Stampe WHERE Procedura = ? ORDER BY rowid LIMIT 1"),
            false);
        st.bind(1, procedure);
        if (st.step() && !st.isNull(0)) return st.columnText(0);
    } catch (const data::DbError& e) {
        qWarning() << "no default print layout:" << e.description();
    }
    return {};
}

// Pages from TPag on are left as they are; with no pages nothing happens.
void showFirstPage(FormArchivio& form) {
    if (form.Pagina.isEmpty()) return;
    form.Pagina[0]->show();
    for (qsizetype i = 1; i < form.Pagina.size() && i < form.TPag; ++i) form.Pagina[i]->hide();
}

// Key group 2, keys 1 to 4, and the menu items mnuTasto1 to mnuTasto4: hidden and disabled
// together.
void hidePersonalKeys() {
    CommandSurface& s = commandSurface();
    for (int i = 1; i <= 4; ++i) {
        s.setKeyVisible(2, i, false);
        s.setKeyEnabled(2, i, false);
    }
    for (int i = 1; i <= 4; ++i) {
        const QString item = QStringLiteral("mnuTasto%1").arg(i);
        s.setMenuEnabled(item, false);
        s.setMenuVisible(item, false);
    }
}

// create_directories reports no error when the folder already exists, so only a real failure
// returns false.
bool ensureFolder(const fs::path& file) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    return !ec;
}

// Accepts the spellings -1, True, #TRUE#, 1 and 0, False, #FALSE#; SalvaGriglia writes -1 and 0.
// Any other text is damage to LeggiGriglia.
std::optional<bool> visibleValue(const QString& text) {
    const QString t = text.trimmed();
    if (t == QLatin1String("-1") || t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("#TRUE#"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("0") || t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("#FALSE#"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

// A column width in twips; "nan", "inf" and widths out of range are damage.
std::optional<int> widthValue(const QString& text) {
    bool ok = false;
    const double w = text.trimmed().toDouble(&ok);
    const std::optional<int> width = ok ? data::wholeNumber<int>(w) : std::nullopt;
    if (!width || *width < 0 || *width > 10'000'000) return std::nullopt;
    return width;
}

// A grid without a model has no columns, so nothing is saved or read for it.
int gridColumns(const QTableView* grid) {
    const int columns = grid->model() ? grid->model()->columnCount() : 0;
    return std::min(columns, MaxGridColumns);
}

}  // namespace

// "<procedure>.set" in the settings folder, e.g. Dipendenti.set.
fs::path settingsFile(const QString& procedure) {
    return settingsFolder() / (procedure + QStringLiteral(".set")).toStdString();
}

// "<procedure>G.set", beside the settings file.
fs::path gridFile(const QString& procedure) {
    return settingsFolder() / (procedure + QStringLiteral("G.set")).toStdString();
}

QString currentPrinterName() {
    return platform::printer().currentName();
}

// Each non-empty field is the procedure's own choice and clears its Def flag; an empty one takes
// the general default, then the current printer, "Courier New" or "7", and sets the Def flag, so
// SalvaImpostazioni writes it back empty and a later change of the default still reaches the
// procedure.
void derivePrint(const QString& stampante, const QString& font, const QString& dimensione) {
    auto& m = corvaneM();
    if (!stampante.isEmpty()) {
        m.StampanteProc = stampante;
        m.DefStampante = false;
    } else {
        m.StampanteProc = m.StampanteDef.isEmpty() ? currentPrinterName() : m.StampanteDef;
        m.DefStampante = true;
    }
    if (!font.isEmpty()) {
        m.FontProc = font;
        m.DefFont = false;
    } else {
        m.FontProc = m.FontDef.isEmpty() ? QStringLiteral("Courier New") : m.FontDef;
        m.DefFont = true;
    }
    if (!dimensione.isEmpty()) {
        m.DimFontProc = dimensione;
        m.DefDim = false;
    } else {
        m.DimFontProc = m.DimFontDef.isEmpty() ? QStringLiteral("7") : m.DimFontDef;
        m.DefDim = true;
    }
}

void AltriComandi() {}

// A denied window still goes on to read its settings; only the flag records the denial.
void CaricaForm(FormArchivio& form) {
    auto& m = corvaneM();
    m.AccessoNegato = false;
    form.setAccessDenied(false);
    if (m.ControlloAccessi == QLatin1String("1") && denied(form.procedureWord(), m.UtenteRete)) {
        platform::tell(m.TitoloMsg, texts::UtenteNonAbilitato, platform::Icon::Exclamation);
        m.AccessoNegato = true;
        form.setAccessDenied(true);
    }
    showFirstPage(form);
    // The previous owner's values are saved into its copy before resetPrint clears the shared
    // ones.
    takePrint(form);
    resetPrint();
    const std::optional<QStringList> fields = readSettings(settingsFile(form.procedureWord()));
    if (!fields) {
        // First opening (or a short file): written afresh from the window as
        // it stands, nothing applied.
        SalvaImpostazioni(form);
        return;
    }
    const QStringList& f = *fields;
    m.AltezzaForm = f[1];
    m.LarghezzaForm = f[2];
    derivePrint(f[3], f[4], f[5]);
    // Height and width are only stored in the shared variables here; the window state code is
    // applied to the window.
    form.setWindowStateCode(stateCode(f[0]));
    m.LayoutProc = f[6];
    form.printSettings() = sharedPrint();
}

void AttivaForm(FormArchivio& form) {
    auto& m = corvaneM();
    CommandSurface& s = commandSurface();

    // Every call from here to ContaRecord refreshes what the main window shows for this form; the
    // command enabling that follows depends on its current page and record count.
    form.setFocus();
    s.setWaitCursor(false);
    s.setPanelText(4, texts::Data + data::formatShortDate(m.DataElab));
    s.setPanelText(5, m.NomeDitta);
    s.setPanelText(1, form.procedureWord());
    m.TestoStato = pageText(form.Pag, form.TPag);
    s.setPanelText(2, m.TestoStato);

    ContaRecord(form);

    AbPagine(form);
    AbEdit(form);
    AbNavigazione(form);
    AbCollegamenti(form);
    AltriComandi();

    s.setMenuEnabled(QStringLiteral("mnuChi"), true);
    s.setKeyEnabled(1, key::Finestra, true);
    s.setKeyEnabled(1, key::Stanzio, true);
    s.setMenuEnabled(QStringLiteral("mnuOrdini"), true);
    s.setKeyEnabled(1, key::Ordin, true);

    // Widths 0 and all visible before reading: a column the file does not give keeps that, and a
    // width of 0 later makes SalvaGriglia fall back to the header's default width.
    if (form.Grig) {
        m.LargColonne.fill(0);
        m.VisColonne.fill(true);
        LeggiGriglia(form);
    }

    // Read again at every activation, so the print settings are derived afresh from the file and
    // this window owns the shared values while it is active.
    takePrint(form);
    resetPrint();
    const fs::path file = settingsFile(form.procedureWord());
    std::optional<QStringList> fields = readSettings(file);
    // A missing or short file is written from the window and read once more.
    if (!fields) {
        SalvaImpostazioni(form);
        fields = readSettings(file);
    }
    if (!fields) {
        // The file cannot be written: go on with the window as it stands.
        fields = QStringList{QString::number(form.windowStateCode()),
                             QString::number(form.heightTwips()),
                             QString::number(form.widthTwips()),
                             {},
                             {},
                             {},
                             {}};
    }
    const QStringList& f = *fields;
    m.AltezzaForm = f[1];
    m.LarghezzaForm = f[2];
    derivePrint(f[3], f[4], f[5]);
    // No layout of its own: the procedure's first one from the settings database.
    m.LayoutProc = f[6].isEmpty() ? defaultLayout(form.procedureWord()) : f[6];
    form.printSettings() = sharedPrint();

    // A working recordset not yet refreshed is null and skips this check.
    if (data::Recordset* rs = form.workingRecordset(); rs && rs->recordCount() == 0)
        ArchivioVuoto(form);
}

// Returns whether a pending new row was cancelled, the value Form_Deactivate passes to
// afterDeactivation.
bool DisattivaForm(FormArchivio& form) {
    data::Recordset* rs = form.workingRecordset();
    const bool newRecord = rs && rs->editMode() == data::EditMode::AddPending;
    if (newRecord) {
        data::DataControl* control = form.workingControl();
        underPolicy(form, [&] { control->cancelUpdate(); });
    }
    hidePersonalKeys();
    // The owner's copy is brought up to date, so that whichever window takes the shared values
    // next leaves this one its current settings.
    if (printOwner == &form) form.printSettings() = sharedPrint();
    return newRecord;
}

// Only the active form clears the panels and commands; any form writes its settings and grid
// files.
void RilasciaForm(FormArchivio& form) {
    auto& m = corvaneM();
    const bool active = m.FormAttiva == &form;
    if (active) {
        CommandSurface& s = commandSurface();
        for (int panel = 1; panel <= 3; ++panel) s.setPanelText(panel, {});
        DisEdit(form);
        DisNavigazione();
        DisCollegamenti();
        DisPagine();
        AltriComandi();
        s.setMenuEnabled(QStringLiteral("mnuChi"), false);
        s.setKeyEnabled(1, key::Finestra, false);
        s.setMenuEnabled(QStringLiteral("mnuOrdini"), false);
        s.setKeyEnabled(1, key::Ordin, false);
        s.setKeyEnabled(1, key::Stanzio, false);
        hidePersonalKeys();
    }
    // Written while this form still owns the shared print values, since printOf reads them from
    // there; the owner is cleared only afterwards.
    SalvaImpostazioni(form);
    if (form.Grig) SalvaGriglia(form);
    if (printOwner == &form) {
        form.printSettings() = sharedPrint();
        printOwner = nullptr;
    }
    if (active) {
        m.ProcCorrente.clear();
        m.FormAttiva = nullptr;
    }
}

// No procedure word: nothing written, false.
bool SalvaImpostazioni(FormArchivio& form) {
    if (form.procedureWord().isEmpty()) return false;
    auto& m = corvaneM();
    const QString state = QString::number(form.windowStateCode());
    const QSize kept = form.keptSize();
    m.AltezzaForm = QString::number(kept.height());
    m.LarghezzaForm = QString::number(kept.width());
    // A setting left at its default is written empty, as derivePrint expects on the next read.
    const ProcedurePrint p = printOf(form);
    const QStringList fields{state,
                             m.AltezzaForm,
                             m.LarghezzaForm,
                             p.DefStampante ? QString() : p.StampanteProc,
                             p.DefFont ? QString() : p.FontProc,
                             p.DefDim ? QString() : p.DimFontProc,
                             p.LayoutProc};
    const fs::path file = settingsFile(form.procedureWord());
    // Written whole or not at all, so a failed write leaves the previous file.
    if (!ensureFolder(file) || !platform::writeFileAtomically(file, platform::plainLine(fields))) {
        qWarning() << "settings file not written:" << QString::fromStdString(file.string());
        return false;
    }
    return true;
}

// The active form's settings; false when there is no active procedure.
bool SalvaImpostazioni() {
    auto& m = corvaneM();
    if (m.ProcCorrente.isEmpty() || !m.FormAttiva) return false;
    return SalvaImpostazioni(*m.FormAttiva);
}

// Two lines per column: " width \r\n", width in twips, then "-1\r\n" shown or "0\r\n" hidden.
// Example: a shown column 120 pixels wide at 96 dpi gives " 1800 \r\n-1\r\n".
bool SalvaGriglia(FormArchivio& form) {
    if (form.procedureWord().isEmpty() || !form.DBGriglia) return false;
    const auto& m = corvaneM();
    QTableView* grid = form.DBGriglia;
    const int dpi = grid->logicalDpiX();
    QByteArray text;
    const int columns = gridColumns(grid);
    for (int i = 0; i < columns; ++i) {
        const bool hidden = grid->isColumnHidden(i);
        int width = pixelsToTwips(grid->columnWidth(i), dpi);
        if (hidden) {
            // A hidden column shows no width: its own is the one it gets back
            // when shown (read without the grid seeing it), else the one
            // last read, else the default.
            QHeaderView* header = grid->horizontalHeader();
            {
                // Keeps the header's signals quiet, so that showing and hiding the section to
                // measure it reaches no connected view.
                const QSignalBlocker quiet(header);
                header->setSectionHidden(i, false);
                width = pixelsToTwips(header->sectionSize(i), dpi);
                header->setSectionHidden(i, true);
            }
            if (width <= 0)
                width = m.LargColonne[static_cast<size_t>(i)] > 0
                            ? m.LargColonne[static_cast<size_t>(i)]
                            : pixelsToTwips(header->defaultSectionSize(), dpi);
        }
        text += ' ' + QByteArray::number(width) + " \r\n";
        text += hidden ? "0\r\n" : "-1\r\n";
    }
    const fs::path file = gridFile(form.procedureWord());
    return ensureFolder(file) && platform::writeFileAtomically(file, text);
}

bool SalvaGriglia() {
    auto& m = corvaneM();
    if (m.ProcCorrente.isEmpty() || !m.FormAttiva) return false;
    return SalvaGriglia(*m.FormAttiva);
}

void LeggiGriglia(FormArchivio& form) {
    if (!form.DBGriglia) return;
    auto& m = corvaneM();
    QTableView* grid = form.DBGriglia;
    const fs::path file = gridFile(form.procedureWord());
    // At most one rewrite and one read after it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        platform::FieldReader reader(file);
        if (reader.status() == platform::ReadStatus::FileMissing ||
            reader.status() == platform::ReadStatus::PathMissing) {
            // Missing file: written from the grid as it stands, then read in the second pass; if
            // the write fails, the grid keeps its layout.
            if (attempt == 0 && SalvaGriglia(form)) continue;
            return;
        }
        if (reader.status() != platform::ReadStatus::Ok)
            fatalError(static_cast<int>(reader.status()), descrizioneErrore(reader.status()));

        const int columns = gridColumns(grid);
        const int dpi = grid->logicalDpiX();
        bool complete = true;
        // A width of 0 leaves the column's width as it is and only sets its visibility.
        for (int i = 0; i < columns; ++i) {
            const std::optional<QString> w = reader.next();
            const std::optional<QString> v = reader.next();
            const std::optional<int> width = w ? widthValue(*w) : std::nullopt;
            const std::optional<bool> visible = v ? visibleValue(*v) : std::nullopt;
            if (!width || !visible) {
                complete = false;
                break;
            }
            m.LargColonne[static_cast<size_t>(i)] = *width;
            m.VisColonne[static_cast<size_t>(i)] = *visible;
            if (*width > 0) grid->setColumnWidth(i, twipsToPixels(*width, dpi));
            grid->setColumnHidden(i, !*visible);
        }
        if (!complete) {
            // Written for fewer columns than the grid has now, or damaged:
            // rewritten from the grid as it stands (the columns read so far
            // keep their saved layout) and read once more.
            if (attempt == 0 && SalvaGriglia(form)) continue;
            return;
        }
        // Written for more columns than the grid has now: the values left
        // over belong to columns that are gone; rewrite, so the file matches
        // the grid.
        if (!reader.atEnd()) SalvaGriglia(form);
        return;
    }
}

}  // namespace framework
