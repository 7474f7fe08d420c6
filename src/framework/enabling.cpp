/*
 * Maps a form's GFz capability flags onto the main window's menu items and Toolbar1 keys, one
 * routine per command group, with Dis routines that switch the group off whatever the form says.
 * The argument-free versions go through onActive and do nothing without FormAttiva, except
 * DisEdit, which still switches the record commands off. The grid key makes a round trip through
 * the surface: its pressed state is written from Attg and then read back to decide whether Griglia
 * shows.
 */
#include "framework/enabling.h"

#include "framework/corvanem.h"
#include "framework/formarchivio.h"

namespace framework {

namespace {

// Every key set in this file is on Toolbar1.
constexpr int T1 = 1;  // Toolbar1

// Sets a menu item and its matching key to the same state.
void both(CommandSurface& s, const char* item, int keyIndex, bool enabled) {
    s.setMenuEnabled(QLatin1String(item), enabled);
    s.setKeyEnabled(T1, keyIndex, enabled);
}

// Nine menu items but eight keys: mnuElitot has no Toolbar1 key here, as in AbEdit.
void disEditCommands() {
    CommandSurface& s = commandSurface();
    for (const char* item : {"mnuIns", "mnuAggio", "mnuCanc", "mnuElitot", "mnuStampa", "mnuRice",
                             "mnuRive", "mnuColl", "mnuAnn"})
        s.setMenuEnabled(QLatin1String(item), false);
    for (int k : {key::Inserisci, key::Aggiorna, key::Cancella, key::Stampa, key::Cerca,
                  key::Rivedi, key::Collega, key::Annulla})
        s.setKeyEnabled(T1, k, false);
}

template <typename F>
void onActive(F&& f) {
    // The QPointer converts to a raw pointer, null when no form is active or it was destroyed.
    if (FormArchivio* form = corvaneM().FormAttiva) f(*form);
}

}  // namespace

void AbEdit(FormArchivio& f) {
    CommandSurface& s = commandSurface();
    s.setMenuEnabled(QStringLiteral("mnuIns"), f.GFzIns);
    s.setMenuEnabled(QStringLiteral("mnuAggio"), f.GFzAggio);
    s.setMenuEnabled(QStringLiteral("mnuCanc"), f.GFzCanc);
    s.setMenuEnabled(QStringLiteral("mnuElitot"), f.GFzElitot);
    s.setMenuEnabled(QStringLiteral("mnuStampa"), f.GFzStampa);
    s.setMenuEnabled(QStringLiteral("mnuRice"), f.GFzRice);
    s.setMenuEnabled(QStringLiteral("mnuRive"), f.GFzRive);
    s.setMenuEnabled(QStringLiteral("mnuColl"), f.GFzColl);
    s.setMenuEnabled(QStringLiteral("mnuAnn"), f.GFzRefr);
    s.setKeyEnabled(T1, key::Inserisci, f.GFzIns);
    s.setKeyEnabled(T1, key::Aggiorna, f.GFzAggio);
    s.setKeyEnabled(T1, key::Cancella, f.GFzCanc);
    s.setKeyEnabled(T1, key::Stampa, f.GFzStampa);
    s.setKeyEnabled(T1, key::Cerca, f.GFzRice);
    s.setKeyEnabled(T1, key::Rivedi, f.GFzRive);
    s.setKeyEnabled(T1, key::Collega, f.GFzColl);
    s.setKeyEnabled(T1, key::Annulla, f.GFzRefr);
}

void AbEdit() {
    onActive([](FormArchivio& f) { AbEdit(f); });
}

void DisEdit(FormArchivio& f) {
    disEditCommands();
    // Griglia is hidden only when Grig is set and the form has one; a null Griglia is skipped.
    if (f.Grig && f.Griglia) f.Griglia->hide();
}

void DisEdit() {
    // Unlike the other argument-free routines, the commands go off even with no active form.
    if (FormArchivio* form = corvaneM().FormAttiva)
        DisEdit(*form);
    else
        disEditCommands();
}

void AbNavigazione(FormArchivio& f) {
    CommandSurface& s = commandSurface();
    s.setMenuEnabled(QStringLiteral("mnuAva"), f.GFzAva);
    s.setMenuEnabled(QStringLiteral("mnuIni"), f.GFzIni);
    s.setMenuEnabled(QStringLiteral("mnuInd"), f.GFzInd);
    s.setMenuEnabled(QStringLiteral("mnuFine"), f.GFzFine);
    s.setKeyEnabled(T1, key::Avanti, f.GFzAva);
    s.setKeyEnabled(T1, key::Inizio, f.GFzIni);
    s.setKeyEnabled(T1, key::Indietro, f.GFzInd);
    s.setKeyEnabled(T1, key::Fine, f.GFzFine);
    s.setKeyEnabled(T1, key::Griglia, f.GFzGrig);
    s.setKeyValue(T1, key::Griglia, f.Attg ? 1 : 0);
    // The pressed state is read back from the surface rather than from Attg, so with the
    // do-nothing surface, which reports 0, Griglia is never shown here.
    if (f.Grig && s.keyValue(T1, key::Griglia) == 1 && f.Griglia) f.Griglia->show();
}

void AbNavigazione() {
    onActive([](FormArchivio& f) { AbNavigazione(f); });
}

void DisNavigazione() {
    CommandSurface& s = commandSurface();
    both(s, "mnuAva", key::Avanti, false);
    both(s, "mnuIni", key::Inizio, false);
    both(s, "mnuInd", key::Indietro, false);
    both(s, "mnuFine", key::Fine, false);
    s.setKeyEnabled(T1, key::Griglia, false);
    // A later AbNavigazione sets the pressed state again from Attg, not from this 0.
    s.setKeyValue(T1, key::Griglia, 0);
}

void AbPagine(FormArchivio& f) {
    CommandSurface& s = commandSurface();
    s.setKeyEnabled(T1, key::PagInd, f.GFzPagi);
    s.setKeyEnabled(T1, key::PagAva, f.GFzPaga);
    s.setMenuEnabled(QStringLiteral("mnuPagi"), f.GFzPagi);
    s.setMenuEnabled(QStringLiteral("mnuPaga"), f.GFzPaga);
}

void AbPagine() {
    onActive([](FormArchivio& f) { AbPagine(f); });
}

void DisPagine() {
    CommandSurface& s = commandSurface();
    s.setKeyEnabled(T1, key::PagInd, false);
    s.setKeyEnabled(T1, key::PagAva, false);
    s.setMenuEnabled(QStringLiteral("mnuPagi"), false);
    s.setMenuEnabled(QStringLiteral("mnuPaga"), false);
}

void AbCollegamenti(FormArchivio& f) {
    CommandSurface& s = commandSurface();
    s.setKeyEnabled(T1, key::Immagine, f.GFzImmag);
    s.setKeyEnabled(T1, key::Suono, f.GFzSuono);
    s.setKeyEnabled(T1, key::Testo, f.GFzTesto);
    s.setKeyEnabled(T1, key::Grafico, f.GFzGraf);
}

void AbCollegamenti() {
    onActive([](FormArchivio& f) { AbCollegamenti(f); });
}

void DisCollegamenti() {
    CommandSurface& s = commandSurface();
    for (int k : {key::Immagine, key::Suono, key::Testo, key::Grafico})
        s.setKeyEnabled(T1, k, false);
}

void AbFunzioni(FormArchivio& f) {
    // Navigation is left out; AbNavigazione has to be called for it separately.
    AbEdit(f);
    AbCollegamenti(f);
    AbPagine(f);
}

void AbFunzioni() {
    onActive([](FormArchivio& f) { AbFunzioni(f); });
}

}  // namespace framework
