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

#include "data/datacontrol.h"
#include "data/dberror.h"
#include "framework/commandsurface.h"
#include "framework/corvanem.h"
#include "framework/enabling.h"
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

namespace recording {

namespace {

const QString CompanyDb = QStringLiteral("DorviLavoro.mdb");
const QString AllMovements = QStringLiteral("Select * From Movimenti");

QLineEdit* box(QWidget* parent, const QString& name, int length, int widthChars = 0) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    if (length > 0) b->setMaxLength(length);
    // Room for as many digits as the box takes, and its frame.
    const int chars = widthChars ? widthChars : length;
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('0'))) + 16);
    return b;
}

QLabel* label(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    return l;
}

void warn(const QString& text) {
    platform::tell(framework::corvaneM().TitoloMsg, text, platform::Icon::Exclamation);
}

void setInsertOffered(framework::FormArchivio& form, bool on) {
    form.GFzIns = on;
    framework::commandSurface().setMenuEnabled(QStringLiteral("mnuIns"), on);
    framework::commandSurface().setKeyEnabled(1, framework::key::Inserisci, on);
}

}  // namespace

FrmMovimenti::FrmMovimenti(QWidget* parent) : FormArchivio(FormName, parent) {
    auto* page = new QFrame(this);
    page->setObjectName(QStringLiteral("Pagina0"));
    Pagina.append(page);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(page);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);

    buildBar(page);
    DBPres = new QTableView(page);
    DBPres->setObjectName(QStringLiteral("DBPres"));
    DBPres->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBPres->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBPres->verticalHeader()->setDefaultSectionSize(DBPres->fontMetrics().height() + 4);
    DBPres->horizontalHeader()->setDefaultSectionSize(
        DBPres->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")));
    GesTas = new QFrame(page);
    GesTas->setObjectName(QStringLiteral("GesTas"));
    SSRich = framework::button(GesTas, QStringLiteral("Richiamo riga"), QStringLiteral("SSRich"));
    auto* tas = new QHBoxLayout(GesTas);
    tas->setContentsMargins(0, 0, 0, 0);
    tas->addStretch();
    tas->addWidget(SSRich);
    buildEditFrame();
    buildFastDeletion();

    column->addWidget(DBPres, 1);
    column->addWidget(CancV);
    column->addWidget(GesTas);
    column->addWidget(GesRiga);

    // Data1(0) on Movimenti (the edit frame's boxes), Data2 on MovimentiA (the grid).
    auto* data1 = addDataControl(QStringLiteral("Data1"), framework::inCompany(CompanyDb),
                                 QStringLiteral("Movimenti"));
    const std::pair<QLineEdit*, const char*> bound[] = {
        {FProgr, "Progr"},  {FTerm, "Terminale"}, {FDipen, "Dipendente"}, {FDat, "Data"},
        {FCaus, "Causale"}, {FOra, "Ora"},        {FMin, "Minuti"},       {FFlag, "Flag"},
        {FOrd, "Ordine"},   {FAnno, "Anno"},      {FProg, "Progressivo"}, {FReo, "RepOrd"},
        {FRed, "RepDip"}};
    for (const auto& [w, field] : bound) data1->bind(w, QString::fromUtf8(field));
    Data2_ = addDataControl(QStringLiteral("Data2"), framework::inCompany(CompanyDb),
                            QStringLiteral("MovimentiA"));
    grid_ = framework::bindGrid(DBPres, Data2_);
    grid_->setColumns(
        {"Progr", "Dipendente", "Nome", "Cognome", "Terminale", "Data", "Causale", "Anno", "Ordine",
         "Progressivo", "Ora", "Minuti", "Flag", "DataComp", "OrdComp", "RepOrd", "RepDip"},
        {"Progr", "Dipen", "Nome", "Cognome", "Term", "Data", "Cau", "Anno", "Ordine", "PR", "Ora",
         "Min", "Flag", "DataComp", "OrdComp", "RepOrd", "RepDip"});

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(SSRich, &QPushButton::clicked, this, [this] { SSRich_Click(); });
    connect(DBPres, &QTableView::doubleClicked, this, [this] { SSRich_Click(); });
    connect(SSCommand1, &QPushButton::clicked, this, [this] { SSCommand1_Click(); });
    connect(SSCommand2, &QPushButton::clicked, this, [this] { SSCommand2_Click(); });
    connect(SSCommand3, &QPushButton::clicked, this, [this] { SSCommand3_Click(); });
    connect(SSCommand7, &QPushButton::clicked, this, [this] { SSCommand7_Click(); });
    connect(SSCommand5, &QPushButton::clicked, this, [this] { SSCommand5_Click(); });

    setDesignSize(6390, 10620);
    resize(framework::twipsToPixels(10620, logicalDpiX()),
           framework::twipsToPixels(6390, logicalDpiY()));
}

void FrmMovimenti::buildBar(QWidget* parent) {
    auto* bar = new QGridLayout;
    FSProgr = box(parent, "FSProgr", 6);
    FSDipen = box(parent, "FSDipen", 5);
    FSCog = box(parent, "FSCog", 0, 16);
    SSCommand2 = framework::button(parent, QStringLiteral("..."), QStringLiteral("SSCommand2"));
    SSCommand2->setFixedWidth(framework::charWidth(SSCommand2, 4));
    FSAnno = box(parent, "FSAnno", 2);
    FSOrd = box(parent, "FSOrd", 5);
    FSProg = box(parent, "FSProg", 1);
    FSReo = box(parent, "FSReo", 3);
    FSRed = box(parent, "FSRed", 3);
    FSTerm = box(parent, "FSTerm", 4);
    FSDat = box(parent, "FSDat", 10);
    FSCaus = box(parent, "FSCaus", 2);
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
    static_cast<QVBoxLayout*>(parent->layout())->addLayout(bar);

    for (QLineEdit* b : {FSProgr, FSDipen, FSAnno, FSOrd, FSProg, FSTerm})
        framework::applyKeyFilter(b, framework::KeyFilter::Digits);
    framework::applyKeyFilter(FSDat, framework::KeyFilter::Dates);
    for (QLineEdit* b : {FSProgr, FSDipen, FSOrd}) checkOnLeave(b, FieldKind::WholeNumber);
    checkOnLeave(FSCaus, FieldKind::ShortWholeNumber);
    checkOnLeave(FSDat, FieldKind::Date);
    for (QLineEdit* b :
         {FSProgr, FSCog, FSAnno, FSOrd, FSProg, FSTerm, FSDat, FSCaus, FSReo, FSRed})
        connect(b, &QLineEdit::textChanged, this, [this] { withdrawSelection(true); });
    connect(FSDipen, &QLineEdit::textChanged, this, [this] {
        withdrawSelection(true);
        FSCog->blockSignals(true);
        FSCog->setText(lookup(QStringLiteral("SELECT Cognome FROM Dipendenti WHERE NumOrdine = ?"),
                              QVariant::fromValue<qlonglong>(numericValue(FSDipen->text()))));
        FSCog->blockSignals(false);
    });
}

void FrmMovimenti::buildEditFrame() {
    GesRiga = new QFrame(Pagina.first());
    GesRiga->setObjectName(QStringLiteral("GesRiga"));
    GesRiga->setFrameShape(QFrame::StyledPanel);
    FProgr = box(GesRiga, "FProgr", 6);
    FTerm = box(GesRiga, "FTerm", 4);
    FDipen = box(GesRiga, "FDipen", 5);
    FCog = box(GesRiga, "FCog", 0, 16);
    FCog->setReadOnly(true);
    SSCommand1 = framework::button(GesRiga, QStringLiteral("..."), QStringLiteral("SSCommand1"));
    SSCommand1->setFixedWidth(framework::charWidth(SSCommand1, 4));
    FDat = box(GesRiga, "FDat", 10);
    FCaus = box(GesRiga, "FCaus", 2);
    FDca = box(GesRiga, "FDca", 0, 16);
    FDca->setReadOnly(true);
    SSCommand3 = framework::button(GesRiga, QStringLiteral("..."), QStringLiteral("SSCommand3"));
    SSCommand3->setFixedWidth(framework::charWidth(SSCommand3, 4));
    FOra = box(GesRiga, "FOra", 2);
    FMin = box(GesRiga, "FMin", 2);
    FFlag = box(GesRiga, "FFlag", 1);
    FOrd = box(GesRiga, "FOrd", 5);
    FAnno = box(GesRiga, "FAnno", 2);
    FProg = box(GesRiga, "FProg", 1);
    FReo = box(GesRiga, "FReo", 3);
    FRed = box(GesRiga, "FRed", 3);

    auto* g = new QGridLayout(GesRiga);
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
    g->setColumnStretch(5, 1);

    for (QLineEdit* b : {FProgr, FTerm, FDipen, FCaus, FOra, FMin, FFlag, FOrd, FAnno, FProg})
        framework::applyKeyFilter(b, framework::KeyFilter::Digits);
    framework::applyKeyFilter(FDat, framework::KeyFilter::Dates);
    checkOnLeave(FDipen, FieldKind::WholeNumber);
    checkOnLeave(FCaus, FieldKind::ShortWholeNumber);
    checkOnLeave(FDat, FieldKind::Date);
    progrLock_ = new CommandLock(*this, FProgr, FieldKind::WholeNumber);
    progrLock_->setOnLeave([this] { recallOrNew(); });
    connect(FDipen, &QLineEdit::textChanged, this, [this] {
        FCog->setText(lookup(QStringLiteral("SELECT Cognome FROM Dipendenti WHERE NumOrdine = ?"),
                             QVariant::fromValue<qlonglong>(numericValue(FDipen->text()))));
    });
    connect(FCaus, &QLineEdit::textChanged, this, [this] {
        FDca->setText(lookup(QStringLiteral("SELECT Descrizione FROM Causali WHERE Codice = ?"),
                             QVariant::fromValue<qlonglong>(numericValue(FCaus->text()))));
    });
}

void FrmMovimenti::buildFastDeletion() {
    CancV = new QGroupBox(QStringLiteral("Cancellazione veloce"), Pagina.first());
    CancV->setObjectName(QStringLiteral("CancV"));
    FDma1 = box(CancV, "FDma1", 6);
    FDma2 = box(CancV, "FDma2", 6);
    FDDi1 = box(CancV, "FDDi1", 5);
    FDDi2 = box(CancV, "FDDi2", 5);
    FDda1 = box(CancV, "FDda1", 10);
    FDda2 = box(CancV, "FDda2", 10);
    FDanno = box(CancV, "FDanno", 2);
    FDOrd = box(CancV, "FDOrd", 5);
    FDPro = box(CancV, "FDPro", 1);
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
    g->addLayout(framework::buttonRow({SSCommand7, SSCommand5}), 4, 0, 1, 2);
    for (QLineEdit* b : {FDma1, FDma2, FDDi1, FDDi2, FDanno, FDOrd, FDPro})
        framework::applyKeyFilter(b, framework::KeyFilter::Digits);
    for (QLineEdit* b : {FDda1, FDda2}) {
        framework::applyKeyFilter(b, framework::KeyFilter::Dates);
        checkOnLeave(b, FieldKind::Date);
    }
    for (QLineEdit* b : {FDma1, FDma2}) checkOnLeave(b, FieldKind::WholeNumber);
}

data::Database& FrmMovimenti::companyDb() {
    return database(framework::inCompany(CompanyDb));
}

QString FrmMovimenti::lookup(const QString& sql, const QVariant& value) {
    if (!loaded_) return {};
    try {
        return companyDb().scalar(sql, {value}).toString();
    } catch (const data::DbError&) {
        return {};  // nothing found to show
    }
}

void FrmMovimenti::afterLoad() {
    sqlMovimenti_ = BoundQuery{AllMovements, AllMovements, {}};
    GesRiga->hide();
    GesTas->hide();
    CancV->hide();
    SSRich->setEnabled(false);
    const QDate elab = framework::corvaneM().DataElab;
    FSAnno->setText(elab.isValid()
                        ? QStringLiteral("%1").arg(elab.year() % 100, 2, 10, QLatin1Char('0'))
                        : QString());
    DBPres->setEnabled(false);
    DBPres->hide();
    framework::corvaneM().SqlBase = QStringLiteral("Select * from Movimenti");
    bar_ = SelectionBarState(true);
    followDefaultButton();
    loaded_ = true;
}

void FrmMovimenti::afterActivation() {
    TastiPers();
    framework::commandSurface().Elenco();
}

void FrmMovimenti::afterDeactivation() {
    data::DataControl* data1 = Data1.front();
    if (data1->recordset() && data1->recordset()->editMode() == data::EditMode::AddPending) {
        // The pending new movement goes, and the window shows the list again, so
        // that no later save can write the boxes over a stored movement.
        data1->cancelUpdate();
        data1->refresh();
        returnToGrid();
    }
    framework::CommandSurface& s = framework::commandSurface();
    for (int k = 1; k <= 4; ++k) {
        s.setKeyVisible(2, k, false);
        s.setKeyEnabled(2, k, false);
        s.setMenuEnabled(QStringLiteral("mnuTasto%1").arg(k), false);
        s.setMenuVisible(QStringLiteral("mnuTasto%1").arg(k), false);
    }
}

// --- Selection bar -----------------------------------------------------------------

void FrmMovimenti::withdrawSelection(bool okDefault) {
    if (!loaded_) return;
    GesRiga->hide();
    GesTas->hide();
    DBPres->hide();
    DBPres->setEnabled(false);
    setInsertOffered(*this, false);
    if (okDefault)
        bar_.boxChanged();
    else
        bar_.lookupStarted();
    followDefaultButton();
}

void FrmMovimenti::followDefaultButton() {
    Command1->setDefault(bar_.defaultButton() == SelectionBarState::DefaultButton::Ok);
    SSRich->setDefault(bar_.defaultButton() == SelectionBarState::DefaultButton::Recall);
}

void FrmMovimenti::Command1_Click() {
    const SelectionOutcome out = movementSelection(
        MovementBar{FSProgr->text(), FSDipen->text(), FSAnno->text(), FSOrd->text(), FSProg->text(),
                    FSTerm->text(), FSDat->text(), FSCaus->text()});
    if (out.failure == SelectionOutcome::Failure::NotANumber) {
        warn(checkDataMessage());
        return;
    }
    if (!out.ok()) return;
    data::DataControl* data1 = Data1.front();
    try {
        Data2_->setRecordSource(out.queries.grid.sql, out.queries.grid.params);
        Data2_->refresh();
        grid_->refresh();
        data1->setRecordSource(out.queries.edit.sql, out.queries.edit.params);
        data1->refresh();
    } catch (const data::DbError&) {
        // The previous selection stays in force for editing.
        data1->setRecordSource(sqlMovimenti_.sql, sqlMovimenti_.params);
        return;
    }
    sqlGriglia_ = out.queries.grid;
    sqlMovimenti_ = out.queries.edit;

    framework::DisNavigazione();
    setInsertOffered(*this, true);
    setSaveDeleteEnabled(*this, false);
    gridToLastRow();
    data::Recordset* rs = data1->recordset();
    if (rs->recordCount() == 0) Trec = 0;
    framework::ContaRecord(*this);
    if (rs->recordCount() > 0) data1->moveFirst();

    GesTas->show();
    SSRich->setEnabled(true);
    DBPres->setEnabled(true);
    DBPres->show();
    DBPres->setFocus();
    bar_.confirmed();
    followDefaultButton();
}

void FrmMovimenti::gridToLastRow() {
    const int rows = grid_->rowCount();
    if (rows == 0) return;
    Data2_->moveLast();
    DBPres->setCurrentIndex(grid_->index(rows - 1, 0));
    DBPres->scrollToBottom();
}

void FrmMovimenti::SSRich_Click() {
    data::Recordset* rs = Data1.front()->recordset();
    if (!rs || rs->recordCount() == 0) return;
    data::Recordset* gridRs = Data2_->recordset();
    // A grid without a current row has no number to look for.
    if (!gridRs || !gridRs->hasCurrent()) return;
    const QVariant progr = gridRs->field(QStringLiteral("Progr"));
    if (!rs->findFirst(QStringLiteral("Progr = ?"), {progr})) return;
    Data1.front()->updateControls();
    showEditFrame();
    framework::DisPagine();
    GFzPagi = GFzPaga = false;
    GFzColl = false;
    framework::commandSurface().setMenuEnabled(QStringLiteral("mnuColl"), false);
    framework::commandSurface().setKeyEnabled(1, framework::key::Collega, false);
    bar_.rowRecalled();
    FProgr->setFocus();
    progrLock_->entered();
}

void FrmMovimenti::showEditFrame() {
    GesRiga->show();
    GesTas->hide();
    SSRich->setEnabled(false);
    DBPres->setEnabled(false);
    setInsertOffered(*this, false);
}

// --- Edit frame ----------------------------------------------------------------------

void FrmMovimenti::copyBarIntoRow() {
    FDipen->setText(FSDipen->text());
    FAnno->setText(FSAnno->text());
    FOrd->setText(FSOrd->text());
    FProg->setText(FSProg->text());
    FReo->setText(FSReo->text());
    FRed->setText(FSRed->text());
    FTerm->setText(FSTerm->text());
    FDat->setText(FSDat->text());
    FCaus->setText(FSCaus->text());
    data::DataControl* data1 = Data1.front();
    for (QLineEdit* b : {FDipen, FAnno, FOrd, FProg, FReo, FRed, FTerm, FDat, FCaus})
        data1->setDataChanged(b, true);
}

void FrmMovimenti::Inserisci() {
    std::int64_t next = 1;
    try {
        next = nextMovementNumber(companyDb());
        data::DataControl* data1 = Data1.front();
        data1->setRecordSource(sqlMovimenti_.sql, sqlMovimenti_.params);
        data1->refresh();
    } catch (const data::DbError& e) {
        framework::reportDbError(e);
        return;
    }
    framework::NuovoRecord(*this);
    showEditFrame();
    for (QWidget* w : {static_cast<QWidget*>(FSProgr), static_cast<QWidget*>(FSTerm),
                       static_cast<QWidget*>(FSDipen), static_cast<QWidget*>(FSDat),
                       static_cast<QWidget*>(FSCaus), static_cast<QWidget*>(Command1)})
        w->setEnabled(false);
    FProgr->setText(QString::number(next));
    Data1.front()->setDataChanged(FProgr, true);
    copyBarIntoRow();
    FProgr->setFocus();
    progrLock_->entered();
}

void FrmMovimenti::recallOrNew() {
    const QString text = FProgr->text();
    // An empty box recalls nothing: the save's checks answer it.
    if (text.isEmpty()) return;
    const auto number = wholeNumber(text);
    if (!number) return;
    data::DataControl* data1 = Data1.front();
    data::Recordset* rs = data1->recordset();
    if (!rs) return;
    if (rs->editMode() != data::EditMode::None || data1->anyDataChanged()) data1->cancelUpdate();
    if (rs->findFirst(QStringLiteral("Progr = ?"), {*number})) {
        data1->updateControls();
        if (GesRiga->isVisible()) FDipen->setFocus();
        return;
    }
    framework::NuovoRecord(*this);
    FProgr->setText(QString::number(*number));
    data1->setDataChanged(FProgr, true);
    copyBarIntoRow();
}

void FrmMovimenti::Controlli() {
    auto& m = framework::corvaneM();
    m.ErrOp = 0;
    data::DataControl* data1 = Data1.front();
    data::Recordset* rs = data1->recordset();
    MovementRowBoxes b;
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
    const RowCheck check = checkMovementRow(b);
    if (!check.ok) {
        if (FProgr->text() != b.progr) {
            FProgr->setText(b.progr);
            data1->setDataChanged(FProgr, false);
        }
        warn(check.message);
        m.ErrOp = 1;
        return;
    }
    if (FMin->text() != b.minute) {
        FMin->setText(b.minute);
        data1->setDataChanged(FMin, true);
    }
}

void FrmMovimenti::GesProg() {
    // Another workstation took the number meanwhile: the next one, silently.
    const auto number = wholeNumber(FProgr->text());
    FProgr->setText(QString::number(std::int64_t(number.value_or(0)) + 1));
    Data1.front()->setDataChanged(FProgr, true);
}

void FrmMovimenti::Aggiorna() {
    data::DataControl* data1 = Data1.front();
    for (QLineEdit* b : {FTerm, FFlag})
        if (b->text().isEmpty()) {
            b->setText(QStringLiteral("0"));
            data1->setDataChanged(b, true);
        }
    framework::Registra(*this);
    if (framework::corvaneM().ErrOp == 1) return;
    Data2_->refresh();
    grid_->refresh();
    returnToGrid();
    if (bar_.gridVisible()) {
        DBPres->show();
        DBPres->setEnabled(true);
        DBPres->setFocus();
    }
}

void FrmMovimenti::Cancella() {
    data::DataControl* data1 = Data1.front();
    data::Recordset* rs = data1->recordset();
    if (rs && rs->editMode() == data::EditMode::AddPending) {
        // A movement never saved is only dropped: no stored movement goes in its place.
        data1->cancelUpdate();
    } else {
        framework::corvaneM().DescrRecord = QStringLiteral("movimento");
        framework::CancellaRecord(*this);
    }
    Data2_->refresh();
    grid_->refresh();
    returnToGrid();
    if (DBPres->isVisible()) DBPres->setFocus();
}

void FrmMovimenti::Azzera() {
    framework::EliminaTutto(*this);
}

void FrmMovimenti::StopOp() {
    data::DataControl* data1 = Data1.front();
    data1->cancelUpdate();
    data1->refresh();
    if (data1->recordset()->recordCount() > 0) data1->moveLast();
    Data2_->refresh();
    grid_->refresh();
    gridToLastRow();
    InsC = false;
    returnToGrid();
}

void FrmMovimenti::Rivedi() {
    if (!DBPres->isEnabled()) return;
    Data2_->setRecordSource(sqlGriglia_.sql, sqlGriglia_.params);
    Data2_->refresh();
    grid_->refresh();
    data::DataControl* data1 = Data1.front();
    data1->setRecordSource(sqlMovimenti_.sql, sqlMovimenti_.params);
    data1->refresh();
}

void FrmMovimenti::Ordinamento() {
    // The load's own call finds the table as it opened.
    if (!loaded_) return;
    data::DataControl* data1 = Data1.front();
    data1->setRecordSource(framework::corvaneM().SqlBase + QStringLiteral(" Order By Progr"));
    data1->refresh();
}

void FrmMovimenti::returnToGrid() {
    CommandLock::Suspend closing(*progrLock_);
    GesRiga->hide();
    GesTas->setVisible(bar_.state() != SelectionBarState::State::NoSelection);
    for (QWidget* w : {static_cast<QWidget*>(SSRich), static_cast<QWidget*>(FSProgr),
                       static_cast<QWidget*>(FSTerm), static_cast<QWidget*>(FSDipen),
                       static_cast<QWidget*>(FSDat), static_cast<QWidget*>(FSCaus),
                       static_cast<QWidget*>(Command1), static_cast<QWidget*>(DBPres)})
        w->setEnabled(true);
    if (bar_.state() == SelectionBarState::State::RowRecalled) bar_.backToList();
    setInsertOffered(*this, bar_.insertAllowed());
    setSaveDeleteEnabled(*this, false);
}

// --- Lookups -------------------------------------------------------------------------

void FrmMovimenti::SSCommand1_Click() {
    const LookupQuery q = employeeLookup(FDipen->text(), FCog->text());
    if (!q.query) {
        warn(q.message);
        return;
    }
    if (auto row = framework::scegli(framework::companyDatabase(), q.query->sql, q.query->params)) {
        FDipen->setText(row->values.value(QStringLiteral("NumOrdine")).toString());
        Data1.front()->setDataChanged(FDipen, true);
        FDipen->setFocus();
    }
}

void FrmMovimenti::SSCommand2_Click() {
    withdrawSelection(false);
    const LookupQuery q = employeeLookup(FSDipen->text(), FSCog->text());
    if (!q.query) {
        warn(q.message);
        return;
    }
    if (auto row = framework::scegli(framework::companyDatabase(), q.query->sql, q.query->params)) {
        FSDipen->setText(row->values.value(QStringLiteral("NumOrdine")).toString());
        FSDipen->setFocus();
    }
}

void FrmMovimenti::SSCommand3_Click() {
    const BoundQuery q = reasonLookup();
    if (auto row = framework::scegli(framework::companyDatabase(), q.sql, q.params)) {
        FCaus->setText(row->values.value(QStringLiteral("Codice")).toString());
        Data1.front()->setDataChanged(FCaus, true);
        FCaus->setFocus();
    }
}

// --- Personal key and fast deletion ----------------------------------------------------

void FrmMovimenti::TastiPers() {
    framework::CommandSurface& s = framework::commandSurface();
    s.setKeyToolTip(2, 1, QStringLiteral("Cancellazione veloce"));
    s.setKeyVisible(2, 1, true);
    s.setKeyEnabled(2, 1, true);
    s.setMenuCaption(QStringLiteral("mnuTasto1"), QStringLiteral("Cancellazione veloce"));
    s.setMenuEnabled(QStringLiteral("mnuTasto1"), true);
    s.setMenuVisible(QStringLiteral("mnuTasto1"), true);
}

void FrmMovimenti::Tasto1() {
    framework::CommandSurface& s = framework::commandSurface();
    if (s.keyValue(2, 1) == 1 && !GesRiga->isVisible()) CancVel();
    s.setKeyValue(2, 1, 0);
}

void FrmMovimenti::CancVel() {
    if (!fastDeletionPassword()) return;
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
    const FastDeletionCheck check = checkMovementDeletion(b);
    const std::pair<QLineEdit*, const QString*> back[] = {
        {FDma1, &b.progrFrom},  {FDma2, &b.progrTo},  {FDDi1, &b.employeeFrom},
        {FDDi2, &b.employeeTo}, {FDda1, &b.dateFrom}, {FDda2, &b.dateTo}};
    for (const auto& [w, text] : back) w->setText(*text);
    if (!check.ok) {
        warn(check.message);
        return;
    }
    int deleted = 0;
    data::DataControl* data1 = Data1.front();
    {
        framework::WaitCursor wait;
        try {
            deleted = deleteRows(companyDb(), check.deletion);
        } catch (const data::DbError& e) {
            framework::reportDbError(e);
            return;
        }
        data1->setRecordSource(sqlMovimenti_.sql, sqlMovimenti_.params);
        data1->refresh();
    }
    if (deleted == 0) {
        warn(nothingToDeleteMessage());
        return;
    }
    Data2_->refresh();
    grid_->refresh();
    CancV->hide();
}

}  // namespace recording
