/*
 * Builds and runs the order-hours register: a selection bar on top, then the list, the
 * fast-deletion box, the totals frame and the edit frame, in that order, on one page. The edit
 * boxes are bound to Data1 on OreLavoro and the list to a separate control, Data4_, on OreLavoroA;
 * RegisterWindow receives all of these through setWidgets and drives showing, recalling and
 * locking. A row goes through these steps: the bar's OK selects rows, Richiamo riga opens one,
 * Controlli checks the boxes through checkOrderHoursRow and writes the corrected text back, and
 * Aggiorna saves. During continuous insert, Aggiorna stores lastEmployee_ and lastDate_ so that
 * Imposta can prefill the next row; a new selection and StopOp clear both.
 */
#include "recording/frmorelav.h"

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
#include "data/regional.h"
#include "framework/commandsurface.h"
#include "framework/corvanem.h"
#include "framework/enabling.h"
#include "framework/fieldwidgets.h"
#include "framework/gridmodel.h"
#include "framework/keyfilters.h"
#include "framework/layout.h"
#include "framework/recordcommands.h"
#include "framework/texts.h"
#include "recording/commandlock.h"
#include "recording/employeelookup.h"
#include "recording/entryfield.h"
#include "recording/fastdeletion.h"
#include "recording/orderhoursrow.h"
#include "recording/registerwindow.h"

namespace recording {

namespace {

// The file name is resolved inside the company folder by framework::inCompany; Data1, Data4 and
// companyDb all use it.
const QString CompanyDb = QStringLiteral("DorviLavoro.mdb");
const QString HoursTable = QStringLiteral("OreLavoro");

QLabel* label(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}

// Widgets side by side, the rest of the line empty.
QHBoxLayout* line(std::initializer_list<QWidget*> widgets, bool stretch = true) {
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets) row->addWidget(w);
    if (stretch) row->addStretch();
    return row;
}

// The stored date of a row as the date box shows it.
QString shownDate(const QVariant& stored) {
    // Returns empty text for a missing or null value. Otherwise it tries, in order, text in ISO
    // form, then a value that converts to a valid QDate, and as a last resort the raw text.
    // Controlli uses the result to put a stored date back into FDat in the format the box shows.
    if (!stored.isValid() || stored.isNull()) return {};
    if (auto d = data::fromIsoDate(stored.toString())) return data::formatShortDate(*d);
    if (stored.canConvert<QDate>() && stored.toDate().isValid())
        return data::formatShortDate(stored.toDate());
    return stored.toString();
}

}  // namespace

FrmOreLav::FrmOreLav(QWidget* parent) : RegisterWindow(FormName, false, parent) {
    QVBoxLayout* column = buildPage();
    QWidget* page = Pagina.first();

    // buildBar adds its row straight into the page's own layout, so it has to run before the
    // widgets below are added to the column, or the bar would not stay on top.
    buildBar(page);
    DBMov = listView(page, QStringLiteral("DBMov"));
    buildFastDeletion(page);
    buildTotals(page);
    buildEditFrame(page);
    // The stretch factor 1 gives the list all the height the other parts leave.
    column->addWidget(DBMov, 1);
    column->addWidget(CancV);
    column->addWidget(GesTas);
    column->addWidget(GesRiga);
    // With no list shown the bar stays at the top.
    column->addStretch(0);

    // Data1(0) on OreLavoro (the edit frame's boxes), Data4 on OreLavoroA (the list).
    auto* data1 =
        addDataControl(QStringLiteral("Data1"), framework::inCompany(CompanyDb), HoursTable);
    // Each edit box is paired with its OreLavoro field. FRag is not bound; it is filled from FCod
    // by the surname lookup.
    const std::pair<QLineEdit*, const char*> bound[] = {
        {FCod, "Dipend"}, {FAnno, "Anno"}, {FOrd, "Ordine"}, {FProg, "Progressivo"},
        {FDat, "Data"},   {FOra1, "Ora1"}, {FMin1, "Min1"}};
    for (const auto& [w, field] : bound) data1->bind(w, QString::fromUtf8(field));
    // The list reads OreLavoroA. Its columns include Cognome and Nome, which no edit box binds.
    Data4_ = addDataControl(QStringLiteral("Data4"), framework::inCompany(CompanyDb),
                            QStringLiteral("OreLavoroA"));
    grid_ = framework::bindGrid(DBMov, Data4_);
    // The first list holds the field names and the second the headers, matched by position, nine
    // of each.
    grid_->setColumns(
        {"Dipend", "Cognome", "Nome", "Anno", "Ordine", "Progressivo", "Data", "Ora1", "Min1"},
        {"Num", "Cognome", "Nome", "Anno", "Ordine", "Pro", "Data", "Ora", "Min"});

    // employeeLock_ and dateLock_ are created in buildEditFrame, so that method must run before
    // this call.
    setWidgets({.list = DBMov,
                .listControl = Data4_,
                .grid = grid_,
                .recallFrame = GesTas,
                .editFrame = GesRiga,
                .ok = SSConSel,
                .recall = SSRich,
                .lockedWhileInserting = {FSCod, FSAnn, FSMes, SSCommand2, SSConSel},
                .keyLocks = {employeeLock_, dateLock_}});

    connect(SSConSel, &QPushButton::clicked, this, [this] { SSConSel_Click(); });
    connect(SSRich, &QPushButton::clicked, this, [this] { SSRich_Click(); });
    // A double click on the list does the same as Richiamo riga.
    connect(DBMov, &QTableView::doubleClicked, this, [this] { SSRich_Click(); });
    connect(SSCommand1, &QPushButton::clicked, this, [this] { SSCommand1_Click(); });
    connect(SSCommand2, &QPushButton::clicked, this, [this] { SSCommand2_Click(); });
    connect(SSCommand7, &QPushButton::clicked, this, [this] { SSCommand7_Click(); });
    connect(SSCommand3, &QPushButton::clicked, this, [this] { SSCommand3_Click(); });

    setDesignSize(5325, 9420);
}

void FrmOreLav::buildBar(QWidget* parent) {
    FSCod = entryBox(parent, QStringLiteral("FSCod"), 6);
    FSRag = entryBox(parent, QStringLiteral("FSRag"), 20, 8);
    SSCommand2 = framework::button(parent, QStringLiteral("..."), QStringLiteral("SSCommand2"));
    // The button is kept four characters wide, so that the bar fits the designed width.
    SSCommand2->setFixedWidth(framework::charWidth(SSCommand2, 4));
    FSAnno = entryBox(parent, QStringLiteral("FSAnno"), 2);
    FSOrd = entryBox(parent, QStringLiteral("FSOrd"), 5);
    FSProg = entryBox(parent, QStringLiteral("FSProg"), 1);
    // The bar's order year shows as two digits and the order number as five, with leading zeros.
    framework::setDisplayFormat(FSAnno, QStringLiteral("00"));
    framework::setDisplayFormat(FSOrd, QStringLiteral("00000"));
    FSAnn = entryBox(parent, QStringLiteral("FSAnn"), 4);
    FSMes = entryBox(parent, QStringLiteral("FSMes"), 2);
    SSConSel = framework::button(parent, QStringLiteral("OK"), QStringLiteral("SSConSel"));

    // Close together, so that the whole bar fits the designed width.
    auto* bar = line({label(QStringLiteral("Numero"), parent), FSCod, FSRag, SSCommand2}, false);
    bar->setSpacing(4);
    bar->addSpacing(6);
    bar->addWidget(label(QStringLiteral("Ordine"), parent));
    bar->addWidget(FSAnno);
    bar->addWidget(FSOrd);
    bar->addWidget(FSProg);
    bar->addSpacing(6);
    bar->addWidget(label(QStringLiteral("Anno/Mese"), parent));
    bar->addWidget(FSAnn);
    bar->addWidget(label(QStringLiteral("/"), parent));
    bar->addWidget(FSMes);
    bar->addStretch();
    bar->addWidget(SSConSel);
    // The page must already have a QVBoxLayout, since this cast assumes it.
    static_cast<QVBoxLayout*>(parent->layout())->addLayout(bar);

    // The number boxes take digits only. The month box takes date keys and is checked as a short
    // whole number when the cursor leaves it.
    for (QLineEdit* b : {FSCod, FSAnno, FSOrd, FSProg, FSAnn})
        framework::applyKeyFilter(b, framework::KeyFilter::Digits);
    framework::applyKeyFilter(FSMes, framework::KeyFilter::Dates);
    checkOnLeave(FSMes, FieldKind::ShortWholeNumber);
    // Any change to the year, order or period withdraws the current selection. The bar's lookup
    // button passes true instead of false.
    for (QLineEdit* b : {FSOrd, FSAnno, FSAnn, FSMes})
        connect(b, &QLineEdit::textChanged, this, [this] { withdrawSelection(false); });
    // FSRag follows FSCod with the employee's surname only after afterLoad has set loaded_; before
    // that it is blanked.
    connect(FSCod, &QLineEdit::textChanged, this, [this] {
        withdrawSelection(false);
        FSRag->setText(loaded_ ? employeeSurname(companyDb(), FSCod->text()) : QString());
    });
}

void FrmOreLav::buildTotals(QWidget* parent) {
    GesTas = new QFrame(parent);
    GesTas->setObjectName(QStringLiteral("GesTas"));
    SSRich = framework::button(GesTas, QStringLiteral("Richiamo riga"), QStringLiteral("SSRich"));
    // FTor1 is read-only and right-aligned; Totali writes the total of the hours into it.
    FTor1 = entryBox(GesTas, QStringLiteral("FTor1"), 0, 10);
    FTor1->setReadOnly(true);
    FTor1->setAlignment(Qt::AlignRight);
    auto* row = new QHBoxLayout(GesTas);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(SSRich);
    row->addStretch();
    row->addWidget(label(QStringLiteral("Totali"), GesTas));
    row->addWidget(FTor1);
}

void FrmOreLav::buildEditFrame(QWidget* parent) {
    GesRiga = new QFrame(parent);
    GesRiga->setObjectName(QStringLiteral("GesRiga"));
    GesRiga->setFrameShape(QFrame::StyledPanel);
    FCod = entryBox(GesRiga, QStringLiteral("FCod"), 5);
    FRag = entryBox(GesRiga, QStringLiteral("FRag"), 20, 16);
    SSCommand1 = framework::button(GesRiga, QStringLiteral("..."), QStringLiteral("SSCommand1"));
    SSCommand1->setFixedWidth(framework::charWidth(SSCommand1, 4));
    FAnno = entryBox(GesRiga, QStringLiteral("FAnno"), 2);
    FOrd = entryBox(GesRiga, QStringLiteral("FOrd"), 5);
    FProg = entryBox(GesRiga, QStringLiteral("FProg"), 1);
    FDat = entryBox(GesRiga, QStringLiteral("FDat"), 10);
    FOra1 = entryBox(GesRiga, QStringLiteral("FOra1"), 2);
    FMin1 = entryBox(GesRiga, QStringLiteral("FMin1"), 2);

    // The employee on the first line; the order, the date and the hours on
    // the second, their captions under "Numero".
    auto* rows = new QGridLayout(GesRiga);
    rows->addWidget(label(QStringLiteral("Numero"), GesRiga), 0, 0);
    rows->addLayout(line({FCod, FRag, SSCommand1}), 0, 1);
    rows->addWidget(label(QStringLiteral("Ordine"), GesRiga), 1, 0);
    auto* second = line({FAnno, FOrd, FProg}, false);
    second->addSpacing(8);
    second->addWidget(label(QStringLiteral("Data"), GesRiga));
    second->addWidget(FDat);
    second->addSpacing(8);
    second->addWidget(label(QStringLiteral("Ore (hh/mm)"), GesRiga));
    second->addWidget(FOra1);
    second->addWidget(FMin1);
    second->addStretch();
    rows->addLayout(second, 1, 1);

    for (QLineEdit* b : {FCod, FAnno, FOrd, FProg})
        framework::applyKeyFilter(b, framework::KeyFilter::Digits);
    framework::applyKeyFilter(FDat, framework::KeyFilter::Dates);
    // Both locks are handed to setWidgets as keyLocks. The employee box is checked as a whole
    // number, and the date box is given no field kind.
    employeeLock_ = new CommandLock(*this, FCod, FieldKind::WholeNumber);
    dateLock_ = new CommandLock(*this, FDat, std::nullopt);
    // From the date the cursor goes straight to the hours.
    dateLock_->setOnLeave([this] {
        if (GesRiga->isVisible()) FOra1->setFocus();
    });
    // FRag stays editable so that a surname can be typed there; SSCommand1 looks up employees by
    // FRag's text.
    FRag->setReadOnly(false);
    // As on the bar, the surname is looked up only once loaded_ is set.
    connect(FCod, &QLineEdit::textChanged, this, [this] {
        FRag->setText(loaded_ ? employeeSurname(companyDb(), FCod->text()) : QString());
    });
}

void FrmOreLav::buildFastDeletion(QWidget* parent) {
    // afterLoad hides this box, and CancVel shows it only after the password is given.
    CancV = new QGroupBox(QStringLiteral("Cancellazione veloce"), parent);
    CancV->setObjectName(QStringLiteral("CancV"));
    FDma1 = entryBox(CancV, QStringLiteral("FDma1"), 5);
    FDma2 = entryBox(CancV, QStringLiteral("FDma2"), 5);
    FAnno1 = entryBox(CancV, QStringLiteral("FAnno1"), 2);
    FOrd1 = entryBox(CancV, QStringLiteral("FOrd1"), 5);
    FProg1 = entryBox(CancV, QStringLiteral("FProg1"), 1);
    // Only the year of the range gets the two-digit display format.
    framework::setDisplayFormat(FAnno1, QStringLiteral("00"));
    FDda1 = entryBox(CancV, QStringLiteral("FDda1"), 64, 10);
    FDda2 = entryBox(CancV, QStringLiteral("FDda2"), 64, 10);
    SSCommand7 = framework::button(CancV, QStringLiteral("Conferma"), QStringLiteral("SSCommand7"));
    SSCommand3 = framework::button(CancV, QStringLiteral("Annulla"), QStringLiteral("SSCommand3"));

    auto* rows = new QVBoxLayout(CancV);
    auto* first = line({label(QStringLiteral("Da numero a numero"), CancV), FDma1, FDma2}, false);
    first->addSpacing(12);
    first->addWidget(label(QStringLiteral("Anno"), CancV));
    first->addWidget(FAnno1);
    first->addSpacing(12);
    first->addWidget(label(QStringLiteral("Ordine Progressivo"), CancV));
    first->addWidget(FOrd1);
    first->addWidget(FProg1);
    first->addStretch();
    auto* second = line({label(QStringLiteral("Da data a data"), CancV), FDda1, FDda2});
    second->addWidget(SSCommand7);
    second->addWidget(SSCommand3);
    rows->addLayout(first);
    rows->addLayout(second);

    for (QLineEdit* b : {FDma1, FDma2, FOrd1, FProg1})
        framework::applyKeyFilter(b, framework::KeyFilter::Digits);
    // The date range boxes take date keys and are checked as dates when the cursor leaves them.
    for (QLineEdit* b : {FDda1, FDda2}) {
        framework::applyKeyFilter(b, framework::KeyFilter::Dates);
        checkOnLeave(b, FieldKind::Date);
    }
}

data::Database& FrmOreLav::companyDb() {
    return database(framework::inCompany(CompanyDb));
}

void FrmOreLav::setBox(QLineEdit* box, const QString& text, bool changed) {
    // Returns without doing anything when the text is already the same, so the changed flag of an
    // untouched box stays as it was. Otherwise it writes the text and sets the box's flag in Data1
    // to the given value. Example: after a stored employee is put back, Controlli passes false, so
    // the restored FCod is not marked as changed.
    if (box->text() == text) return;
    box->setText(text);
    Data1.front()->setDataChanged(box, changed);
}

// --- Life cycle ----------------------------------------------------------------------

void FrmOreLav::afterLoad() {
    // After loading, only the bar is usable. The edit, fast-deletion and totals frames and the
    // list stay hidden, and the list is disabled until a selection is made.
    GesRiga->hide();
    CancV->hide();
    GesTas->hide();
    SSRich->setEnabled(false);
    for (QWidget* w :
         {static_cast<QWidget*>(FSCod), static_cast<QWidget*>(FSAnn), static_cast<QWidget*>(FSMes),
          static_cast<QWidget*>(SSCommand2), static_cast<QWidget*>(SSConSel)})
        w->setEnabled(true);
    DBMov->setEnabled(false);
    DBMov->hide();
    sqlEdit_ = BoundQuery{HoursTable, HoursTable, {}};
    bar_ = SelectionBarState(false);
    // From here on, the FSCod and FCod changes run the surname lookup.
    loaded_ = true;
}

void FrmOreLav::afterActivation() {
    // Activation starts outside insert mode, and InsC stays false until Inserisci sets it.
    Coll = QStringLiteral("0");
    InsC = false;
    TastiPers();
    framework::commandSurface().Elenco();
}

void FrmOreLav::beforeUnload() {
    data::DataControl* data1 = Data1.front();
    // A new row that was added but never saved is cancelled and the control refreshed before the
    // form closes, under the form's error policy.
    if (data1->recordset() && data1->recordset()->editMode() == data::EditMode::AddPending)
        framework::underPolicy(*this, [&] {
            data1->cancelUpdate();
            data1->refresh();
        });
}

// --- Selection bar -----------------------------------------------------------------

void FrmOreLav::SSConSel_Click() {
    // The four bar texts are checked and turned into queries. An employee or period that is not a
    // number gets the check-data warning. Any other failure, or a refused confirmation, returns
    // without totals.
    const SelectionOutcome out = orderHoursSelection(
        OrderHoursBar{FSCod->text(), FSOrd->text(), FSAnn->text(), FSMes->text()});
    if (out.failure == SelectionOutcome::Failure::NotANumber) {
        warnRegister(checkDataMessage());
        return;
    }
    if (!out.ok() || !confirmSelection(out.queries)) return;
    // A fresh selection starts continuous insert over, so the next new row takes its employee from
    // FSCod again.
    Totali();
    lastEmployee_.clear();
    lastDate_.clear();
}

void FrmOreLav::Totali() {
    // The total is taken from Data1's recordset. Without a recordset, FTor1 shows "0".
    data::Recordset* rs = Data1.front()->recordset();
    QString text = QStringLiteral("0");
    if (rs) framework::underPolicy(*this, [&] { text = recording::Totali(*rs); });
    FTor1->setText(text);
}

// --- Lookups -------------------------------------------------------------------------

void FrmOreLav::SSCommand2_Click() {
    // Withdraws the selection with true before the lookup by FSRag's surname; the chosen number
    // goes into FSCod.
    withdrawSelection(true);
    chooseEmployee(employeeLookupBySurname(FSRag->text()), FSCod);
}

void FrmOreLav::SSCommand1_Click() {
    // A chosen employee marks FCod as changed, so Controlli treats it as typed.
    if (chooseEmployee(employeeLookupBySurname(FRag->text()), FCod))
        Data1.front()->setDataChanged(FCod, true);
}

// --- Opening a listed row ---------------------------------------------------------------

void FrmOreLav::SSRich_Click() {
    data::Recordset* listed = Data4_->recordset();
    if (!listed || !listed->hasCurrent()) return;
    // The listed row by its five key fields; one of them empty finds nothing.
    QVariantList key;
    // The fields are read in the same order as the five parameters of the condition below.
    for (const char* f : {"Dipend", "Data", "Anno", "Ordine", "Progressivo"})
        key << listed->field(QString::fromLatin1(f));
    for (const QVariant& v : key)
        if (!v.isValid() || v.isNull()) return;
    recallRow(
        QStringLiteral("Dipend = ? And Data = ? And Anno = ? And Ordine = ? And Progressivo = ?"),
        key, FCod);
}

// --- The row's record protocol -----------------------------------------------------------

void FrmOreLav::Inserisci() {
    // InsC is set before the row starts, because Aggiorna reads it to decide on continuous insert.
    // Imposta runs only if startNewRow succeeded.
    InsC = true;
    if (startNewRow()) Imposta();
}

void FrmOreLav::Imposta() {
    // The remembered employee wins over the bar: with lastEmployee_ "12" and FSCod "7", FCod gets
    // "12"; with lastEmployee_ empty it gets "7". The date and year come from lastDate_ or from
    // DataElab.
    const NewRowDefaults d = recording::Imposta(lastEmployee_, lastDate_, FSCod->text(),
                                                {FCod->text(), FDat->text(), FAnno->text()},
                                                framework::corvaneM().DataElab);
    setBox(FCod, d.employee, true);
    setBox(FDat, d.date, true);
    setBox(FAnno, d.year, true);
    FCod->setFocus();
    // The cursor goes to FCod and the employee lock is told it was entered.
    employeeLock_->entered();
}

void FrmOreLav::Controlli() {
    auto& m = framework::corvaneM();
    // ErrOp is reset here and set to 1 only on a failed check; Aggiorna reads it after Registra.
    m.ErrOp = 0;
    data::DataControl* data1 = Data1.front();
    data::Recordset* rs = data1->recordset();
    OrderHoursRowBoxes b;
    b.adding = rs && rs->editMode() == data::EditMode::AddPending;
    b.employee = FCod->text();
    b.employeeChanged = data1->dataChanged(FCod);
    b.date = FDat->text();
    b.dateChanged = data1->dataChanged(FDat);
    // The stored employee and date are read only for a stored current row. They are what the check
    // puts back if either was edited.
    if (!b.adding && rs && rs->hasCurrent()) {
        b.storedEmployee = rs->field(QStringLiteral("Dipend")).toString();
        b.storedDate = shownDate(rs->field(QStringLiteral("Data")));
    }
    b.year = FAnno->text();
    b.order = FOrd->text();
    b.progressive = FProg->text();
    b.hours = FOra1->text();
    b.hundredths = FMin1->text();
    const RowCheck check = checkOrderHoursRow(b);
    // A stored employee or date put back; the "0" of an empty box is written.
    setBox(FCod, b.employee, b.employeeChanged);
    setBox(FDat, b.date, b.dateChanged);
    // The order, progressive and hour boxes are always marked as changed when their text differs,
    // so a "0" that fills an empty box is saved.
    setBox(FOrd, b.order, true);
    setBox(FProg, b.progressive, true);
    setBox(FOra1, b.hours, true);
    setBox(FMin1, b.hundredths, true);
    if (!check.ok) {
        warnRegister(check.message);
        m.ErrOp = 1;
    }
}

void FrmOreLav::GesProg() {
    // This runs when the row's key position is already taken: the warning is shown, FCod is
    // flagged for a new check, and ErrOp 1 stops the save.
    warnRegister(framework::texts::PosizioneOccupata);
    Data1.front()->setDataChanged(FCod, true);
    FCod->setFocus();
    framework::corvaneM().ErrOp = 1;
}

void FrmOreLav::Aggiorna() {
    // Nothing is saved unless the edit frame still holds its own row, and a failed Controlli
    // (ErrOp 1) stops the save as well.
    if (!frameHoldsItsRow()) return;
    framework::Registra(*this);
    if (framework::corvaneM().ErrOp == 1) return;
    if (InsC) {
        newRow_ = false;
        // rowsChanged reaches showRowsChanged, which refreshes FTor1 through Totali.
        rowsChanged();
        // Continuous insert: the next row with this employee and this date.
        lastDate_ = FDat->text();
        // These two values have to be set before Inserisci, because Imposta reads them.
        lastEmployee_ = FCod->text();
        Inserisci();
        // This has to come after Inserisci, which puts the cursor on FCod; the next row then
        // starts at the hours.
        FOra1->setFocus();
        return;
    }
    rowSaved();
}

void FrmOreLav::Cancella() {
    deleteRow();
}

void FrmOreLav::Azzera() {
    // Deletes all rows through the framework.
    framework::EliminaTutto(*this);
    // The list and its total show what is left.
    rowsChanged();
}

void FrmOreLav::StopOp() {
    // After the row is abandoned, the remembered employee and date are cleared, so the next insert
    // takes its defaults from the bar.
    abandonRow();
    lastEmployee_.clear();
    lastDate_.clear();
}

void FrmOreLav::Rivedi() {
    reviewSelection();
}

// --- Fast deletion ------------------------------------------------------------------------

void FrmOreLav::CancVel() {
    // Without the fast-deletion password nothing is shown. The range boxes are emptied each time
    // the box opens; the year, order and progressive keep their text.
    if (!fastDeletionPassword()) return;
    for (QLineEdit* b : {FDma1, FDma2, FDda1, FDda2}) b->clear();
    CancV->show();
}

void FrmOreLav::SSCommand3_Click() {
    CancV->hide();
}

void FrmOreLav::SSCommand7_Click() {
    OrderHoursDeletionBoxes b{FDma1->text(),  FDma2->text(), FAnno1->text(), FOrd1->text(),
                              FProg1->text(), FDda1->text(), FDda2->text()};
    // The check may rewrite the four range boxes in b. Only those four are written back, not the
    // year, order or progressive.
    const FastDeletionCheck check = checkOrderHoursDeletion(b);
    const std::pair<QLineEdit*, const QString*> back[] = {
        {FDma1, &b.employeeFrom}, {FDma2, &b.employeeTo}, {FDda1, &b.dateFrom}, {FDda2, &b.dateTo}};
    for (const auto& [w, text] : back) w->setText(*text);
    // The frame closes unless the request was refused or failed.
    if (confirmFastDeletion(check) >= 0) CancV->hide();
}

}  // namespace recording
