/*
 * Carries out the record commands (new, save, delete, delete all, empty archive), navigation, page
 * turning and record count for a FormArchivio. Each database statement runs through underPolicy,
 * which catches data::DbError. On a duplicate key it calls the form's GesProg and runs the
 * statement again. Other known errors become a warning with ErrOp = 1, and any other error ends
 * the program. The commands share corvaneM(): ErrOp reports a refused check or an error,
 * TestoStato holds the status text and Risposta the last answer. The versions without an argument
 * reach FormAttiva through onActive.
 */
#include "framework/recordcommands.h"

#include "framework/corvanem.h"
#include "framework/enabling.h"
#include "framework/formarchivio.h"
#include "framework/texts.h"
#include "platform/endprogram.h"
#include "platform/messages.h"

namespace framework {

namespace {

using platform::Icon;

template <typename F>
void onActive(F&& f) {
    // With no active form the command does nothing.
    if (FormArchivio* form = corvaneM().FormAttiva) f(*form);
}

void warn(const QString& text) {
    platform::tell(corvaneM().TitoloMsg, text, Icon::Exclamation);
}

void showCount(int count) {
    auto& m = corvaneM();
    m.TestoStato = totalText(count);
    // Panel 3 holds the record count, and TestoStato keeps the same text.
    commandSurface().setPanelText(3, m.TestoStato);
}

enum class Move { First, Previous, Next, Last };

void move(FormArchivio& form, Move which) {
    auto& m = corvaneM();
    // The form's checks come first; when they set ErrOp to 1 the record is not moved.
    form.Controlli();
    if (m.ErrOp == 1) return;
    data::DataControl* control = form.workingControl();
    data::Recordset* rs = form.workingRecordset();
    if (!control || !rs) return;
    // An empty recordset skips the move, but the bof and eof checks below still run.
    if (rs->recordCount() > 0) {
        const PolicyResult r = underPolicy(form, [&] {
            switch (which) {
                case Move::First:
                    control->moveFirst();
                    break;
                case Move::Previous:
                    control->movePrevious();
                    break;
                case Move::Next:
                    control->moveNext();
                    break;
                case Move::Last:
                    control->moveLast();
                    break;
            }
        });
        // On Leave the count is not refreshed either; on GaveUp the routine goes on.
        if (r == PolicyResult::Leave) return;
    }
    // A Previous move that passes the first record leaves bof set. The user is warned, and the
    // recordset is refreshed and placed back on its first record.
    if (which == Move::Previous && rs->bof()) {
        warn(localized(texts::InizioFile, texts::BeginOfFile));
        if (underPolicy(form, [&] {
                control->refresh();
                if (control->recordset()->recordCount() > 0) control->moveFirst();
            }) == PolicyResult::Leave)
            return;
    }
    // The same holds at the other end: a Next move past the last record is warned, refreshed and
    // placed back on the last record.
    if (which == Move::Next && rs->eof()) {
        warn(localized(texts::FineFile, texts::EndOfFile));
        if (underPolicy(form, [&] {
                control->refresh();
                if (control->recordset()->recordCount() > 0) control->moveLast();
            }) == PolicyResult::Leave)
            return;
    }
    ContaRecord(form);
}

// Unsaved changes in the bound fields of the record about to be deleted are
// dropped, so no later move writes them back.
void dropPending(data::DataControl* control, data::Recordset* rs) {
    // editMode covers a pending addNew or edit, and anyDataChanged covers bound controls typed
    // into but not yet written.
    if (rs->editMode() != data::EditMode::None || control->anyDataChanged())
        control->cancelUpdate();
}

}  // namespace

// --- Policy -----------------------------------------------------------------------

QString errorText(int number, const QString& description) {
    // For example, 3051 and "x" give "Errore # 3051 verificato: x"; the English text puts nothing
    // between the number and the description.
    const QString n = QStringLiteral(" ") + QString::number(number);
    if (english()) return QStringLiteral("Error #") + n + description;
    return QStringLiteral("Errore #") + n + QStringLiteral(" verificato: ") + description;
}

void fatalError(int number, const QString& description) {
    platform::tell(QString(), errorText(number, description), Icon::Critical);
    platform::endProgram(1);
}

PolicyResult reportDbError(const data::DbError& error) {
    auto& m = corvaneM();
    // DuplicateKey gives GaveUp because only the form version of underPolicy can retry it; the two
    // warnings give Leave.
    switch (error.number()) {
        case data::err::DuplicateKey:
            warn(texts::PosizioneOccupata);
            m.ErrOp = 1;
            return PolicyResult::GaveUp;
        case data::err::ValueDoesNotFit:
            warn(texts::ValiditaDati);
            m.ErrOp = 1;
            return PolicyResult::Leave;
        case data::err::Locked:
            warn(error.description());
            m.ErrOp = 1;
            return PolicyResult::Leave;
        default:
            // fatalError is [[noreturn]], so this branch needs no return of its own.
            fatalError(error.number(), error.description());
    }
}

PolicyResult underPolicy(FormArchivio& form, const std::function<void()>& statement) {
    auto& m = corvaneM();
    // The attempt count starts at 1. On the 1000th duplicate-key failure reportDbError shows its
    // warning and gives GaveUp, so the statement runs at most MaxRipetizioni times.
    for (int attempt = 1;; ++attempt) {
        try {
            statement();
            return PolicyResult::Done;
        } catch (const data::DbError& error) {
            if (error.number() != data::err::DuplicateKey) return reportDbError(error);
            if (attempt >= MaxRipetizioni) return reportDbError(error);
            // GesProg runs between attempts; the statement runs again unless GesProg sets ErrOp to
            // 1.
            form.GesProg();
            if (m.ErrOp == 1) return PolicyResult::GaveUp;
        }
    }
}

PolicyResult underPolicy(const std::function<void()>& statement) {
    try {
        statement();
        return PolicyResult::Done;
    } catch (const data::DbError& error) {
        return reportDbError(error);
    }
}

// --- Record commands ------------------------------------------------------------------

void NuovoRecord(FormArchivio& form) {
    data::DataControl* control = form.workingControl();
    if (!control) return;
    // The policy result is ignored: a failed addNew simply leaves no pending record.
    underPolicy(form, [&] {
        // With no recordset yet, a refresh comes first so that addNew has one to work on.
        if (!control->recordset()) control->refresh();
        control->recordset()->addNew();
        control->updateControls();
    });
}

void Registra(FormArchivio& form) {
    auto& m = corvaneM();
    form.Controlli();
    if (m.ErrOp == 1) return;
    data::DataControl* control = form.workingControl();
    data::Recordset* rs = form.workingRecordset();
    if (!control || !rs) {
        // With no working control or recordset, ErrOp is set to 1 so the caller sees that nothing
        // was saved.
        m.ErrOp = 1;
        return;
    }
    // The add mode is read before updateRecord, since saving ends it.
    const bool isNew = rs->editMode() == data::EditMode::AddPending;
    if (underPolicy(form, [&] { control->updateRecord(); }) == PolicyResult::Leave) return;
    // A GaveUp from GesProg leaves ErrOp at 1, so the routine returns without a count.
    if (m.ErrOp == 1) return;
    if (isNew) {
        if (underPolicy(form, [&] {
                // The bookmark is set to lastModified so the record just added becomes the current
                // one, and the bound controls then show it.
                rs->setBookmark(rs->lastModified());
                control->updateControls();
            }) == PolicyResult::Leave)
            return;
    }
    ContaRecord(form);
}

void CancellaRecord(FormArchivio& form) {
    auto& m = corvaneM();
    const platform::Answer answer = platform::ask(
        m.TitoloMsg, localized(texts::ConfermiCancellazione, texts::ConfirmCancel) + m.DescrRecord,
        Icon::Question, platform::Buttons::YesNo);
    // Risposta gets the answer as a number string whatever the answer, even when there is no
    // recordset.
    m.Risposta = QString::number(static_cast<int>(answer));
    data::DataControl* control = form.workingControl();
    data::Recordset* rs = form.workingRecordset();
    if (!control || !rs) return;
    if (answer == platform::Answer::Yes) {
        if (underPolicy(form, [&] {
                dropPending(control, rs);
                // Nothing to delete without a current record.
                if (!rs->hasCurrent()) return;
                rs->deleteCurrent();
                // The cursor moves off the deleted row unless it is already at the end.
                if (!rs->eof()) control->moveNext();
            }) == PolicyResult::Leave)
            return;
        // If the last row was deleted, eof is set: a refresh and moveLast show the new last row.
        if (rs->recordCount() > 0) {
            if (rs->eof() && underPolicy(form, [&] {
                                 control->refresh();
                                 control->moveLast();
                             }) == PolicyResult::Leave)
                return;
        } else {
            // With no rows left, a refresh is followed by the empty-archive handling.
            if (underPolicy(form, [&] { control->refresh(); }) == PolicyResult::Leave) return;
            ArchivioVuoto(form);
        }
    }
    // Here showCount updates only the status panel and leaves Trec as it is.
    showCount(form.workingRecordset() ? form.workingRecordset()->recordCount() : 0);
}

void EliminaTutto(FormArchivio& form) {
    auto& m = corvaneM();
    const platform::Answer answer =
        platform::ask(m.TitoloMsg, localized(texts::ConfermiEliminazione, texts::ConfirmEliminate),
                      Icon::Question, platform::Buttons::YesNo);
    m.Risposta = QString::number(static_cast<int>(answer));
    if (answer != platform::Answer::Yes) return;
    data::DataControl* control = form.workingControl();
    data::Recordset* rs = form.workingRecordset();
    if (!control || !rs) return;
    // Every row of the working recordset with one statement, in one
    // transaction: all or none.
    const PolicyResult r = underPolicy(form, [&] {
        dropPending(control, rs);
        // commit is reached only when deleteAll returns without throwing.
        data::Transaction transaction(rs->database());
        rs->deleteAll();
        transaction.commit();
    });
    // After a failure the rows are all still there: show them again.
    const PolicyResult shown = underPolicy(form, [&] { control->refresh(); });
    // On any failure the remaining rows are counted; only a full success leads to ArchivioVuoto.
    if (r != PolicyResult::Done || shown != PolicyResult::Done) {
        ContaRecord(form);
        return;
    }
    ArchivioVuoto(form);
}

void ArchivioVuoto(FormArchivio& form) {
    // A form with Nocnt set gets none of this: no warning, no refresh and no change to the
    // commands.
    if (form.Nocnt) return;
    warn(localized(texts::ArchivioVuoto, texts::FileEmpty));
    if (data::DataControl* control = form.workingControl())
        underPolicy(form, [&] { control->refresh(); });
    form.setEnabled(true);
    DisNavigazione();
    DisEdit(form);
    DisPagine();
    CommandSurface& s = commandSurface();
    // Linking stays available only when the form's GFzColl allows it.
    s.setMenuEnabled(QStringLiteral("mnuColl"), form.GFzColl);
    s.setKeyEnabled(1, key::Collega, form.GFzColl);
    // Nothing typed here could be stored: no new row.
    if (!form.addsRows()) return;
    form.GFzAggio = true;
    form.GFzElitot = true;
    s.setMenuEnabled(QStringLiteral("mnuAggio"), form.GFzAggio);
    s.setKeyEnabled(1, key::Aggiorna, form.GFzAggio);
    // CodI is reset to 0 before the form's Inserisci starts a new entry.
    form.CodI = 0;
    form.Inserisci();
}

void NuovoRecord() {
    // Each of these wrappers forwards to its form version on FormAttiva and does nothing when no
    // form is active.
    onActive([](FormArchivio& f) { NuovoRecord(f); });
}
void Registra() {
    onActive([](FormArchivio& f) { Registra(f); });
}
void CancellaRecord() {
    onActive([](FormArchivio& f) { CancellaRecord(f); });
}
void EliminaTutto() {
    onActive([](FormArchivio& f) { EliminaTutto(f); });
}
void ArchivioVuoto() {
    onActive([](FormArchivio& f) { ArchivioVuoto(f); });
}

// --- Navigation ------------------------------------------------------------------------

void RecordInizio(FormArchivio& form) {
    move(form, Move::First);
}
void RecordIndietro(FormArchivio& form) {
    move(form, Move::Previous);
}
void RecordAvanti(FormArchivio& form) {
    move(form, Move::Next);
}
void RecordFine(FormArchivio& form) {
    move(form, Move::Last);
}
void RecordInizio() {
    onActive([](FormArchivio& f) { RecordInizio(f); });
}
void RecordIndietro() {
    onActive([](FormArchivio& f) { RecordIndietro(f); });
}
void RecordAvanti() {
    onActive([](FormArchivio& f) { RecordAvanti(f); });
}
void RecordFine() {
    onActive([](FormArchivio& f) { RecordFine(f); });
}

// --- Pages and count --------------------------------------------------------------------

QString pageText(int pag, int tpag) {
    // For example, pag 2 and tpag 3 give the localized page word followed by "2/3".
    return localized(texts::Pagina, texts::Page) + QString::number(pag) + QLatin1Char('/') +
           QString::number(tpag);
}

QString totalText(int count) {
    return localized(texts::TotaleRecords, texts::TotalRecords) + QString::number(count);
}

namespace {

void turnPage(FormArchivio& form, int step) {
    // Pag counts from 1. For example, at Pag 3 of TPag 3 a step of +1 gives 4, and nothing
    // changes.
    const int next = form.Pag + step;
    if (next < 1 || next > form.TPag) return;
    // Pagina is indexed from 0, and the size check skips a page number that has no frame.
    if (form.Pag - 1 < form.Pagina.size()) form.Pagina[form.Pag - 1]->hide();
    form.Pag = next;
    if (form.Pag - 1 < form.Pagina.size()) form.Pagina[form.Pag - 1]->show();
    auto& m = corvaneM();
    m.TestoStato = pageText(form.Pag, form.TPag);
    // The page text goes to panel 2, while the count stays in panel 3.
    commandSurface().setPanelText(2, m.TestoStato);
}

}  // namespace

void PaginaAvanti(FormArchivio& form) {
    turnPage(form, 1);
}
void PaginaIndietro(FormArchivio& form) {
    turnPage(form, -1);
}
void PaginaAvanti() {
    onActive([](FormArchivio& f) { PaginaAvanti(f); });
}
void PaginaIndietro() {
    onActive([](FormArchivio& f) { PaginaIndietro(f); });
}

void ContaRecord(FormArchivio& form) {
    // Without a recordset the count is 0. On Leave the routine returns early, and Trec and the
    // panel keep their old values.
    int count = 0;
    if (data::Recordset* rs = form.workingRecordset()) {
        // The count is exact without moving, so the current record stays.
        if (underPolicy(form, [&] { count = rs->recordCount(); }) == PolicyResult::Leave) return;
    }
    form.Trec = count;
    showCount(count);
}

void ContaRecord() {
    onActive([](FormArchivio& f) { ContaRecord(f); });
}

}  // namespace framework
