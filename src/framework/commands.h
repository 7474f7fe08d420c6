#pragma once

// The record commands of the main window (menu items and Toolbar1 keys), as
// they act on the active form: the form's method and the enabling of the
// commands around it. The main window routes its items here; window tests
// call them to drive a form as a user does.

namespace framework {

// Inserisci (mnuIns, key 1): hourglass, form enabled, navigation and record
// commands off, initial sort and link off, Aggiorna and Annulla on, CodI 0,
// the form's Inserisci.
void insertCommand();
// Aggiorna (mnuAggio, key 3): the form's Aggiorna; then, unless InsC is on or
// ErrOp is 1, the record, navigation and page commands and the initial sort
// on again.
void saveCommand();
// Cancella (mnuCanc, key 4): the form's Cancella.
void deleteCommand();
// Annulla (mnuAnn, key 6): the form's StopOp; record, navigation and page
// commands and the initial sort on again; CodI 0, InsC off.
void cancelCommand();
// Eliminazione totale (mnuElitot): the form's Azzera under the hourglass,
// then the record count in status panel 3.
void deleteAllCommand();
// Chiudi finestra attiva (mnuChi, key 30): a pending new record of Data1(0)
// (and of Data1(1) when Arc is 1) dropped without a question, then the window
// closes.
void closeWindowCommand();

}  // namespace framework
