#pragma once

// The life-cycle hooks of the data forms and the per-procedure settings files.
//
// The hooks act on the form they are called for (a window that closes while
// another is active saves its own settings under its own procedure word).
// The form's Form_Load / Form_Activate / Form_Deactivate / Form_Unload call
// them; a form that runs its own version of a step calls them itself.

#include <QString>
#include <QStringList>
#include <filesystem>

namespace framework {

class FormArchivio;

// Load hook: access check (ControlloAccessi "1": a row of Accessi for the
// procedure and UtenteRete denies; a settings database that cannot be read
// denies too), first page shown, the settings file Set/<procedure>.set read
// (window state applied, AltezzaForm / LarghezzaForm, print settings,
// LayoutProc), written afresh when missing or short.
void CaricaForm(FormArchivio& form);

// Activation hook: status panels, ContaRecord, command enabling, close and
// initial-sort commands, grid layout, print settings, default layout from
// Stampe, empty-archive handling.
void AttivaForm(FormArchivio& form);

// Deactivation step: a new record not yet saved is cancelled, the four
// personal keys and their menu items are hidden and disabled, and the
// window's print settings are kept with it. True when a new record was
// cancelled.
bool DisattivaForm(FormArchivio& form);

// Close hook. For the active form: status panels 1-3 emptied, commands
// disabled, personal keys hidden, settings and grid layout saved,
// ProcCorrente emptied. For a window that is not the active one: only its
// own settings and grid layout are saved.
void RilasciaForm(FormArchivio& form);

// Writes Set/<procedure>.set of the form: state, height, width (twips),
// printer, font, size (empty while the procedure follows the general value)
// and layout. Nothing when the procedure word is empty. False when the file
// could not be written.
bool SalvaImpostazioni(FormArchivio& form);
// The same for FormAttiva under ProcCorrente; nothing while ProcCorrente is empty.
bool SalvaImpostazioni();

// Writes Set/<procedure>G.set from the form's DBGriglia: per column (at most
// 100) a width line " <twips> " and a visible line "-1" / "0". Errors are
// passed over (false).
bool SalvaGriglia(FormArchivio& form);
bool SalvaGriglia();

// Reads Set/<procedure>G.set into LargColonne / VisColonne and applies it to
// DBGriglia. A missing, short or unreadable file, or one written for fewer
// or more columns, is rewritten from the grid once (never more).
void LeggiGriglia(FormArchivio& form);

// The hook that runs after every full enable or disable sequence; it does nothing.
void AltriComandi();

// The settings files of a procedure word, in DirAvvio/Set.
std::filesystem::path settingsFile(const QString& procedure);
std::filesystem::path gridFile(const QString& procedure);

// Print settings derivation: the procedure's own value, else the general one,
// else the built-in default (system printer, "Courier New", "7"). Fields 4-6
// of the settings file; sets the shared StampanteProc / FontProc / DimFontProc
// and DefStampante / DefFont / DefDim.
void derivePrint(const QString& stampante, const QString& font, const QString& dimensione);

// Device name of the system's current (default) printer; empty when none.
QString currentPrinterName();

}  // namespace framework
