/*
 * Runs the main window's record commands on the active form, returning at once when FormAttiva is
 * empty. Insert switches commands off before the form's Inserisci; save and cancel call the form
 * first and then switch commands back on. Wherever steps follow the form's method, the form is
 * held in a QPointer and checked again, so those steps are skipped if the method destroyed it.
 */
#include "framework/commands.h"

#include <QPointer>

#include "framework/corvanem.h"
#include "framework/enabling.h"
#include "framework/formarchivio.h"
#include "framework/recordcommands.h"
#include "framework/waitcursor.h"

namespace framework {

namespace {

FormArchivio* activeForm() {
    return corvaneM().FormAttiva.data();
}

// The initial-sort menu item and its Toolbar1 key always change together.
void initialSort(bool enabled) {
    CommandSurface& s = commandSurface();
    s.setMenuEnabled(QStringLiteral("mnuOrdini"), enabled);
    s.setKeyEnabled(1, key::Ordin, enabled);
}

}  // namespace

void insertCommand() {
    QPointer<FormArchivio> f = activeForm();
    if (!f) return;
    WaitCursor wait;
    CommandSurface& s = commandSurface();
    f->setEnabled(true);
    DisNavigazione();
    DisEdit();
    initialSort(false);
    s.setMenuEnabled(QStringLiteral("mnuAggio"), true);
    s.setMenuEnabled(QStringLiteral("mnuColl"), false);
    s.setMenuEnabled(QStringLiteral("mnuAnn"), true);
    s.setKeyEnabled(1, key::Collega, false);
    s.setKeyEnabled(1, key::Aggiorna, true);
    s.setKeyEnabled(1, key::Annulla, true);
    // CodI is cleared before the form's Inserisci runs, not after it.
    f->CodI = 0;
    f->Inserisci();
}

void saveCommand() {
    QPointer<FormArchivio> f = activeForm();
    if (!f) return;
    f->Aggiorna();
    // Otherwise the commands stay as they were: after insertCommand, for example, only Aggiorna
    // and Annulla remain on.
    if (f && !f->InsC && corvaneM().ErrOp == 0) {
        AbEdit();
        AbNavigazione();
        AbPagine();
        initialSort(true);
    }
}

void deleteCommand() {
    if (FormArchivio* f = activeForm()) f->Cancella();
}

void cancelCommand() {
    QPointer<FormArchivio> f = activeForm();
    if (!f) return;
    f->StopOp();
    AbEdit();
    AbNavigazione();
    initialSort(true);
    AbPagine();
    if (f) {
        f->CodI = 0;
        f->InsC = false;
    }
}

void deleteAllCommand() {
    QPointer<FormArchivio> f = activeForm();
    if (!f) return;
    WaitCursor wait;
    f->Azzera();
    if (f) {
        const data::Recordset* rs = f->workingRecordset();
        auto& m = corvaneM();
        // A form without a working recordset shows a total of 0.
        m.TestoStato = totalText(rs ? rs->recordCount() : 0);
        commandSurface().setPanelText(3, m.TestoStato);
    }
}

void closeWindowCommand() {
    FormArchivio* f = activeForm();
    if (!f) return;
    // A new record not yet saved is dropped without a question.
    auto dropPending = [f](data::DataControl* control) {
        if (!control) return;
        data::Recordset* rs = control->recordset();
        if (rs && rs->editMode() == data::EditMode::AddPending) {
            underPolicy(*f, [&] {
                control->cancelUpdate();
                control->refresh();
            });
        }
    };
    if (!f->Data1.empty()) dropPending(f->Data1[0]);
    // The second control is checked only when Arc is 1 and Data1 has one.
    if (f->Arc == 1 && f->Data1.size() > 1) dropPending(f->Data1[1]);
    f->closeWindow();
}

}  // namespace framework
