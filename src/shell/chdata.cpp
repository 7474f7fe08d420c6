/*
 * Edits the processing date DataElab held in corvaneM(): the box starts with the current value,
 * and "Conferma" stores a parsed date and closes, otherwise it warns and keeps the dialog open.
 */
#include "shell/chdata.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "data/regional.h"
#include "framework/corvanem.h"
#include "framework/keyfilters.h"
#include "framework/layout.h"
#include "platform/dialogrunner.h"
#include "platform/messages.h"

namespace shell {

namespace {
// Title of both warning messages.
const QString kIngresso = QStringLiteral("Ingresso");
}

ChData::ChData(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ChData"));
    setWindowTitle(QStringLiteral("Cambio data"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Data elaborazione"), this));
    FDat = new QLineEdit(this);
    FDat->setObjectName(QStringLiteral("FDat"));
    FDat->setMaxLength(10);
    FDat->setMinimumWidth(framework::charWidth(FDat, 14));
    framework::applyKeyFilter(FDat, framework::KeyFilter::Dates);
    layout->addWidget(FDat);
    SSConferma = framework::button(this, QStringLiteral("Conferma"), QStringLiteral("SSConferma"));
    SSAnnulla = framework::button(this, QStringLiteral("Annulla"), QStringLiteral("SSAnnulla"));
    // Enter confirms.
    SSConferma->setDefault(true);
    layout->addLayout(framework::buttonRow({SSConferma, SSAnnulla}));
    connect(SSConferma, &QPushButton::clicked, this, &ChData::conferma);
    connect(SSAnnulla, &QPushButton::clicked, this, &QDialog::reject);

    // Prefilled and selected, so typing replaces the current date at once.
    FDat->setText(data::formatShortDate(framework::corvaneM().DataElab));
    FDat->selectAll();
}

void ChData::conferma() {
    // Whitespace alone counts as empty: the box is refilled with today's date but the dialog
    // stays, so a second Conferma is needed to take it.
    if (FDat->text().trimmed().isEmpty()) {
        platform::tell(kIngresso, QStringLiteral("Inserire data elaborazione"),
                       platform::Icon::Exclamation);
        FDat->setText(data::formatShortDate(QDate::currentDate()));
        FDat->setFocus();
        return;
    }
    const auto date = data::parseShortDate(FDat->text());
    // A text parseShortDate refuses stays in the box as typed, for correction.
    if (!date) {
        platform::tell(kIngresso, QStringLiteral("Data elaborazione errata"),
                       platform::Icon::Exclamation);
        FDat->setFocus();
        return;
    }
    framework::corvaneM().DataElab = *date;
    accept();
}

void ChData::showDialog(QWidget* parent) {
    // Built on the stack: it lives only for the runDialog call.
    ChData dialog(parent);
    platform::runDialog(dialog);
}

}  // namespace shell
