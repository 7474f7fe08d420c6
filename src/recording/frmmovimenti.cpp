/*
 * Builds the movement register window from four parts on one page: a selection bar of criteria
 * boxes with an OK button, a grid bound to Data2 on MovimentiA, a recall frame with "Richiamo
 * riga", and an edit frame whose boxes are bound to Data1 on Movimenti, plus a fast-deletion
 * group. afterLoad hides everything but the bar and only then sets loaded_, which gates lookups
 * and Ordinamento. Command1_Click turns the bar into queries, and SSRich_Click or a double click
 * on the grid recalls the current grid row into the edit frame by Progr. Leaving FProgr runs
 * recallOrNew through progrLock_, which opens the matching movement or starts a new one prefilled
 * from the bar. Controlli, GesProg and Aggiorna check, renumber and save the open row, while
 * CancVel and SSCommand7_Click drive the fast deletion.
 */
#include "recording/frmmovimenti.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "data/datacontrol.h"
#include "data/dberror.h"
#include "framework/commandsurface.h"
#include "framework/corvanem.h"
#include "framework/enabling.h"
#include "framework/fieldwidgets.h"
#include "framework/frmselez.h"
#include "framework/gridmodel.h"
#include "framework/keyfilters.h"
#include "framework/layout.h"
#include "framework/paths.h"
#include "framework/recordcommands.h"
#include "framework/waitcursor.h"
#include "platform/messages.h"
#include "recording/commandlock.h"
#include "recording/employeelookup.h"
#include "recording/entryfield.h"
#include "recording/fastdeletion.h"
#include "recording/movementrow.h"
#include "recording/registerwindow.h"

namespace recording {

namespace {

// Resolved through framework::inCompany for both data controls and for companyDb(), so the bound
// boxes, the grid and the lookups share one database file.
const QString CompanyDb = QStringLiteral("DorviLavoro.mdb");
// Used by afterLoad as both query texts of sqlEdit_, with no parameters.
const QString AllMovements = QStringLiteral("Select * From Movimenti");

QLabel* label(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}

}  // namespace

// Construction order matters: the boxes must exist before Data1 binds them, and progrLock_ is
// created in buildEditFrame before setWidgets receives it as a key lock.
FrmMovimenti::FrmMovimenti(QWidget* parent) : RegisterWindow(FormName, true, parent) {
    // buildPage supplies the column the list and frames are stacked in, and Pagina.first() is the
    // page that parents the bar, list and frames.
    QVBoxLayout* column = buildPage();
    QWidget* page = Pagina.first();

    // Must follow buildPage, because buildBar appends its layout to the page's existing layout.
    buildBar(page);
    DBPres = listView(page, QStringLiteral("DBPres"));
    GesTas = new QFrame(page);
    GesTas->setObjectName(QStringLiteral("GesTas"));
    SSRich = framework::button(GesTas, QStringLiteral("Richiamo riga"), QStringLiteral("SSRich"));
    auto* tas = new QHBoxLayout(GesTas);
    tas->setContentsMargins(0, 0, 0, 0);
    tas->addStretch();
    tas->addWidget(SSRich);
    buildEditFrame();
    buildFastDeletion();

    // Stretch factor 1 gives the list all spare height when it is shown.
    column->addWidget(DBPres, 1);
    column->addWidget(CancV);
    column->addWidget(GesTas);
    column->addWidget(GesRiga);
    // With no list shown the bar stays at the top.
    column->addStretch(0);

    // Data1(0) on Movimenti (the edit frame's boxes), Data2 on MovimentiA (the grid).
    auto* data1 = addDataControl(QStringLiteral("Data1"), framework::inCompany(CompanyDb),
                                 QStringLiteral("Movimenti"));
    // Pairs each edit-frame box with its Movimenti field. FCog and FDca are left out because they
    // show lookup results rather than stored values.
    const std::pair<QLineEdit*, const char*> bound[] = {
        {FProgr, "Progr"},  {FTerm, "Terminale"}, {FDipen, "Dipendente"}, {FDat, "Data"},
        {FCaus, "Causale"}, {FOra, "Ora"},        {FMin, "Minuti"},       {FFlag, "Flag"},
        {FOrd, "Ordine"},   {FAnno, "Anno"},      {FProg, "Progressivo"}, {FReo, "RepOrd"},
        {FRed, "RepDip"}};
    for (const auto& [w, field] : bound) data1->bind(w, QString::fromUtf8(field));
    Data2_ = addDataControl(QStringLiteral("Data2"), framework::inCompany(CompanyDb),
                            QStringLiteral("MovimentiA"));
    // bindGrid creates the grid model over Data2_; grid_ is kept so the column widths can be
    // reapplied on model resets.
    grid_ = framework::bindGrid(DBPres, Data2_);
    // First list: 17 field names; second list: the 17 captions shown in the same order.
    grid_->setColumns(
        {"Progr", "Dipendente", "Nome", "Cognome", "Terminale", "Data", "Causale", "Anno", "Ordine",
         "Progressivo", "Ora", "Minuti", "Flag", "DataComp", "OrdComp", "RepOrd", "RepDip"},
        {"Progr", "Dipen", "Nome", "Cognome", "Term", "Data", "Cau", "Anno", "Ordine", "PR", "Ora",
         "Min", "Flag", "DataComp", "OrdComp", "RepOrd", "RepDip"});
    // Each column as wide as its caption or the digits it holds (names and
    // dates wider), so that the movement's hour and minutes are in sight.
    auto sizeColumns = [this] {
        // One character count per column, in the setColumns order. For example, column 5 (Data)
        // gets 10 zeros' width plus 10 px, unless its header caption needs more.
        static constexpr int digits[] = {6, 5, 10, 12, 4, 10, 2, 2, 5, 1, 2, 2, 1, 10, 5, 3, 3};
        // Stops at the shorter of the array and the model's column count, so a grid with fewer
        // columns is not indexed past its end.
        for (int c = 0; c < int(std::size(digits)) && c < grid_->columnCount(); ++c)
            DBPres->setColumnWidth(
                c,
                std::max(DBPres->horizontalHeader()->sectionSizeHint(c),
                         DBPres->fontMetrics().horizontalAdvance(QString(digits[c], u'0')) + 10));
    };
    // Widths are reapplied after every model reset, and also once right away for the initial
    // state.
    connect(grid_, &QAbstractItemModel::modelReset, this, sizeColumns);
    sizeColumns();

    // Hands the shared RegisterWindow logic its list, its data control, its frames and its
    // buttons. The bar's key boxes and OK are named here as lockedWhileInserting.
    setWidgets({.list = DBPres,
                .listControl = Data2_,
                .grid = grid_,
                .recallFrame = GesTas,
                .editFrame = GesRiga,
                .ok = Command1,
                .recall = SSRich,
                .lockedWhileInserting = {FSProgr, FSTerm, FSDipen, FSDat, FSCaus, Command1},
                .keyLocks = {progrLock_}});

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(SSRich, &QPushButton::clicked, this, [this] { SSRich_Click(); });
    // A double click on the grid does exactly what "Richiamo riga" does.
    connect(DBPres, &QTableView::doubleClicked, this, [this] { SSRich_Click(); });
    connect(SSCommand1, &QPushButton::clicked, this, [this] { SSCommand1_Click(); });
    connect(SSCommand2, &QPushButton::clicked, this, [this] { SSCommand2_Click(); });
    connect(SSCommand3, &QPushButton::clicked, this, [this] { SSCommand3_Click(); });
    connect(SSCommand7, &QPushButton::clicked, this, [this] { SSCommand7_Click(); });
    connect(SSCommand5, &QPushButton::clicked, this, [this] { SSCommand5_Click(); });

    setDesignSize(6390, 10620);
}

// Builds the two-row selection bar and wires its input checks. Every criterion change withdraws
// the current selection.
void FrmMovimenti::buildBar(QWidget* parent) {
    auto* bar = new QGridLayout;
    FSProgr = entryBox(parent, "FSProgr", 6);
    FSDipen = entryBox(parent, "FSDipen", 5);
    FSCog = entryBox(parent, "FSCog", 0, 16);
    SSCommand2 = framework::button(parent, QStringLiteral("..."), QStringLiteral("SSCommand2"));
    // Narrows the lookup button to about four characters' width.
    SSCommand2->setFixedWidth(framework::charWidth(SSCommand2, 4));
    FSAnno = entryBox(parent, "FSAnno", 2);
    FSOrd = entryBox(parent, "FSOrd", 5);
    FSProg = entryBox(parent, "FSProg", 1);
    FSReo = entryBox(parent, "FSReo", 3);
    FSRed = entryBox(parent, "FSRed", 3);
    FSTerm = entryBox(parent, "FSTerm", 4);
    FSDat = entryBox(parent, "FSDat", 10);
    FSCaus = entryBox(parent, "FSCaus", 2);
    Command1 = framework::button(parent, QStringLiteral("OK"), QStringLiteral("Command1"));

    auto* row1 = new QHBoxLayout;
    row1->addWidget(label(QStringLiteral("N. Progr."), parent));
    row1->addWidget(FSProgr);
    row1->addSpacing(8);
    row1->addWidget(label(QStringLiteral("Dipendente"), parent));
    row1->addWidget(FSDipen);
    row1->addWidget(FSCog);
    row1->addWidget(SSCommand2);
    row1->addSpacing(8);
    row1->addWidget(label(QStringLiteral("Anno"), parent));
    row1->addWidget(FSAnno);
    row1->addSpacing(8);
    row1->addWidget(label(QStringLiteral("Ordine"), parent));
    row1->addWidget(FSOrd);
    row1->addWidget(FSProg);
    row1->addStretch();
    auto* row2 = new QHBoxLayout;
    row2->addWidget(label(QStringLiteral("Rep.ordine"), parent));
    row2->addWidget(FSReo);
    row2->addSpacing(8);
    row2->addWidget(label(QStringLiteral("Rep.dipend."), parent));
    row2->addWidget(FSRed);
    row2->addSpacing(8);
    row2->addWidget(label(QStringLiteral("Terminale"), parent));
    row2->addWidget(FSTerm);
    row2->addSpacing(8);
    row2->addWidget(label(QStringLiteral("Data"), parent));
    row2->addWidget(FSDat);
    row2->addSpacing(8);
    row2->addWidget(label(QStringLiteral("Causale"), parent));
    row2->addWidget(FSCaus);
    row2->addStretch();
    row2->addWidget(Command1);
    bar->addLayout(row1, 0, 0);
    bar->addLayout(row2, 1, 0);
    // Assumes the page's layout is a QVBoxLayout; a page with any other layout type would make
    // this cast invalid.
    static_cast<QVBoxLayout*>(parent->layout())->addLayout(bar);

    // Digits only for these boxes. FSCog takes free text, and FSReo, FSRed and FSCaus get no key
    // filter.
    for (QLineEdit* b : {FSProgr, FSDipen, FSAnno, FSOrd, FSProg, FSTerm})
        framework::applyKeyFilter(b, framework::KeyFilter::Digits);
    framework::applyKeyFilter(FSDat, framework::KeyFilter::Dates);
    for (QLineEdit* b : {FSProgr, FSDipen, FSOrd}) checkOnLeave(b, FieldKind::WholeNumber);
    checkOnLeave(FSCaus, FieldKind::ShortWholeNumber);
    checkOnLeave(FSDat, FieldKind::Date);
    // Any change to these criteria calls withdrawSelection(false); the bar's lookup button instead
    // passes true (SSCommand2_Click).
    for (QLineEdit* b :
         {FSProgr, FSCog, FSAnno, FSOrd, FSProg, FSTerm, FSDat, FSCaus, FSReo, FSRed})
        connect(b, &QLineEdit::textChanged, this, [this] { withdrawSelection(false); });
    // FSDipen both withdraws the selection and refreshes FSCog with the surname for that employee
    // number.
    connect(FSDipen, &QLineEdit::textChanged, this, [this] {
        withdrawSelection(false);
        // FSCog's own textChanged is connected above, so without blocking it the surname write
        // would call withdrawSelection a second time.
        FSCog->blockSignals(true);
        // lookup returns an empty string until afterLoad has set loaded_, so edits made during
        // construction run no query.
        FSCog->setText(lookup(QStringLiteral("SELECT Cognome FROM Dipendenti WHERE NumOrdine = ?"),
                              QVariant::fromValue<qlonglong>(numericValue(FSDipen->text()))));
        FSCog->blockSignals(false);
    });
}

// Builds the edit frame of bound boxes, its employee and reason lookups, and the lock on the
// number box.
void FrmMovimenti::buildEditFrame() {
    GesRiga = new QFrame(Pagina.first());
    GesRiga->setObjectName(QStringLiteral("GesRiga"));
    GesRiga->setFrameShape(QFrame::StyledPanel);
    FProgr = entryBox(GesRiga, "FProgr", 6);
    FTerm = entryBox(GesRiga, "FTerm", 4);
    FDipen = entryBox(GesRiga, "FDipen", 5);
    FCog = entryBox(GesRiga, "FCog", 0, 16);
    // Read only; it is filled from FDipen by the textChanged handler below.
    FCog->setReadOnly(true);
    SSCommand1 = framework::button(GesRiga, QStringLiteral("..."), QStringLiteral("SSCommand1"));
    SSCommand1->setFixedWidth(framework::charWidth(SSCommand1, 4));
    FDat = entryBox(GesRiga, "FDat", 10);
    FCaus = entryBox(GesRiga, "FCaus", 2);
    FDca = entryBox(GesRiga, "FDca", 0, 16);
    FDca->setReadOnly(true);
    SSCommand3 = framework::button(GesRiga, QStringLiteral("..."), QStringLiteral("SSCommand3"));
    SSCommand3->setFixedWidth(framework::charWidth(SSCommand3, 4));
    FOra = entryBox(GesRiga, "FOra", 2);
    FMin = entryBox(GesRiga, "FMin", 2);
    FFlag = entryBox(GesRiga, "FFlag", 1);
    FOrd = entryBox(GesRiga, "FOrd", 5);
    FAnno = entryBox(GesRiga, "FAnno", 2);
    FProg = entryBox(GesRiga, "FProg", 1);
    FReo = entryBox(GesRiga, "FReo", 3);
    FRed = entryBox(GesRiga, "FRed", 3);

    auto* g = new QGridLayout(GesRiga);
    // Puts a label at column col and its boxes, followed by a stretch, at col + 1. This gives up
    // to three label/box pairs per grid row, at columns 0, 2 and 4.
    auto pair = [&](int row, int col, const QString& text, std::initializer_list<QWidget*> ws) {
        g->addWidget(label(text, GesRiga), row, col);
        auto* h = new QHBoxLayout;
        for (QWidget* w : ws) h->addWidget(w);
        h->addStretch();
        g->addLayout(h, row, col + 1);
    };
    pair(0, 0, QStringLiteral("N. Progr."), {FProgr});
    pair(0, 2, QStringLiteral("Terminale"), {FTerm});
    pair(0, 4, QStringLiteral("Flag"), {FFlag});
    pair(1, 0, QStringLiteral("Dipendente"), {FDipen, FCog, SSCommand1});
    pair(1, 2, QStringLiteral("Data"), {FDat});
    pair(1, 4, QStringLiteral("Orario (hh,mm)"), {FOra, FMin});
    pair(2, 0, QStringLiteral("Causale"), {FCaus, FDca, SSCommand3});
    pair(2, 2, QStringLiteral("Ordine"), {FOrd, FProg});
    pair(2, 4, QStringLiteral("Anno"), {FAnno});
    pair(3, 0, QStringLiteral("Rep.ordine"), {FReo});
    pair(3, 2, QStringLiteral("Rep.dipend."), {FRed});
    // Stretching the column after the last pair keeps the pairs packed to the left.
    g->setColumnStretch(5, 1);

    for (QLineEdit* b : {FProgr, FTerm, FDipen, FCaus, FOra, FMin, FFlag, FOrd, FAnno, FProg})
        framework::applyKeyFilter(b, framework::KeyFilter::Digits);
    framework::applyKeyFilter(FDat, framework::KeyFilter::Dates);
    checkOnLeave(FDipen, FieldKind::WholeNumber);
    checkOnLeave(FCaus, FieldKind::ShortWholeNumber);
    checkOnLeave(FDat, FieldKind::Date);
    // progrLock_ checks FProgr as a whole number. Its leave handler decides whether an existing
    // movement is recalled or a new one is started.
    progrLock_ = new CommandLock(*this, FProgr, FieldKind::WholeNumber);
    progrLock_->setOnLeave([this] { recallOrNew(); });
    // Unlike the bar, no signal blocking is needed here, because FCog has no textChanged handler.
    connect(FDipen, &QLineEdit::textChanged, this, [this] {
        FCog->setText(lookup(QStringLiteral("SELECT Cognome FROM Dipendenti WHERE NumOrdine = ?"),
                             QVariant::fromValue<qlonglong>(numericValue(FDipen->text()))));
    });
    connect(FCaus, &QLineEdit::textChanged, this, [this] {
        // An empty box names no reason (its value 0 is the entry's code).
        if (FCaus->text().trimmed().isEmpty()) {
            FDca->clear();
            return;
        }
        FDca->setText(lookup(QStringLiteral("SELECT Descrizione FROM Causali WHERE Codice = ?"),
                             QVariant::fromValue<qlonglong>(numericValue(FCaus->text()))));
    });
}

// Builds the hidden fast-deletion group: ranges of numbers, employees and dates, plus year, order
// and progressive, with Conferma and Annulla.
void FrmMovimenti::buildFastDeletion() {
    CancV = new QGroupBox(QStringLiteral("Cancellazione veloce"), Pagina.first());
    CancV->setObjectName(QStringLiteral("CancV"));
    FDma1 = entryBox(CancV, "FDma1", 6);
    FDma2 = entryBox(CancV, "FDma2", 6);
    FDDi1 = entryBox(CancV, "FDDi1", 5);
    FDDi2 = entryBox(CancV, "FDDi2", 5);
    FDda1 = entryBox(CancV, "FDda1", 10);
    FDda2 = entryBox(CancV, "FDda2", 10);
    FDanno = entryBox(CancV, "FDanno", 2);
    // Gives the year box the two-digit "00" display pattern.
    framework::setDisplayFormat(FDanno, QStringLiteral("00"));
    FDOrd = entryBox(CancV, "FDOrd", 5);
    FDPro = entryBox(CancV, "FDPro", 1);
    SSCommand7 = framework::button(CancV, QStringLiteral("Conferma"), QStringLiteral("SSCommand7"));
    SSCommand5 = framework::button(CancV, QStringLiteral("Annulla"), QStringLiteral("SSCommand5"));
    auto* g = new QGridLayout(CancV);
    auto row = [&](int r, const QString& text, std::initializer_list<QWidget*> ws) {
        g->addWidget(label(text, CancV), r, 0);
        auto* h = new QHBoxLayout;
        for (QWidget* w : ws) h->addWidget(w);
        h->addStretch();
        g->addLayout(h, r, 1);
    };
    row(0, QStringLiteral("Da N.Prog a N.Prog"), {FDma1, FDma2});
    row(1, QStringLiteral("Da dipend. a dipend."), {FDDi1, FDDi2});
    row(2, QStringLiteral("Da data a data"), {FDda1, FDda2});
    row(3, QStringLiteral("Anno Ordine Prog"), {FDanno, FDOrd, FDPro});
    // The Conferma/Annulla row spans both grid columns beneath the four range rows.
    g->addLayout(framework::buttonRow({SSCommand7, SSCommand5}), 4, 0, 1, 2);
    // Digits only for every box except the two date boxes, which get the Dates filter instead.
    for (QLineEdit* b : {FDma1, FDma2, FDDi1, FDDi2, FDanno, FDOrd, FDPro})
        framework::applyKeyFilter(b, framework::KeyFilter::Digits);
    for (QLineEdit* b : {FDda1, FDda2}) {
        framework::applyKeyFilter(b, framework::KeyFilter::Dates);
        checkOnLeave(b, FieldKind::Date);
    }
    // Only the number range is checked on leave as whole numbers; the employee range and the
    // year/order/progressive boxes are checked later, in SSCommand7_Click.
    for (QLineEdit* b : {FDma1, FDma2}) checkOnLeave(b, FieldKind::WholeNumber);
}

data::Database& FrmMovimenti::companyDb() {
    return database(framework::inCompany(CompanyDb));
}

// Returns an empty string until afterLoad has finished, so text changes during setup never reach
// the database.
QString FrmMovimenti::lookup(const QString& sql, const QVariant& value) {
    if (!loaded_) return {};
    return lookupText(companyDb(), sql, value);
}

// Puts the window in its initial state: only the selection bar is shown, and nothing is listed
// until the bar's OK.
void FrmMovimenti::afterLoad() {
    sqlEdit_ = BoundQuery{AllMovements, AllMovements, {}};
    GesRiga->hide();
    GesTas->hide();
    CancV->hide();
    SSRich->setEnabled(false);
    const QDate elab = framework::corvaneM().DataElab;
    // Prefills the year criterion with the two-digit year of DataElab; for example, 2005 gives
    // "05" and 2024 gives "24". An invalid date leaves it empty.
    FSAnno->setText(elab.isValid()
                        ? QStringLiteral("%1").arg(elab.year() % 100, 2, 10, QLatin1Char('0'))
                        : QString());
    // The grid stays disabled and hidden until a selection is confirmed.
    DBPres->setEnabled(false);
    DBPres->hide();
    // SqlBase is the base Ordinamento appends its ordering to.
    framework::corvaneM().SqlBase = QStringLiteral("Select * from Movimenti");
    bar_ = SelectionBarState(true);
    followDefaultButton();
    // Set last, so the lookups and Ordinamento triggered while loading are skipped.
    loaded_ = true;
}

void FrmMovimenti::afterActivation() {
    TastiPers();
    framework::commandSurface().Elenco();
}

// --- Selection bar -----------------------------------------------------------------

void FrmMovimenti::Command1_Click() {
    // Only eight bar boxes go into the selection; FSCog, FSReo and FSRed are not passed.
    const SelectionOutcome out = movementSelection(
        MovementBar{FSProgr->text(), FSDipen->text(), FSAnno->text(), FSOrd->text(), FSProg->text(),
                    FSTerm->text(), FSDat->text(), FSCaus->text()});
    // A non-numeric criterion warns with the check-data message. Any other failure simply returns
    // here without confirming.
    if (out.failure == SelectionOutcome::Failure::NotANumber) {
        warnRegister(checkDataMessage());
        return;
    }
    if (out.ok()) confirmSelection(out.queries);
}

void FrmMovimenti::SSRich_Click() {
    data::Recordset* gridRs = Data2_->recordset();
    // A grid without a current row has no number to look for.
    if (!gridRs || !gridRs->hasCurrent()) return;
    // Recalls the movement whose Progr equals the grid's current row, with FProgr as the box that
    // receives the number.
    recallRow(QStringLiteral("Progr = ?"), {gridRs->field(QStringLiteral("Progr"))}, FProgr);
}

// --- Edit frame ----------------------------------------------------------------------

void FrmMovimenti::copyBarIntoRow() {
    // Copies nine bar criteria into the new row; FSProgr and FSCog are not copied. FCog follows
    // FDipen through its own handler.
    FDipen->setText(FSDipen->text());
    FAnno->setText(FSAnno->text());
    FOrd->setText(FSOrd->text());
    FProg->setText(FSProg->text());
    FReo->setText(FSReo->text());
    FRed->setText(FSRed->text());
    FTerm->setText(FSTerm->text());
    FDat->setText(FSDat->text());
    FCaus->setText(FSCaus->text());
    // Each copied box is flagged as changed, because text set by code would otherwise not count as
    // typed in when the row is saved.
    data::DataControl* data1 = Data1.front();
    for (QLineEdit* b : {FDipen, FAnno, FOrd, FProg, FReo, FRed, FTerm, FDat, FCaus})
        data1->setDataChanged(b, true);
}

void FrmMovimenti::Inserisci() {
    // The next number is fetched before startNewRow, so a failing query returns before any new row
    // is opened.
    std::int64_t next = 1;
    try {
        next = nextMovementNumber(companyDb());
    } catch (const data::DbError& e) {
        framework::reportDbError(e);
        return;
    }
    // If startNewRow refuses, nothing is prefilled.
    if (!startNewRow()) return;
    FProgr->setText(QString::number(next));
    Data1.front()->setDataChanged(FProgr, true);
    copyBarIntoRow();
    FProgr->setFocus();
    progrLock_->entered();
}

// Runs when FProgr is left: it opens the stored movement with that number, or starts a new one
// under it.
void FrmMovimenti::recallOrNew() {
    const QString text = FProgr->text();
    // An empty box recalls nothing: the save's checks answer it.
    if (text.isEmpty()) return;
    const auto number = wholeNumber(text);
    // Text that is not a whole number leaves the frame as it is.
    if (!number) return;
    data::DataControl* data1 = Data1.front();
    data::Recordset* rs = data1->recordset();
    if (!rs) return;
    // Pending edits and changed boxes are cancelled before moving, so no unsaved typing is carried
    // over to another record.
    if (rs->editMode() != data::EditMode::None || data1->anyDataChanged()) data1->cancelUpdate();
    // Found: the edit frame now shows the stored movement and newRow_ is cleared.
    if (rs->findFirst(QStringLiteral("Progr = ?"), {*number})) {
        newRow_ = false;
        openRow_.recalled(*rs);
        data1->updateControls();
        if (GesRiga->isVisible()) FDipen->setFocus();
        return;
    }
    // Not found: a new record is opened and the typed number is written back into FProgr after
    // NuovoRecord. For example, typing 125 with no movement 125 starts movement 125, prefilled
    // from the bar.
    framework::NuovoRecord(*this);
    newRow_ = true;
    openRow_.started();
    FProgr->setText(QString::number(*number));
    data1->setDataChanged(FProgr, true);
    copyBarIntoRow();
}

// Checks the open row before saving. ErrOp is reset to 0 and set to 1 on any refusal; Aggiorna
// reads it after Registra.
void FrmMovimenti::Controlli() {
    auto& m = framework::corvaneM();
    m.ErrOp = 0;
    data::DataControl* data1 = Data1.front();
    data::Recordset* rs = data1->recordset();
    MovementRowBoxes b;
    // A pending add has no stored number to compare with, so storedProgr is only filled for an
    // existing current row.
    b.adding = rs && rs->editMode() == data::EditMode::AddPending;
    b.progr = FProgr->text();
    b.progrChanged = data1->dataChanged(FProgr);
    if (!b.adding && rs && rs->hasCurrent())
        b.storedProgr = rs->field(QStringLiteral("Progr")).toString();
    b.employee = FDipen->text();
    b.hour = FOra->text();
    b.minute = FMin->text();
    b.order = FOrd->text();
    b.year = FAnno->text();
    b.progressive = FProg->text();
    // checkMovementRow may rewrite the progr, minute and progressive texts in b; the code below
    // compares them against the boxes.
    const RowCheck check = checkMovementRow(b);
    if (!check.ok) {
        // On failure, a rewritten number is shown in FProgr but flagged unchanged.
        if (FProgr->text() != b.progr) {
            FProgr->setText(b.progr);
            data1->setDataChanged(FProgr, false);
        }
        warnRegister(check.message);
        m.ErrOp = 1;
        return;
    }
    // On success, the normalised minute and progressive texts replace the boxes' texts and are
    // flagged for saving.
    for (const auto& [box, text] : {std::pair{FMin, &b.minute}, std::pair{FProg, &b.progressive}})
        if (box->text() != *text) {
            box->setText(*text);
            data1->setDataChanged(box, true);
        }
}

void FrmMovimenti::GesProg() {
    // Another workstation took the number meanwhile: the next one, silently.
    const auto number = wholeNumber(FProgr->text());
    // Empty or non-numeric text counts as 0, which gives 1; for example, 125 becomes 126.
    FProgr->setText(QString::number(std::int64_t(number.value_or(0)) + 1));
    Data1.front()->setDataChanged(FProgr, true);
}

// Saves the open row. Nothing happens unless the frame still holds its row.
void FrmMovimenti::Aggiorna() {
    if (!frameHoldsItsRow()) return;
    data::DataControl* data1 = Data1.front();
    // An empty terminal or flag is saved as "0".
    for (QLineEdit* b : {FTerm, FFlag})
        if (b->text().isEmpty()) {
            b->setText(QStringLiteral("0"));
            data1->setDataChanged(b, true);
        }
    framework::Registra(*this);
    // An ErrOp of 1 left by the save skips rowSaved, so the frame stays open for correction.
    if (framework::corvaneM().ErrOp == 1) return;
    rowSaved();
}

void FrmMovimenti::Cancella() {
    deleteRow();
}

void FrmMovimenti::Azzera() {
    framework::EliminaTutto(*this);
}

void FrmMovimenti::StopOp() {
    abandonRow();
}

void FrmMovimenti::Rivedi() {
    reviewSelection();
}

void FrmMovimenti::Ordinamento() {
    // The load's own call finds the table as it opened.
    if (!loaded_) return;
    data::DataControl* data1 = Data1.front();
    // Re-queries Data1 on SqlBase, which afterLoad set, ordered by Progr.
    data1->setRecordSource(framework::corvaneM().SqlBase + QStringLiteral(" Order By Progr"));
    data1->refresh();
}

// --- Lookups -------------------------------------------------------------------------

void FrmMovimenti::SSCommand1_Click() {
    // The box is flagged as changed only when an employee was actually chosen.
    if (chooseEmployee(employeeLookup(FDipen->text(), FCog->text()), FDipen))
        Data1.front()->setDataChanged(FDipen, true);
}

void FrmMovimenti::SSCommand2_Click() {
    // The bar's lookup passes true, unlike typing in the bar, which passes false.
    withdrawSelection(true);
    // No changed flag is set here, because the bar's boxes are not bound to Data1.
    chooseEmployee(employeeLookup(FSDipen->text(), FSCog->text()), FSDipen);
}

void FrmMovimenti::SSCommand3_Click() {
    const BoundQuery q = reasonLookup();
    // The chosen reason's Codice goes into FCaus, whose text handler then fills FDca with its
    // description.
    if (auto row = framework::scegli(framework::companyDatabase(), q.sql, q.params)) {
        FCaus->setText(row->values.value(QStringLiteral("Codice")).toString());
        Data1.front()->setDataChanged(FCaus, true);
        FCaus->setFocus();
    }
}

// --- Personal key and fast deletion ----------------------------------------------------

void FrmMovimenti::CancVel() {
    // The fast-deletion frame opens only behind the password check.
    if (!fastDeletionPassword()) return;
    // Only the six range boxes are cleared; year, order and progressive keep their last values.
    for (QLineEdit* b : {FDma1, FDma2, FDDi1, FDDi2, FDda1, FDda2}) b->clear();
    CancV->show();
}

void FrmMovimenti::SSCommand5_Click() {
    CancV->hide();
}

void FrmMovimenti::SSCommand7_Click() {
    MovementDeletionBoxes b{FDma1->text(),  FDma2->text(), FDDi1->text(),
                            FDDi2->text(),  FDda1->text(), FDda2->text(),
                            FDanno->text(), FDOrd->text(), FDPro->text()};
    // checkMovementDeletion may normalise the range texts in b, and the six range boxes are
    // refreshed with them below.
    const FastDeletionCheck check = checkMovementDeletion(b);
    const std::pair<QLineEdit*, const QString*> back[] = {
        {FDma1, &b.progrFrom},  {FDma2, &b.progrTo},  {FDDi1, &b.employeeFrom},
        {FDDi2, &b.employeeTo}, {FDda1, &b.dateFrom}, {FDda2, &b.dateTo}};
    for (const auto& [w, text] : back) w->setText(*text);
    // Nothing deleted: the frame stays for another range.
    if (confirmFastDeletion(check) > 0) CancV->hide();
}

}  // namespace recording
