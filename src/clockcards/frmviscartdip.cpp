/*
 * Builds and shows the time card of one employee over a range of days, optionally narrowed to an
 * order. The constructor lays out the selection bar, the card grid and the totals, and wires the
 * boxes so that editing them clears the built card and enables "OK" again. SSConSel_Click checks
 * the boxes, writes back the dates the check settled on and calls Elabora. Elabora builds the card
 * in the work-area card database and fills the grid and totals. GFzStampa is true only between a
 * successful build and the next clearCard, and AbEdit is called after each change of it.
 */
#include "clockcards/frmviscartdip.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "clockcards/cardselection.h"
#include "clockcards/cardwindows.h"
#include "clockcards/printedrows.h"
#include "data/regional.h"
#include "framework/corvanem.h"
#include "framework/enabling.h"
#include "framework/keyfilters.h"
#include "framework/layout.h"
#include "framework/printsetup.h"
#include "framework/waitcursor.h"
#include "platform/messages.h"

namespace clockcards {

namespace {

// Company file behind the employee lookup and the Dipendenti and Movimenti data controls; card
// tables live in the work area instead.
const QString CompanyDatabase = QStringLiteral("DorviLavoro.mdb");

QLineEdit* box(QWidget* parent, const QString& name, int maxLength, int chars) {
    return framework::entryBox(parent, name, maxLength, chars);
}

void lightYellow(QLineEdit* b) {
    b->setStyleSheet(QStringLiteral("background-color: #ffffe1;"));
}

}  // namespace

FrmVisCartDip::FrmVisCartDip(QWidget* parent) : FormArchivio(FormName, parent) {
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Selezione"));
    FDipend = box(bar, QStringLiteral("FDipend"), 5, 6);
    FCog = box(bar, QStringLiteral("FCog"), 0, 18);
    SSCommand2 = new QPushButton(bar);
    SSCommand2->setObjectName(QStringLiteral("SSCommand2"));
    SSCommand2->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    SSCommand2->setFixedWidth(framework::charWidth(SSCommand2, 3));
    FAnno = box(bar, QStringLiteral("FAnno"), 2, 3);
    FOrd = box(bar, QStringLiteral("FOrd"), 5, 6);
    FProg = box(bar, QStringLiteral("FProg"), 0, 3);
    FRep = box(bar, QStringLiteral("FRep"), 3, 4);
    lightYellow(FRep);
    FDat1 = box(bar, QStringLiteral("FDat1"), 10, 13);
    FDat2 = box(bar, QStringLiteral("FDat2"), 10, 13);
    SSConSel = framework::button(bar, QStringLiteral("OK"), QStringLiteral("SSConSel"));
    for (QLineEdit* b : {FAnno, FDipend, FOrd, FProg})
        framework::applyKeyFilter(b, framework::KeyFilter::Digits);
    // Date boxes take date keys and are checked when left; FDipend and FOrd are checked as whole
    // numbers.
    for (QLineEdit* b : {FDat1, FDat2}) {
        framework::applyKeyFilter(b, framework::KeyFilter::Dates);
        checkOnLeave(b, BoxKind::Date);
    }
    checkOnLeave(FDipend, BoxKind::WholeNumber);
    checkOnLeave(FOrd, BoxKind::WholeNumber);

    auto* g = new QGridLayout(bar);
    g->setContentsMargins(6, 4, 6, 4);
    auto row1 = new QHBoxLayout;
    row1->addWidget(new QLabel(QStringLiteral("Dipendente"), bar));
    row1->addWidget(FDipend);
    row1->addWidget(FCog);
    row1->addWidget(SSCommand2);
    row1->addSpacing(12);
    row1->addWidget(new QLabel(QStringLiteral("Ordine"), bar));
    row1->addWidget(FAnno);
    row1->addWidget(FOrd);
    row1->addWidget(FProg);
    row1->addSpacing(12);
    row1->addWidget(new QLabel(QStringLiteral("Reparto"), bar));
    row1->addWidget(FRep);
    row1->addStretch();
    auto row2 = new QHBoxLayout;
    row2->addWidget(new QLabel(QStringLiteral("Da data a data"), bar));
    row2->addWidget(FDat1);
    row2->addWidget(FDat2);
    row2->addStretch();
    row2->addWidget(SSConSel);
    g->addLayout(row1, 0, 0);
    g->addLayout(row2, 1, 0);

    // cardPage sets GriCart through the pointer; the same width list is used again by
    // fitCardColumns after each build.
    auto* pagina = cardPage(this, &GriCart);
    Pagina.append(pagina);
    setUpCardGrid(GriCart, employeeCardHeaders(), employeeCardWidths());
    // The notes take what is left of the row.
    GriCart->horizontalHeader()->setStretchLastSection(true);
    auto* gesTot = totalsFrame(this, &FGio, &FTore);

    setFirstField(FDipend);

    connect(SSConSel, &QPushButton::clicked, this, [this] { SSConSel_Click(); });
    connect(SSCommand2, &QPushButton::clicked, this, [this] { SSCommand2_Click(); });
    // FDipend is handled by lookUpEmployee, which also clears the card; FRep is missing here, so
    // typing in it leaves a built card and its print flag as they are.
    for (QLineEdit* b : {FAnno, FCog, FDat1, FDat2, FOrd, FProg})
        connect(b, &QLineEdit::textChanged, this, [this] {
            clearCard();
            SSConSel->setEnabled(true);
        });
    connect(FDipend, &QLineEdit::textChanged, this, [this] { lookUpEmployee(); });

    // Data1 and Data5 read Cartellino and StaCart in the work-area card database; Data2 and Data3
    // read the company file.
    addDataControl(QStringLiteral("Data1"), framework::inWorkArea(cardDatabaseName()),
                   QStringLiteral("Cartellino"));
    Data2 = addDataControl(QStringLiteral("Data2"), framework::inCompany(CompanyDatabase),
                           QStringLiteral("Dipendenti"));
    Data3 = addDataControl(QStringLiteral("Data3"), framework::inCompany(CompanyDatabase),
                           QStringLiteral("Movimenti"));
    Data5 = addDataControl(QStringLiteral("Data5"), framework::inWorkArea(cardDatabaseName()),
                           QStringLiteral("StaCart"));
    setDesignSize(6780, 9885);
    placeCardWindow(*this, bar, pagina, GriCart, gesTot);
}

void FrmVisCartDip::beforeLoad() {
    prepareCardWindow();
}

void FrmVisCartDip::afterLoad() {
    FDipend->clear();
    FOrd->clear();
    FCog->clear();
    FRep->clear();
    FProg->clear();
    // Keeps the last two digits of the processing year, e.g. 2024 gives "24"; the date boxes are
    // not cleared.
    FAnno->setText(QString::number(processingDate().year()).right(2));
    clearCard();
}

void FrmVisCartDip::afterActivation() {
    ImpostaRpt();
}

void FrmVisCartDip::ImpostaRpt() {
    framework::setUpReport(Stampa1, framework::scratchDatabase());
}

void FrmVisCartDip::Stampa() {
    framework::StampaReport(*this, Stampa1);
}

// GFzStampa goes false before AbEdit is called, so the form state reflects a card with nothing to
// print.
void FrmVisCartDip::clearCard() {
    GFzStampa = false;
    framework::AbEdit(*this);
    FGio->clear();
    FTore->clear();
    GriCart->setRowCount(0);
}

void FrmVisCartDip::lookUpEmployee() {
    clearCard();
    FCog->clear();
    const auto number = data::parseWholeNumber(FDipend->text());
    // An empty, non-numeric or zero number stops here, leaving FRep as it was and "OK" not
    // re-enabled.
    if (FDipend->text().isEmpty() || !number || *number == 0) return;
    FRep->clear();
    try {
        const CardEmployee e =
            clockcards::lookUpEmployee(database(framework::inCompany(CompanyDatabase)), *number);
        // FRep was cleared first, so an unknown number leaves both surname and department empty.
        if (e.found) {
            FCog->setText(e.surname);
            FRep->setText(e.department);
        }
    } catch (const data::DbError& error) {
        tellCardFailure(error);
    }
    // Reached also after a database error, so the selection can still be tried with "OK".
    SSConSel->setEnabled(true);
}

void FrmVisCartDip::SSCommand2_Click() {
    clearCard();
    pickEmployee(FDipend, FCog->text());
}

EmployeeCardBoxes FrmVisCartDip::boxes() const {
    return {FDipend->text(), FAnno->text(), FOrd->text(), FProg->text(),
            FDat1->text(),   FDat2->text(), FRep->text()};
}

void FrmVisCartDip::SSConSel_Click() {
    const EmployeeCardCheck check = checkEmployeeCard(boxes(), processingDate());
    // Written back only when different, because setText fires textChanged, which clears the card;
    // an unchanged date then costs nothing. The dates are shown even when the check refuses the
    // selection.
    if (FDat1->text() != check.firstDate) FDat1->setText(check.firstDate);
    if (FDat2->text() != check.lastDate) FDat2->setText(check.lastDate);
    if (!check.ok) {
        platform::tell(framework::corvaneM().TitoloMsg, check.message, platform::Icon::Exclamation);
        return;
    }
    Elabora();
}

void FrmVisCartDip::Elabora() {
    // The check is repeated so a call not coming through "OK" never builds from an unchecked
    // selection; a refused one ends here without a message.
    const EmployeeCardCheck check = checkEmployeeCard(boxes(), processingDate());
    if (!check.ok) return;
    EmployeeCard card;
    try {
        framework::WaitCursor wait;
        CardDatabase cards(database(framework::inWorkArea(cardDatabaseName())),
                           framework::corvaneM().DirDitta);
        card = buildEmployeeCard(cards, check.selection);
    } catch (const data::DbError& error) {
        clearCard();
        tellCardFailure(error);
        return;
    }
    const QString title = framework::corvaneM().TitoloMsg;
    if (card.outcome == EmployeeCard::Outcome::NoMarks) {
        platform::tell(title, QStringLiteral("Non ci sono dati da elaborare"),
                       platform::Icon::Exclamation);
        return;
    }
    if (card.outcome == EmployeeCard::Outcome::NoRows) {
        platform::tell(title, QStringLiteral("Non ci sono dati da visualizzare"),
                       platform::Icon::Exclamation);
        return;
    }
    // Rows go in the order of card.lines; columns are fitted only after all are in.
    GriCart->setRowCount(0);
    for (const EmployeeCardLine& line : card.lines) appendCardRow(GriCart, line.cells);
    fitCardColumns(GriCart, employeeCardWidths());
    FGio->setText(card.daysText());
    FTore->setText(card.hoursText());
    // Only a full build switches printing on.
    GFzStampa = true;
    framework::AbEdit(*this);
}

}  // namespace clockcards
