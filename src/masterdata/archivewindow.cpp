/*
 * Adapts an ArchiveForm, through its first data control, to the search dialogs' SearchTarget, and
 * holds helpers shared by the archive windows' checks.
 */
#include "masterdata/archivewindow.h"

#include <QLineEdit>

#include "data/datacontrol.h"
#include "framework/archiveform.h"
#include "framework/corvanem.h"
#include "framework/recordcommands.h"
#include "platform/messages.h"

namespace masterdata {

data::DataControl& ArchiveWindowTarget::archive() {
    // Data1 must hold at least one control.
    return *form_.Data1.front();
}

void ArchiveWindowTarget::setBaseQuery(const Query& query) {
    form_.setBaseQuery(query.sql, query.params);
}

void ArchiveWindowTarget::countRecords() {
    framework::ContaRecord(form_);
}

void ArchiveWindowTarget::repaint() {
    form_.update();
}

bool settleChecks(framework::ArchiveForm& form, const Verdict& verdict, QLineEdit* keyBox,
                  const QString& keyField) {
    auto& m = framework::corvaneM();
    // ErrOp is reset on every call, so only a failed check leaves it at 1.
    m.ErrOp = 0;
    if (verdict.passed()) return true;
    platform::tell(m.TitoloMsg, verdict.message, platform::Icon::Exclamation);
    data::DataControl* control = form.Data1.front();
    // The key box gets back the current row's stored key, when there is one, and is marked
    // unchanged so that the refused value is not written.
    if (verdict.putBackKey) {
        if (const data::Recordset* rs = control->recordset(); rs && rs->hasCurrent())
            keyBox->setText(rs->field(keyField).toString());
        control->setDataChanged(keyBox, false);
    }
    keyBox->setFocus();
    m.ErrOp = 1;
    return false;
}

bool addingRow(const framework::ArchiveForm& form) {
    const data::Recordset* rs = form.workingRecordset();
    return rs && rs->editMode() == data::EditMode::AddPending;
}

void zeroIfEmpty(framework::ArchiveForm& form, QLineEdit* box) {
    // A box that already has text is left alone.
    if (!box->text().isEmpty()) return;
    box->setText(zeroWhenEmpty(box->text()));
    form.Data1.front()->setDataChanged(box, true);
}

}  // namespace masterdata
