#pragma once

// Record commands, navigation, paging and record count of the active form,
// with the one database error policy.
//
// The versions without an argument act on FormAttiva (nothing when there is
// none); the others on the form given.

#include <QString>
#include <functional>

#include "data/dberror.h"

namespace framework {

class FormArchivio;

// --- The database error policy ------------------------------------------------

// What became of a statement run under the policy.
enum class PolicyResult {
    Done,    // the statement ran
    GaveUp,  // duplicate key and GesProg gave up (ErrOp = 1): go on after it
    Leave,   // a warning was shown (ErrOp = 1): leave the routine
};

// Runs one statement under the policy:
// - 3022 (duplicate key): the form's GesProg; when it gives up (ErrOp = 1)
//   GaveUp, otherwise the statement runs again (at most 1000 times, then as
//   if GesProg had given up, with its warning);
// - 3426: "Controllare la validita' dei dati inseriti", ErrOp = 1, Leave;
// - 524 (another workstation holds the database): its own description,
//   ErrOp = 1, Leave;
// - anything else: the "Errore #" message with the critical icon, then the
//   end of the program (platform::endProgram).
PolicyResult underPolicy(FormArchivio& form, const std::function<void()>& statement);
// The same without a form (no duplicate-key answer: 3022 is given up at once
// with the duplicate-key warning).
PolicyResult underPolicy(const std::function<void()>& statement);

// The policy's answer to an error already caught (3022 is given up).
PolicyResult reportDbError(const data::DbError& error);

// "Errore # 3051 verificato: <description>", English "Error # 3051<description>".
QString errorText(int number, const QString& description);
// Shows errorText with the critical icon and the application's title, then
// ends the program.
[[noreturn]] void fatalError(int number, const QString& description);

// Most retries of one statement on a duplicate key.
constexpr int MaxRipetizioni = 1000;

// --- Record commands ------------------------------------------------------------

// A new, empty record on Data1(Arc) (pending until Registra).
void NuovoRecord(FormArchivio& form);
void NuovoRecord();
// Controlli, then the bound fields saved into the current or new record; a
// new record becomes the current one; ContaRecord. ErrOp = 1 when nothing was saved.
void Registra(FormArchivio& form);
void Registra();
// "Confermi cancellazione " + DescrRecord; on Yes deletes the current record
// and repositions; the count into status panel 3 whatever the answer.
void CancellaRecord(FormArchivio& form);
void CancellaRecord();
// "Confermi l'eliminazione totale dei dati dell'archivio"; on Yes deletes
// every record of the working recordset in one transaction, then ArchivioVuoto.
void EliminaTutto(FormArchivio& form);
void EliminaTutto();
// Empty archive (unless Nocnt): warning, refresh, only saving (and linking)
// offered, GFzAggio and GFzElitot on, CodI 0, the form's Inserisci.
void ArchivioVuoto(FormArchivio& form);
void ArchivioVuoto();

// --- Navigation --------------------------------------------------------------------
void RecordInizio(FormArchivio& form);
void RecordInizio();
void RecordIndietro(FormArchivio& form);
void RecordIndietro();
void RecordAvanti(FormArchivio& form);
void RecordAvanti();
void RecordFine(FormArchivio& form);
void RecordFine();

// --- Pages and count ----------------------------------------------------------------
// Next / previous page frame and status panel 2. At the last (first) page
// they change nothing.
void PaginaAvanti(FormArchivio& form);
void PaginaAvanti();
void PaginaIndietro(FormArchivio& form);
void PaginaIndietro();
// Record count of Data1(Arc) into Trec and status panel 3; the current record stays.
void ContaRecord(FormArchivio& form);
void ContaRecord();

// "Pagina 2/3" / "Page 2/3" and "Totale records 5" / "Total records 5".
QString pageText(int pag, int tpag);
QString totalText(int count);

}  // namespace framework
