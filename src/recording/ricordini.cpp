/*
 * Builds the modal order search dialog and hands its buttons to one OrderSearch kept for the whole
 * run, so the last criterion and the selection mode survive from one opening to the next. The
 * constructor lays out the boxes and fixes the tab order. It then tells the shared state of the
 * reopening before reading from it which of "Trova" and "Trova succ." Enter presses. Each search
 * button passes the register link to that state, "Trova" also a snapshot of the boxes, and the
 * default button is read again afterwards.
 */
#include "recording/ricordini.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/keyfilters.h"
#include "framework/layout.h"

namespace recording {

namespace {
// Sizes the box to widthChars zeros of its font plus 16 pixels of frame, apart from the maximum
// length: FRDes takes 40 characters in a box 30 zeros wide, and the rest scrolls.
QLineEdit* box(QWidget* parent, const QString& name, int length, int widthChars) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setMaxLength(length);
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QString(widthChars, QLatin1Char('0'))) +
                     16);
    return b;
}
}  // namespace

// A function-local static, built on the first call and shared by every Ricordini, so a later
// dialog starts from what an earlier one left.
OrderSearch& Ricordini::search() {
    static OrderSearch state;
    return state;
}

Ricordini::Ricordini(const OrderRegisterLink& reg, QWidget* parent) : QDialog(parent), reg_(reg) {
    setObjectName(QStringLiteral("Ricordini"));
    setWindowTitle(QStringLiteral("Ricerca ordini"));
    setModal(true);

    FRAnno = box(this, QStringLiteral("FRAnno"), 2, 2);
    FRNum = box(this, QStringLiteral("FRNum"), 5, 5);
    FRProg = box(this, QStringLiteral("FRProg"), 1, 1);
    FRDat = box(this, QStringLiteral("FRDat"), 10, 10);
    FRDat->setPlaceholderText(QStringLiteral("__/__/____"));
    FRRep = box(this, QStringLiteral("FRRep"), 3, 3);
    FRDes = box(this, QStringLiteral("FRDes"), 40, 30);
    framework::applyKeyFilter(FRAnno, framework::KeyFilter::Digits);
    framework::applyKeyFilter(FRNum, framework::KeyFilter::Digits);
    framework::applyKeyFilter(FRProg, framework::KeyFilter::Digits);
    framework::applyKeyFilter(FRDat, framework::KeyFilter::Dates);
    FRChi = new QCheckBox(QStringLiteral("Chiusi"), this);
    FRChi->setObjectName(QStringLiteral("FRChi"));
    FRApe = new QCheckBox(QStringLiteral("Aperti"), this);
    FRApe->setObjectName(QStringLiteral("FRApe"));
    FEsc = new QCheckBox(QStringLiteral("Selezione esclusiva"), this);
    FEsc->setObjectName(QStringLiteral("FEsc"));
    SSEsegui = framework::button(this, QStringLiteral("Trova"), QStringLiteral("SSEsegui"));
    SSCommand1 =
        framework::button(this, QStringLiteral("Trova succ."), QStringLiteral("SSCommand1"));
    SSAnnulla = framework::button(this, QStringLiteral("Annulla"), QStringLiteral("SSAnnulla"));

    auto* key = new QHBoxLayout;
    key->addWidget(FRAnno);
    key->addWidget(FRNum);
    key->addWidget(FRProg);
    key->addStretch();
    auto* rows = new QFormLayout;
    rows->addRow(QStringLiteral("Anno Numero Prog"), key);
    rows->addRow(QStringLiteral("Data"), FRDat);
    rows->addRow(QStringLiteral("Reparto"), FRRep);
    rows->addRow(QStringLiteral("Descrizione"), FRDes);
    auto* states = new QHBoxLayout;
    states->addWidget(FRChi);
    states->addWidget(FRApe);
    states->addStretch();
    rows->addRow(QString(), states);
    rows->addRow(QString(), FEsc);
    auto* main = new QVBoxLayout(this);
    main->addLayout(rows);
    main->addLayout(framework::buttonRow({SSEsegui, SSCommand1, SSAnnulla}));

    // Tab order as designed: the boxes, the check boxes, the buttons.
    QWidget* order[] = {FRAnno, FRNum, FRProg, FRDat,    FRRep,      FRDes,
                        FRChi,  FRApe, FEsc,   SSEsegui, SSCommand1, SSAnnulla};
    // Chains each widget to the next, from FRAnno to SSAnnulla; a widget added to the dialog gets
    // a place in the chain only by being put in this array.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connect(SSEsegui, &QPushButton::clicked, this, &Ricordini::SSEsegui_Click);
    connect(SSCommand1, &QPushButton::clicked, this, &Ricordini::SSCommand1_Click);
    connect(SSAnnulla, &QPushButton::clicked, this, &Ricordini::SSAnnulla_Click);
    // Must come before followDefaultButton, which reads the default from the state this call
    // updates.
    search().reopened();
    followDefaultButton();
}

// Texts are taken as typed, unchecked; converting and validating them is left to OrderSearch.
OrderSearchBoxes Ricordini::boxes() const {
    return OrderSearchBoxes{FRAnno->text(),     FRNum->text(),      FRProg->text(),
                            FRDat->text(),      FRRep->text(),      FRDes->text(),
                            FRChi->isChecked(), FRApe->isChecked(), FEsc->isChecked()};
}

void Ricordini::SSEsegui_Click() {
    search().trova(boxes(), reg_);
    // The search may change which button should answer Enter, so the defaults are read again after
    // it.
    followDefaultButton();
}

void Ricordini::SSCommand1_Click() {
    search().trovaSuccessivo(reg_);
    followDefaultButton();
}

void Ricordini::SSAnnulla_Click() {
    reject();
}

void Ricordini::followDefaultButton() {
    // Exactly one of the two search buttons is default: "Trova succ." only for TrovaSucc, "Trova"
    // for any other value.
    const bool next = search().defaultButton() == OrderSearch::DefaultButton::TrovaSucc;
    SSEsegui->setDefault(!next);
    SSCommand1->setDefault(next);
}

void Ricordini::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // After the base class has shown the dialog, so the focus lands on the year box at every
    // showing, not only the first.
    FRAnno->setFocus();
}

}  // namespace recording
