/*
 * Builds the order card window and drives it. The top bar takes an order (year, number,
 * progressive) and optionally an employee. Each edit clears the card and looks up the order's
 * department and closed flag, or the employee's surname. "OK" checks the boxes, and Elabora builds
 * the card through buildOrderCard, filling the grid, the totals and lines_. Stampa writes and
 * prints the print rows of the card built last. A right click stores the chosen rows in shared
 * corvaneM fields, which Sposta reads back to open the move dialog.
 */
#include "ordercard/frmviscartord.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "calculation/spostaord.h"
#include "clockcards/cardwindows.h"
#include "data/jetsql.h"
#include "data/regional.h"
#include "framework/corvanem.h"
#include "framework/enabling.h"
#include "framework/keyfilters.h"
#include "framework/layout.h"
#include "framework/printsetup.h"
#include "framework/waitcursor.h"
#include "platform/dialogrunner.h"
#include "platform/messages.h"

namespace ordercard {

using namespace clockcards;

namespace {

// One company database file holds the Dipendenti, Movimenti and Ordini tables that this window
// reads.
const QString CompanyDatabase = QStringLiteral("DorviLavoro.mdb");

QLineEdit* box(QWidget* parent, const QString& name, int chars) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    framework::fitBox(b, chars);
    return b;
}

void tell(const QString& text) {
    platform::tell(framework::corvaneM().TitoloMsg, text, platform::Icon::Exclamation);
}

}  // namespace

FrmVisCartOrd::FrmVisCartOrd(QWidget* parent) : FormArchivio(FormName, parent) {
    auto* bar = new QFrame(this);
    FAnno = box(bar, QStringLiteral("FAnno"), 3);
    // Two digits only: afterLoad fills the box with the last two digits of the processing year.
    FAnno->setMaxLength(2);
    FOrd = box(bar, QStringLiteral("FOrd"), 7);
    FProg = box(bar, QStringLiteral("FProg"), 3);
    // Only digits can be typed into the three order boxes.
    for (QLineEdit* b : {FAnno, FOrd, FProg})
        framework::applyKeyFilter(b, framework::KeyFilter::Digits);
    FRep = box(bar, QStringLiteral("FRep"), 5);
    FChi = new QCheckBox(bar);
    FChi->setObjectName(QStringLiteral("FChi"));
    FDipend = box(bar, QStringLiteral("FDipend"), 7);
    checkOnLeave(FDipend, BoxKind::WholeNumber);
    FCog = box(bar, QStringLiteral("FCog"), 20);
    SSCommand2 = new QPushButton(bar);
    SSCommand2->setObjectName(QStringLiteral("SSCommand2"));
    SSCommand2->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    SSCommand2->setFixedWidth(framework::charWidth(SSCommand2, 3));
    SSConSel = framework::button(bar, QStringLiteral("OK"), QStringLiteral("SSConSel"));
    auto* row1 = new QHBoxLayout;
    row1->addWidget(new QLabel(QStringLiteral("Ordine"), bar));
    row1->addWidget(FAnno);
    row1->addWidget(FOrd);
    row1->addWidget(FProg);
    row1->addSpacing(12);
    row1->addWidget(new QLabel(QStringLiteral("Reparto"), bar));
    row1->addWidget(FRep);
    row1->addSpacing(12);
    row1->addWidget(new QLabel(QStringLiteral("Chiuso"), bar));
    row1->addWidget(FChi);
    row1->addStretch();
    auto* row2 = new QHBoxLayout;
    row2->addWidget(new QLabel(QStringLiteral("Dipendente"), bar));
    row2->addWidget(FDipend);
    row2->addWidget(FCog);
    row2->addWidget(SSCommand2);
    row2->addStretch();
    row2->addWidget(SSConSel);
    auto* bl = new QVBoxLayout(bar);
    bl->setContentsMargins(6, 4, 6, 4);
    bl->addLayout(row1);
    bl->addLayout(row2);

    auto* pagina = cardPage(this, &GriCart);
    Pagina.append(pagina);
    setUpCardGrid(GriCart, orderCardHeaders(), orderCardWidths());
    // The custom context menu sends a right click to GriCart_MouseDown along with the click point.
    GriCart->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GriCart, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { GriCart_MouseDown(Qt::RightButton, at); });
    auto* gesTot = totalsFrame(this, &FGio, &FTore);

    // The order number is set as the first field; the year box is already filled by afterLoad.
    setFirstField(FOrd);

    mnuSposta = new QMenu(this);
    mnuSposta->setObjectName(QStringLiteral("mnuSposta"));
    mnuSpoOrdi = mnuSposta->addAction(QStringLiteral("Sposta su ordine.."));
    mnuSpoOrdi->setObjectName(QStringLiteral("mnuSpoOrdi"));
    connect(mnuSpoOrdi, &QAction::triggered, this, [this] { Sposta(); });

    connect(SSConSel, &QPushButton::clicked, this, [this] { SSConSel_Click(); });
    connect(SSCommand2, &QPushButton::clicked, this, [this] { SSCommand2_Click(); });
    // The order box looks up with progressiveChanged false and the progressive box with true. An
    // empty progressive therefore stops the lookup only when the progressive itself was edited.
    connect(FOrd, &QLineEdit::textChanged, this, [this] { lookUpOrder(false); });
    connect(FProg, &QLineEdit::textChanged, this, [this] { lookUpOrder(true); });
    connect(FDipend, &QLineEdit::textChanged, this, [this] { lookUpEmployee(); });

    // Data1 and Data5 bind the work-area card tables (Cartellino, StaCart); the others bind the
    // company tables.
    addDataControl(QStringLiteral("Data1"), framework::inWorkArea(cardDatabaseName()),
                   QStringLiteral("Cartellino"));
    Data2 = addDataControl(QStringLiteral("Data2"), framework::inCompany(CompanyDatabase),
                           QStringLiteral("Dipendenti"));
    Data3 = addDataControl(QStringLiteral("Data3"), framework::inCompany(CompanyDatabase),
                           QStringLiteral("Movimenti"));
    Data5 = addDataControl(QStringLiteral("Data5"), framework::inWorkArea(cardDatabaseName()),
                           QStringLiteral("StaCart"));
    Data6 = addDataControl(QStringLiteral("Data6"), framework::inCompany(CompanyDatabase),
                           QStringLiteral("Ordini"));
    setDesignSize(6445, 10860);
    clockcards::placeCardWindow(*this, bar, pagina, GriCart, gesTot);
}

void FrmVisCartOrd::beforeLoad() {
    prepareCardWindow();
}

void FrmVisCartOrd::afterLoad() {
    FDipend->clear();
    FAnno->setText(QString::number(processingDate().year()).right(2));
    FProg->clear();
    FOrd->clear();
    FCog->clear();
    FRep->clear();
    clearCard();
}

void FrmVisCartOrd::afterActivation() {
    ImpostaRpt();
}

void FrmVisCartOrd::ImpostaRpt() {
    framework::setUpReport(Stampa1, framework::scratchDatabase());
}

void FrmVisCartOrd::clearCard() {
    // GFzStampa goes false with the emptied card and is set again only by a built card in Elabora;
    // AbEdit runs after the change.
    GFzStampa = false;
    framework::AbEdit(*this);
    FGio->clear();
    FTore->clear();
    lines_.clear();
    GriCart->setRowCount(1);  // the captions and one empty line
    // setItem with nullptr drops the line's items, leaving the kept row blank.
    for (int c = 0; c < GriCart->columnCount(); ++c) GriCart->setItem(0, c, nullptr);
}

void FrmVisCartOrd::lookUpOrder(bool progressiveChanged) {
    // Every edit empties the card first, so a listed card never stays on screen beside changed
    // boxes.
    clearCard();
    if (FOrd->text().isEmpty() || (progressiveChanged && FProg->text().isEmpty())) return;
    FRep->clear();
    FChi->setChecked(false);
    const auto number = data::parseWholeNumber(FOrd->text());
    // An order number that does not parse leaves the department cleared and "Chiuso" unticked,
    // without a query.
    if (!number) return;
    try {
        data::Statement st =
            database(framework::inCompany(CompanyDatabase))
                .prepare(QStringLiteral("SELECT Reparto, Chiuso FROM Ordini WHERE "
                                        "Anno = ? AND Numero = ? AND Progressivo = ?"),
                         false);
        // The year and progressive are bound as the numbers vbVal reads from their boxes; the
        // order number must parse as a whole number.
        st.bindAll({qlonglong(data::vbVal(FAnno->text())), *number,
                    qlonglong(data::vbVal(FProg->text()))});
        // When no order matches, the department stays empty and "Chiuso" unticked; any non-zero
        // Chiuso ticks the box.
        if (st.step()) {
            if (!st.isNull(0)) FRep->setText(st.columnText(0));
            FChi->setChecked(st.columnInt(1) != 0);
        }
    } catch (const data::DbError& error) {
        tellCardFailure(error);
    }
}

void FrmVisCartOrd::lookUpEmployee() {
    clearCard();
    FCog->clear();
    const auto number = data::parseWholeNumber(FDipend->text());
    // Number 0, or text that is not a whole number, leaves the surname empty without a query.
    if (!number || *number == 0) return;
    try {
        const CardEmployee e =
            clockcards::lookUpEmployee(database(framework::inCompany(CompanyDatabase)), *number);
        if (e.found) FCog->setText(e.surname);
    } catch (const data::DbError& error) {
        tellCardFailure(error);
    }
}

void FrmVisCartOrd::SSCommand2_Click() {
    clearCard();
    // The surname typed so far is handed to the picker, which fills FDipend.
    pickEmployee(FDipend, FCog->text());
}

void FrmVisCartOrd::SSConSel_Click() {
    const QString validity = QStringLiteral("Controllare la validita' dei dati inseriti");
    // The checks run in order: year, then order, then whether the order is a whole number, then
    // its size. For example, "40000" gets "Numero ordine troppo alto".
    if (FAnno->text().isEmpty()) return tell(QStringLiteral("Inserire Anno Ordine"));
    if (FOrd->text().isEmpty()) return tell(QStringLiteral("Inserire l'ordine"));
    const auto number = data::parseWholeNumber(FOrd->text());
    if (!number) return tell(validity);
    if (*number > 32767) return tell(QStringLiteral("Numero ordine troppo alto"));
    // The employee box may be left empty, but if it is filled it must hold a whole number.
    if (!FDipend->text().isEmpty() && !data::parseWholeNumber(FDipend->text()))
        return tell(validity);
    Elabora();
}

void FrmVisCartOrd::Elabora() {
    const auto number = data::parseWholeNumber(FOrd->text());
    if (!number) return;
    OrderCardSelection s;
    s.order = {std::int64_t(data::vbVal(FAnno->text())), *number,
               std::int64_t(data::vbVal(FProg->text()))};
    // An employee that fails to parse would become 0 here; SSConSel refuses that case before
    // calling.
    if (!FDipend->text().isEmpty())
        s.employee = data::parseWholeNumber(FDipend->text()).value_or(0);
    s.orderDepartment = FRep->text();
    OrderCard card;
    try {
        framework::WaitCursor wait;
        CardDatabase cards(database(framework::inWorkArea(cardDatabaseName())),
                           framework::corvaneM().DirDitta);
        card = buildOrderCard(cards, s);
    } catch (const data::DbError& error) {
        // A database failure leaves an emptied card behind the warning.
        clearCard();
        tellCardFailure(error);
        return;
    }
    // With no movements for the selection, the grid goes back to one empty line and no warning is
    // shown.
    if (card.outcome == OrderCard::Outcome::NoMovements) {
        lines_.clear();
        GriCart->setRowCount(1);
        for (int c = 0; c < GriCart->columnCount(); ++c) GriCart->setItem(0, c, nullptr);
        return;
    }
    // NoRows gives a warning and leaves the grid as it was.
    if (card.outcome == OrderCard::Outcome::NoRows)
        return tell(QStringLiteral("Non ci sono dati da visualizzare"));
    // The grid is rebuilt from nothing; when no line was built, one blank row keeps it showing.
    GriCart->setRowCount(0);
    for (const OrderCardLine& line : card.lines) appendCardRow(GriCart, line.cells);
    if (card.lines.empty()) GriCart->setRowCount(1);
    fitCardColumns(GriCart, orderCardWidths());
    // lines_ follows the grid's row order, so Sposta can turn grid row n into lines_[n-1]; listed_
    // keeps the order for Stampa.
    lines_ = std::move(card.lines);
    listed_ = s.order;
    FGio->setText(card.daysText());
    FTore->setText(card.hoursText());
    // Printing is turned back on only here, after a card was built.
    GFzStampa = true;
    framework::AbEdit(*this);
}

void FrmVisCartOrd::Stampa() {
    try {
        CardDatabase cards(database(framework::inWorkArea(cardDatabaseName())),
                           framework::corvaneM().DirDitta);
        // The print reads the rows that the last build stored in the card table; with none,
        // nothing is written or printed.
        if (readCardRows(cards.db()).empty())
            return tell(QStringLiteral("Non ci sono dati da stampare"));
        writeOrderCardPrint(cards, listed_, FRep->text(), orderCardTime);
    } catch (const data::DbError& error) {
        tellCardFailure(error);
        return;
    }
    // The print is sorted by date, then by employee.
    Stampa1.SortFields[0] = QStringLiteral("+{StaCart.Data}");
    Stampa1.SortFields[1] = QStringLiteral("+{StaCart.Dipendente}");
    framework::StampaReport(*this, Stampa1);
}

void FrmVisCartOrd::GriCart_MouseDown(Qt::MouseButton button, const QPoint& at) {
    if (button != Qt::RightButton) return;
    const QList<QTableWidgetSelectionRange> ranges = GriCart->selectedRanges();
    if (ranges.isEmpty()) return;
    // Several ranges become one span, from the topmost to the bottommost selected row, with any
    // unselected rows between them. For example, selecting rows 2 and 5 (counting from 0) stores 3
    // and 6.
    int first = ranges.front().topRow(), last = ranges.front().bottomRow();
    for (const auto& r : ranges) {
        first = std::min(first, r.topRow());
        last = std::max(last, r.bottomRow());
    }
    // Grid rows count from 1 under the captions.
    auto& m = framework::corvaneM();
    m.SpostaRigaIni = first + 1;
    m.SpostaRigaFin = last + 1;
    m.SpostaAnno = int(data::vbVal(FAnno->text()));
    // An order number that does not parse is stored as 0.
    m.SpostaOrdine = data::parseWholeNumber(FOrd->text()).value_or(0);
    m.SpostaProgr = int(data::vbVal(FProg->text()));
    // A null (0,0) point stores the rows without showing the menu.
    if (isVisible() && !at.isNull()) mnuSposta->popup(GriCart->viewport()->mapToGlobal(at));
}

void FrmVisCartOrd::Sposta() {
    const auto& m = framework::corvaneM();
    std::vector<calculation::MoveLine> chosen;
    for (int row = m.SpostaRigaIni; row <= m.SpostaRigaFin; ++row) {
        // For example, the blank line of an empty card is row 1 while lines_ is empty, so it adds
        // no move.
        if (row < 1 || row > int(lines_.size())) continue;  // an empty line moves nothing
        const OrderCardLine& l = lines_[size_t(row - 1)];
        // An open entry keeps its exit as nullopt.
        calculation::MoveLine move{l.day, l.employee, l.entry.hour, l.entry.minute, std::nullopt};
        if (l.exit) move.exit = std::pair{l.exit->hour, l.exit->minute};
        chosen.push_back(move);
    }
    try {
        calculation::SpostaOrd dialog(
            FAnno->text(), FOrd->text(), FProg->text(), std::move(chosen),
            database(framework::inCompany(CompanyDatabase)), [this] { Elabora(); }, this);
        platform::runDialog(dialog);
    } catch (const data::DbError& error) {
        tellCardFailure(error);
    }
}

}  // namespace ordercard
