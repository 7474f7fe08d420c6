/*
 * Builds the shared search dialog and wires its three buttons. "Trova" asks the subclass for its
 * criterion and passes it, with the "Selezione esclusiva" tick, to the archive search; "Trova
 * succ." asks that same search for the next match. The SearchStep each call returns may show a
 * warning and moves the default button. The search and its target are held by reference, so both
 * must outlive the dialog.
 */
#include "masterdata/searchdialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/corvanem.h"
#include "framework/layout.h"
#include "platform/messages.h"

namespace masterdata {

SearchDialog::SearchDialog(const QString& caption, ArchiveSearch& search, SearchTarget& target,
                           QWidget* parent)
    : QDialog(parent), search_(search), target_(target) {
    setWindowTitle(caption);
    setAutoFillBackground(true);
    QPalette yellow = palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 192));
    // The Window colour fills the background only because autofill was turned on above.
    setPalette(yellow);

    boxes_ = new QFormLayout;
    FEsc = new QCheckBox(QStringLiteral("Selezione esclusiva"), this);
    FEsc->setObjectName(QStringLiteral("FEsc"));
    SSEsegui = framework::button(this, QStringLiteral("Trova"), QStringLiteral("SSEsegui"));
    SSCommand1 =
        framework::button(this, QStringLiteral("Trova succ."), QStringLiteral("SSCommand1"));
    SSAnnulla = framework::button(this, QStringLiteral("Annulla"), QStringLiteral("SSAnnulla"));
    // Enter starts on "Trova"; apply may hand it over to "Trova succ." after a search.
    SSEsegui->setDefault(true);
    connect(SSEsegui, &QPushButton::clicked, this, [this] { SSEsegui_Click(); });
    connect(SSCommand1, &QPushButton::clicked, this, [this] { SSCommand1_Click(); });
    connect(SSAnnulla, &QPushButton::clicked, this, [this] { SSAnnulla_Click(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes_);
    layout->addWidget(FEsc);
    layout->addLayout(framework::buttonRow({SSEsegui, SSCommand1, SSAnnulla}));
}

QLineEdit* SearchDialog::addBox(const QString& label, const QString& name, int maxLength) {
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    framework::fitBoxAtLeast(box, maxLength);
    boxes_->addRow(label, box);
    // Only the first box added takes the focus, so typing starts in the top box.
    if (boxes_->rowCount() == 1) box->setFocus();
    return box;
}

void SearchDialog::SSEsegui_Click() {
    // criterion() may be nullopt when every box is empty; find gets it as it is.
    apply(search_.find(target_, criterion(), FEsc->isChecked()));
}

void SearchDialog::SSCommand1_Click() {
    apply(search_.findNext(target_));
}

void SearchDialog::SSAnnulla_Click() {
    reject();
}

void SearchDialog::apply(const SearchStep& step) {
    if (!step.message.isEmpty())
        platform::tell(framework::corvaneM().TitoloMsg, step.message, platform::Icon::Exclamation);
    // The button Enter presses: "Trova succ." after a search that found rows.
    if (step.defaultButton == SearchStep::Default::FindNext) {
        SSEsegui->setDefault(false);
        SSCommand1->setDefault(true);
    } else if (step.defaultButton == SearchStep::Default::Find) {
        SSCommand1->setDefault(false);
        SSEsegui->setDefault(true);
    }
}

}  // namespace masterdata
