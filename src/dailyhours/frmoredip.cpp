/*
 * Builds and drives the daily-hours register window. A selection bar takes employee number, year
 * and month. Below it, the read-only list DBMov and the month insert frame share one page cell,
 * followed by the edit, recall, fast correction and fast deletion frames. OK builds a selection
 * that sets the queries of both the list control Data4 and the working control's edit rows; a list
 * row is then recalled into the edit frame by its Dipend, Data and Tipo. The framework's record
 * commands drive the edit rows, and three form keys open the fast correction, fast deletion and
 * month insert.
 */
#include "dailyhours/frmoredip.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "dailyhours/employeesettings.h"
#include "dailyhours/fastcorrection.h"
#include "dailyhours/fastdeletion.h"
#include "dailyhours/monthinsertframe.h"
#include "dailyhours/registerrow.h"
#include "data/datacontrol.h"
#include "data/dberror.h"
#include "data/recordset.h"
#include "data/regional.h"
#include "framework/commandsurface.h"
#include "framework/corvanem.h"
#include "framework/enabling.h"
#include "framework/focusrule.h"
#include "framework/frmselez.h"
#include "framework/gridmodel.h"
#include "framework/keyfilters.h"
#include "framework/layout.h"
#include "framework/password.h"
#include "framework/printsetup.h"
#include "framework/recordcommands.h"
#include "framework/waitcursor.h"
#include "platform/messages.h"

namespace dailyhours {

namespace {

// This is the same file name the computation window uses, resolved by inCompany within the working
// company.
const QString CompanyDatabase = QStringLiteral("DorviLavoro.mdb");

// The list's columns: caption and field.
const QStringList ListFields{"Dipend", "Cognome", "Nome", "Tipo",   "Data", "Ora1",
                             "Min1",   "Ora2",    "Min2", "Ora3",   "Min3", "Ora4",
                             "Min4",   "Ora5",    "Min5", "Causale"};
// Parallel to ListFields: each caption sits at the same index as its field, sixteen of each.
const QStringList ListCaptions{"Numero",       "Cognome",     "Nome",         "Tipo",
                               "Data",         "Ore ord.",    "Min. ord.",    "Ore ferie",
                               "Min. ferie",   "Ore straor.", "Min. straor.", "Ore straor.",
                               "Min. straor.", "Ore recup.",  "Min. recup.",  "Causale"};

// The form keys: toolbar 2 key, picture, caption.
struct FormKey {
    int index;
    const char* caption;
};
// Three form keys on toolbar 2. Each index also names a menu item, mnuTasto1 to mnuTasto3.
// TastiPers shows them, and Tasto1 to Tasto3 answer them.
const FormKey FormKeys[] = {
    {1, "Correzione veloce"}, {2, "Cancellazione veloce"}, {3, "Inserimento veloce"}};

void warn(const QString& title, const QString& text) {
    platform::tell(title, text, platform::Icon::Exclamation);
}

QLineEdit* box(QWidget* parent, const QString& name, int maxLength, int chars) {
    return framework::entryBox(parent, name, maxLength, chars);
}

QFrame* frame(QWidget* parent, const QString& name) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

}  // namespace

FrmOreDip::FrmOreDip(QWidget* parent) : FormArchivio(FormName, parent) {
    // --- Selection bar ------------------------------------------------------------
    FSCod = box(this, QStringLiteral("FSCod"), 5, 6);
    // The employee number box takes digits only, up to five.
    framework::applyKeyFilter(FSCod, framework::KeyFilter::Digits);
    FSRag = box(this, QStringLiteral("FSRag"), 20, 20);
    SSCommand2 = framework::button(this, QStringLiteral("..."), QStringLiteral("SSCommand2"));
    SSCommand2->setToolTip(QStringLiteral("Ricerca per cognome"));
    SSCommand2->setFixedWidth(framework::charWidth(SSCommand2, 5));
    FSAnn = box(this, QStringLiteral("FSAnn"), 4, 6);
    FSMes = box(this, QStringLiteral("FSMes"), 2, 4);
    framework::applyKeyFilter(FSAnn, framework::KeyFilter::Dates);
    framework::applyKeyFilter(FSMes, framework::KeyFilter::Dates);
    SSConSel = framework::button(this, QStringLiteral("OK"), QStringLiteral("SSConSel"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Num. dipen."), this));
    bar->addWidget(FSCod);
    bar->addWidget(FSRag);
    bar->addWidget(SSCommand2);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("Ann/Mes"), this));
    bar->addWidget(FSAnn);
    bar->addWidget(FSMes);
    bar->addWidget(SSConSel);
    bar->addStretch(1);

    // --- The page with the list, and the month insert over it --------------------
    auto* page = new QFrame(this);
    page->setObjectName(QStringLiteral("Pagina0"));
    Pagina.append(page);
    DBMov = new QTableView(page);
    DBMov->setObjectName(QStringLiteral("DBMov"));
    // Whole rows are selected, several at once, and nothing is edited in place; the list only
    // shows rows and feeds the recall and the fast correction.
    DBMov->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBMov->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBMov->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBMov->verticalHeader()->hide();
    // The insert frame gets the company database through a callback into companyDatabase.
    Inserim = new MonthInsertFrame([this]() -> data::Database& { return companyDatabase(); }, page);
    auto* pageGrid = new QGridLayout(page);
    pageGrid->setContentsMargins(0, 0, 0, 0);
    pageGrid->addWidget(DBMov, 0, 0);
    // DBMov and Inserim sit in the same grid cell, so the month insert lies over the list while it
    // is shown.
    pageGrid->addWidget(Inserim, 0, 0);

    // --- Edit frame ---------------------------------------------------------------------
    GesRiga = frame(this, QStringLiteral("GesRiga"));
    FCod = box(GesRiga, QStringLiteral("FCod"), 5, 5);
    framework::applyKeyFilter(FCod, framework::KeyFilter::Digits);
    FRag = box(GesRiga, QStringLiteral("FRag"), 20, 16);
    SSCommand1 = framework::button(GesRiga, QStringLiteral("..."), QStringLiteral("SSCommand1"));
    SSCommand1->setToolTip(QStringLiteral("Ricerca per cognome"));
    SSCommand1->setFixedWidth(framework::charWidth(SSCommand1, 5));
    FTip = box(GesRiga, QStringLiteral("FTip"), 1, 1);
    FDat = box(GesRiga, QStringLiteral("FDat"), 10, 10);
    framework::applyKeyFilter(FDat, framework::KeyFilter::Dates);
    FCaus = box(GesRiga, QStringLiteral("FCaus"), 40, 30);
    // The captions of the five pairs, in the order Ora1/Min1 to Ora5/Min5.
    const char* pairLabels[5] = {"Ordinarie (hh/mm)", "Ferie (hh/mm)", "Straordinarie (hh/mm)",
                                 "Straordinarie (hh/mm)", "Recupero (hh/mm)"};
    // The row's key on the first line; under it the five pairs of hours
    // and minutes, each under its caption; the cause last.
    auto* edit = new QGridLayout(GesRiga);
    edit->setContentsMargins(4, 4, 4, 4);
    auto* key = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(FCod), static_cast<QWidget*>(FRag),
                       static_cast<QWidget*>(SSCommand1)})
        key->addWidget(w);
    key->addSpacing(12);
    key->addWidget(new QLabel(QStringLiteral("Tipo"), GesRiga));
    key->addWidget(FTip);
    key->addSpacing(12);
    key->addWidget(new QLabel(QStringLiteral("Data"), GesRiga));
    key->addWidget(FDat);
    key->addStretch(1);
    edit->addWidget(new QLabel(QStringLiteral("Numero"), GesRiga), 0, 0);
    edit->addLayout(key, 0, 1);
    auto* pairs = new QGridLayout;
    pairs->setHorizontalSpacing(4);
    pairs->setVerticalSpacing(0);
    for (int k = 0; k < 5; ++k) {
        // The fifth pair takes three characters per box; the other pairs take two.
        const int chars = k == 4 ? 3 : 2;
        FOra[k] = box(GesRiga, QStringLiteral("FOra%1").arg(k + 1), chars, chars);
        FMin[k] = box(GesRiga, QStringLiteral("FMin%1").arg(k + 1), chars, chars);
        pairs->addWidget(new QLabel(QString::fromUtf8(pairLabels[k]), GesRiga), 0, k);
        auto* pair = new QHBoxLayout;
        pair->addWidget(FOra[k]);
        pair->addWidget(FMin[k]);
        pair->addStretch(1);
        pairs->addLayout(pair, 1, k);
    }
    pairs->setColumnStretch(5, 1);
    edit->addLayout(pairs, 1, 0, 1, 2);
    edit->addWidget(new QLabel(QStringLiteral("Causa assenza giustif."), GesRiga), 2, 0);
    auto* cause = new QHBoxLayout;
    cause->addWidget(FCaus);
    cause->addStretch(1);
    edit->addLayout(cause, 2, 1);
    edit->setColumnStretch(1, 1);

    // --- Recall frame -----------------------------------------------------------------
    GesTas = frame(this, QStringLiteral("GesTas"));
    SSRich = framework::button(GesTas, QStringLiteral("Richiamo riga"), QStringLiteral("SSRich"));
    auto* recall = new QHBoxLayout(GesTas);
    recall->addWidget(SSRich);
    recall->addStretch(1);

    // --- Fast correction ----------------------------------------------------------------
    Correggi = frame(this, QStringLiteral("Correggi"));
    FCOra1 = box(Correggi, QStringLiteral("FCOra1"), 2, 3);
    FCMin1 = box(Correggi, QStringLiteral("FCMin1"), 2, 3);
    SSConfe = framework::button(Correggi, QStringLiteral("Conferma"), QStringLiteral("SSConfe"));
    SSAnnullaCorr =
        framework::button(Correggi, QStringLiteral("Annulla"), QStringLiteral("SSAnnulla"));
    auto* corr = new QHBoxLayout(Correggi);
    corr->addWidget(new QLabel(QStringLiteral("Correzione veloce"), Correggi));
    corr->addSpacing(12);
    corr->addWidget(new QLabel(QStringLiteral("Ordinarie"), Correggi));
    corr->addWidget(FCOra1);
    corr->addWidget(FCMin1);
    corr->addStretch(1);
    corr->addWidget(SSConfe);
    corr->addWidget(SSAnnullaCorr);

    // --- Fast deletion ------------------------------------------------------------------
    CancV = frame(this, QStringLiteral("CancV"));
    FDma1 = box(CancV, QStringLiteral("FDma1"), 5, 6);
    FDma2 = box(CancV, QStringLiteral("FDma2"), 5, 6);
    FDda1 = box(CancV, QStringLiteral("FDda1"), 10, 13);
    FDda2 = box(CancV, QStringLiteral("FDda2"), 10, 13);
    // The employee bounds take digits, the day bounds date characters.
    for (QLineEdit* b : {FDma1, FDma2}) framework::applyKeyFilter(b, framework::KeyFilter::Digits);
    for (QLineEdit* b : {FDda1, FDda2}) framework::applyKeyFilter(b, framework::KeyFilter::Dates);
    SSCommand7 = framework::button(CancV, QStringLiteral("Conferma"), QStringLiteral("SSCommand7"));
    SSCommand3 = framework::button(CancV, QStringLiteral("Annulla"), QStringLiteral("SSCommand3"));
    auto* canc = new QGridLayout(CancV);
    canc->addWidget(new QLabel(QStringLiteral("Cancellazione veloce"), CancV), 0, 0, 1, 3);
    canc->addWidget(new QLabel(QStringLiteral("Da num. a num. dipen."), CancV), 1, 0);
    canc->addWidget(FDma1, 1, 1);
    canc->addWidget(FDma2, 1, 2);
    canc->addWidget(new QLabel(QStringLiteral("Da data a data"), CancV), 2, 0);
    canc->addWidget(FDda1, 2, 1);
    canc->addWidget(FDda2, 2, 2);
    canc->setColumnStretch(3, 1);
    canc->addWidget(SSCommand7, 1, 4);
    canc->addWidget(SSCommand3, 2, 4);

    // From top to bottom: the bar, the page taking all spare height, then the four frames, which
    // afterLoad hides.
    auto* all = new QVBoxLayout(this);
    all->addLayout(bar);
    all->addWidget(page, 1);
    all->addWidget(GesRiga);
    all->addWidget(GesTas);
    all->addWidget(Correggi);
    all->addWidget(CancV);

    // --- Data controls -----------------------------------------------------------------
    const auto company = framework::inCompany(CompanyDatabase);
    // Data1 holds the OreDip edit rows and is bound box by box to their fields; the list reads
    // OreDipA through Data4 instead.
    data::DataControl* rows =
        addDataControl(QStringLiteral("Data1"), company, QStringLiteral("OreDip"));
    rows->bind(FCod, QStringLiteral("Dipend"));
    rows->bind(FTip, QStringLiteral("Tipo"));
    rows->bind(FDat, QStringLiteral("Data"));
    for (int k = 0; k < 5; ++k) {
        rows->bind(FOra[k], QStringLiteral("Ora%1").arg(k + 1));
        rows->bind(FMin[k], QStringLiteral("Min%1").arg(k + 1));
    }
    rows->bind(FCaus, QStringLiteral("Causale"));
    Data2 = addDataControl(QStringLiteral("Data2"), company, QStringLiteral("Dipendenti"));
    Data3 = addDataControl(QStringLiteral("Data3"), company, QStringLiteral("Orari"));
    Data4 = addDataControl(QStringLiteral("Data4"), company, QStringLiteral("OreDipA"));

    // --- Handlers -----------------------------------------------------------------------
    for (QLineEdit* b : {FSCod, FSAnn, FSMes})
        connect(b, &QLineEdit::textChanged, this, [this] { selectionChanged(); });
    // Any change to a selection box hides the list and the edit frame until OK is pressed again.
    // Typing an employee number shows that employee's surname beside it, or nothing.
    connect(FSCod, &QLineEdit::textChanged, this, [this] { lookUpSurname(FSCod, FSRag); });
    connect(FCod, &QLineEdit::textChanged, this, [this] { lookUpSurname(FCod, FRag); });
    connect(SSCommand2, &QPushButton::clicked, this, [this] { SSCommand2_Click(); });
    connect(SSConSel, &QPushButton::clicked, this, [this] { SSConSel_Click(); });
    connect(SSRich, &QPushButton::clicked, this, [this] { SSRich_Click(); });
    connect(DBMov, &QTableView::doubleClicked, this, [this] { SSRich_Click(); });
    connect(SSCommand1, &QPushButton::clicked, this, [this] { SSCommand1_Click(); });
    connect(SSConfe, &QPushButton::clicked, this, [this] { SSConfe_Click(); });
    connect(SSAnnullaCorr, &QPushButton::clicked, this, [this] { SSAnnullaCorr_Click(); });
    connect(SSCommand7, &QPushButton::clicked, this, [this] { SSCommand7_Click(); });
    connect(SSCommand3, &QPushButton::clicked, this, [this] { SSCommand3_Click(); });
    // On close, the edit rows and the list are read again only when the frame wrote something. The
    // bar is enabled again in either case, and the year box is left as it was.
    connect(Inserim, &MonthInsertFrame::closed, this, [this](bool written) {
        if (written) {
            restoreEditRows();
            refreshList();
        }
        setBarEnabled(true, false);
    });
    // The key boxes are watched so that save and delete stay off while one of them has the focus.
    FCod->installEventFilter(this);
    FDat->installEventFilter(this);
    setDesignSize(4860, 8790);
}

QSize FrmOreDip::sizeHint() const {
    // 130 characters wide and 75 high, both measured in this window's character width.
    return {framework::charWidth(this, 130), framework::charWidth(this, 75)};
}

FrmOreDip::~FrmOreDip() = default;

data::Database& FrmOreDip::companyDatabase() {
    return database(framework::inCompany(CompanyDatabase));
}

// --- Life cycle -------------------------------------------------------------------------

void FrmOreDip::beforeLoad() {
    auto& m = framework::corvaneM();
    m.StampanteProc.clear();
    m.FontProc.clear();
    m.DimFontProc.clear();
}

void FrmOreDip::afterLoad() {
    // After loading only the selection bar shows; the list stays hidden and disabled until OK.
    for (QWidget* w : {static_cast<QWidget*>(GesRiga), static_cast<QWidget*>(Correggi),
                       static_cast<QWidget*>(CancV), static_cast<QWidget*>(Inserim),
                       static_cast<QWidget*>(GesTas)})
        w->hide();
    SSRich->setEnabled(false);
    enterRecalls(false);
    setBarEnabled(true);
    DBMov->setEnabled(false);
    DBMov->hide();
    // The grid model is bound to Data4, so refreshing Data4 and then the model shows new list
    // rows.
    listModel_ = framework::bindGrid(DBMov, Data4);
    // Several rows can be selected for the fast correction.
    DBMov->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listModel_->setColumns(ListFields, ListCaptions);
    // Each column as wide as its caption; names, date and cause wider.
    auto sizeColumns = [this] {
        for (int c = 0; c < int(ListCaptions.size()); ++c) {
            const QString& field = ListFields[c];
            const bool wide = field == QLatin1String("Cognome") || field == QLatin1String("Nome") ||
                              field == QLatin1String("Causale");
            // For example, "Ore ord." has 8 characters and gets a width of 11; Data gets 13;
            // Cognome, Nome and Causale get 16.
            const int chars = wide                             ? 16
                              : field == QLatin1String("Data") ? 13
                                                               : int(ListCaptions[c].size()) + 3;
            DBMov->setColumnWidth(c, framework::charWidth(DBMov, chars));
        }
    };
    // The widths are set again at every model reset, as well as once right now.
    connect(listModel_, &QAbstractItemModel::modelReset, this, sizeColumns);
    sizeColumns();
}

void FrmOreDip::afterActivation() {
    // Each activation resets Coll and InsC, then sets up the report and the form keys again.
    Coll = QStringLiteral("0");
    InsC = false;
    ImpostaRpt();
    TastiPers();
}

void FrmOreDip::afterDeactivation(bool newRowDropped) {
    // The new row went with the deactivation: its rows again and the list,
    // so that no later save writes the frame over a stored row.
    if (newRowDropped) {
        framework::underPolicy(*this, [&] { workingControl()->refresh(); });
        listMode(false);
    }
    // On leaving, all four form keys and their menu items are hidden and disabled, the fourth
    // included, although TastiPers shows only three.
    auto& s = framework::commandSurface();
    for (int k = 1; k <= 4; ++k) {
        s.setKeyVisible(2, k, false);
        s.setKeyEnabled(2, k, false);
        s.setMenuEnabled(QStringLiteral("mnuTasto%1").arg(k), false);
        s.setMenuVisible(QStringLiteral("mnuTasto%1").arg(k), false);
    }
}

void FrmOreDip::beforeUnload() {
    // A new row that was never saved is dropped at unload instead of being left pending.
    dropPendingRow();
}

// A new row not yet saved is dropped and the edit rows read again. True when
// there was one.
bool FrmOreDip::dropPendingRow() {
    data::DataControl* rows = workingControl();
    data::Recordset* rs = rows ? rows->recordset() : nullptr;
    // Only a row in the AddPending state counts; a stored row being edited is left as it is.
    if (!rs || rs->editMode() != data::EditMode::AddPending) return false;
    framework::underPolicy(*this, [&] {
        // The pending row is cancelled before the refresh, so the refresh reads the rows back
        // without it.
        rows->cancelUpdate();
        rows->refresh();
    });
    return true;
}

bool FrmOreDip::eventFilter(QObject* watched, QEvent* event) {
    // Entering a key box turns save and delete off; leaving it turns them back on.
    if ((watched == FCod || watched == FDat) && framework::entersOrLeavesBox(*event)) {
        // No save or delete while a key box has the focus.
        const bool leaving = event->type() == QEvent::FocusOut;
        setSaveAndDeleteOn(leaving);
        // Leaving the date box of the open edit frame moves the focus on to the first
        // ordinary-hours box.
        if (leaving && watched == FDat && GesRiga->isVisible() && !FOra[0]->hasFocus())
            FOra[0]->setFocus();
    }
    // Every event continues to the base class; none is swallowed here.
    return FormArchivio::eventFilter(watched, event);
}

// --- Commands -------------------------------------------------------------------------------

void FrmOreDip::setInsertOn(bool on) {
    // GFzIns keeps the same state as the mnuIns menu item and the Inserisci key.
    GFzIns = on;
    auto& s = framework::commandSurface();
    s.setMenuEnabled(QStringLiteral("mnuIns"), on);
    s.setKeyEnabled(1, framework::key::Inserisci, on);
}

void FrmOreDip::setSaveAndDeleteOn(bool on) {
    GFzAggio = on;
    GFzCanc = on;
    auto& s = framework::commandSurface();
    s.setMenuEnabled(QStringLiteral("mnuAggio"), on);
    s.setMenuEnabled(QStringLiteral("mnuCanc"), on);
    s.setKeyEnabled(1, framework::key::Aggiorna, on);
    s.setKeyEnabled(1, framework::key::Cancella, on);
}

void FrmOreDip::setBarEnabled(bool enabled, bool yearToo) {
    for (QWidget* w :
         {static_cast<QWidget*>(FSCod), static_cast<QWidget*>(FSRag), static_cast<QWidget*>(FSMes),
          static_cast<QWidget*>(SSCommand2), static_cast<QWidget*>(SSConSel)})
        w->setEnabled(enabled);
    // With yearToo false the year box keeps its state, as in InsVel and when the insert frame
    // closes.
    if (yearToo) FSAnn->setEnabled(enabled);
}

void FrmOreDip::enterRecalls(bool recall) {
    // Enter presses OK before a selection and Richiamo riga after one, depending on which button
    // is the default.
    SSConSel->setDefault(!recall);
    SSRich->setDefault(recall);
}

void FrmOreDip::listMode(bool focusList) {
    // Returns to the list: the edit frame hides, the recall frame shows, insert is on, and save
    // and delete are off.
    openRow_.closed();
    GesRiga->hide();
    GesTas->show();
    SSRich->setEnabled(true);
    enterRecalls(true);
    setBarEnabled(true);
    DBMov->setEnabled(true);
    setInsertOn(true);
    setSaveAndDeleteOn(false);
    if (focusList) DBMov->setFocus();
}

void FrmOreDip::restoreEditRows() {
    data::DataControl* rows = workingControl();
    framework::underPolicy(*this, [&] {
        // Before the first selection the edit rows are the whole table.
        if (selection_)
            rows->setRecordSource(selection_->rows.sql, selection_->rows.params);
        else
            rows->setRecordSource(QStringLiteral("OreDip"));
        rows->refresh();
    });
}

void FrmOreDip::refreshList() {
    // Without a recordset there is no list yet, so there is nothing to refresh.
    if (!Data4->recordset()) return;
    framework::underPolicy(*this, [&] { Data4->refresh(); });
    if (listModel_) listModel_->refresh();
}

// --- Selection bar ---------------------------------------------------------------------

void FrmOreDip::selectionChanged() {
    enterRecalls(false);
    GesRiga->hide();
    GesTas->hide();
    DBMov->hide();
    DBMov->setEnabled(false);
    setInsertOn(false);
}

void FrmOreDip::lookUpSurname(QLineEdit* number, QLineEdit* surname) {
    // The surname is cleared first, so an empty or unknown number leaves it empty.
    surname->clear();
    const QString text = number->text();
    if (text.isEmpty()) return;
    framework::underPolicy(*this, [&] {
        // toLongLong gives 0 for text that is not a number, so such text looks up employee 0.
        if (const auto e = readEmployee(companyDatabase(), text.toLongLong()))
            surname->setText(e->Cognome.toString());
    });
}

void FrmOreDip::searchSurname(QLineEdit* surname, QLineEdit* number) {
    // employeeSurnameSearch decides whether the typed surname can be searched and builds the
    // query.
    const SurnameSearch search = employeeSurnameSearch(surname->text());
    if (!search.ok) {
        warn(QString(), search.message);
        return;
    }
    const auto row =
        framework::scegli(companyDatabase().file(), search.query.sql, search.query.params);
    // When scegli returns no row, the number box is left unchanged.
    if (!row) return;
    number->setText(row->values.value(QStringLiteral("NumOrdine")).toString());
    number->setFocus();
}

void FrmOreDip::SSCommand2_Click() {
    // A search from the bar counts as a change of selection, so the list hides first.
    selectionChanged();
    searchSurname(FSRag, FSCod);
}

void FrmOreDip::SSCommand1_Click() {
    searchSurname(FRag, FCod);
}

void FrmOreDip::SSConSel_Click() {
    auto& m = framework::corvaneM();
    const RegisterSelection s =
        buildRegisterSelection({FSCod->text(), FSAnn->text(), FSMes->text()});
    if (!s.ok) {
        warn(m.TitoloMsg, s.message);
        return;
    }
    data::DataControl* rows = workingControl();
    // The previous queries stay in force when the new ones cannot run.
    const auto r = framework::underPolicy(*this, [&] {
        Data4->setRecordSource(s.list.sql, s.list.params);
        Data4->refresh();
        rows->setRecordSource(s.rows.sql, s.rows.params);
        rows->refresh();
    });
    if (r != framework::PolicyResult::Done) return;
    if (listModel_) listModel_->refresh();
    // selection_ is replaced only after both controls have been read again under the new queries.
    selection_ = s;
    framework::DisNavigazione();
    setInsertOn(true);
    setSaveAndDeleteOn(false);
    // The list moves to its last row and the edit rows to their first, each only when it has rows.
    if (Data4->recordset() && Data4->recordset()->recordCount() > 0) Data4->moveLast();
    framework::ContaRecord(*this);
    if (rows->recordset() && rows->recordset()->recordCount() > 0) rows->moveFirst();
    // A new selection forgets the key kept from the last insert.
    keptEmployee_.reset();
    keptDate_.reset();
    keptType_.reset();
    GesTas->show();
    SSRich->setEnabled(true);
    enterRecalls(true);
    DBMov->setEnabled(true);
    DBMov->show();
    DBMov->setFocus();
}

void FrmOreDip::SSRich_Click() {
    data::DataControl* rows = workingControl();
    data::Recordset* rs = rows ? rows->recordset() : nullptr;
    data::Recordset* list = Data4->recordset();
    // Nothing happens without edit rows or a current list row.
    if (!rs || rs->recordCount() == 0 || !list || !list->hasCurrent()) return;
    const QVariantList key{list->field(QStringLiteral("Dipend")),
                           list->field(QStringLiteral("Data")),
                           list->field(QStringLiteral("Tipo"))};
    bool found = false;
    framework::underPolicy(*this, [&] {
        // The list row's Dipend, Data and Tipo find the same row among the edit rows; the boxes
        // are filled only when it is found.
        found = rs->findFirst(QStringLiteral("Dipend = ? And Data = ? And Tipo = ?"), key);
        if (found) rows->updateControls();
    });
    if (!found) return;
    // openRow_ records the recalled row against rs; Aggiorna refuses to save unless openRow_ still
    // holds the working recordset.
    openRow_.recalled(*rs);
    InsC = false;
    GesRiga->show();
    GesTas->hide();
    SSRich->setEnabled(false);
    DBMov->setEnabled(false);
    setInsertOn(false);
    // Linking is turned off while a row is open in the edit frame.
    GFzColl = false;
    auto& s = framework::commandSurface();
    s.setMenuEnabled(QStringLiteral("mnuColl"), GFzColl);
    s.setKeyEnabled(1, framework::key::Collega, GFzColl);
    framework::DisPagine();
    GFzPagi = false;
    GFzPaga = false;
    FCod->setFocus();
}

// --- Record commands ------------------------------------------------------------------

void FrmOreDip::Inserisci() {
    // InsC marks an insert, so after a save Aggiorna opens the next new row.
    InsC = true;
    // The edit rows are read again first, so the new row is added under the selection's query, or
    // the whole table before any selection.
    restoreEditRows();
    framework::NuovoRecord(*this);
    openRow_.started();
    GesRiga->show();
    GesTas->hide();
    SSRich->setEnabled(false);
    setBarEnabled(false);
    DBMov->setEnabled(false);
    // Imposta: the kept key, else the bar's employee, the processing date, type 1.
    FCod->setText(keptEmployee_.value_or(FSCod->text()));
    // For example, after saving employee 12 on some day with type 2, the next new row opens with
    // 12, that day and 2. With nothing kept, it takes the bar's number, the processing date and
    // type 1.
    FDat->setText(keptDate_.value_or(QString()));
    if (FDat->text().isEmpty())
        FDat->setText(data::formatShortDate(framework::corvaneM().DataElab));
    FTip->setText(keptType_.value_or(QString()));
    if (FTip->text().isEmpty()) FTip->setText(QStringLiteral("1"));
    FCod->setFocus();
}

void FrmOreDip::Aggiorna() {
    auto& m = framework::corvaneM();
    // If the opened row is no longer held by the working recordset, the save is refused with ErrOp
    // 1 and the window returns to the list.
    if (!openRow_.heldBy(workingRecordset())) {
        m.ErrOp = 1;
        listMode();
        return;
    }
    // The key is read before Registra so that an insert can keep it for the next new row.
    const QString employee = FCod->text(), date = FDat->text(), type = FTip->text();
    framework::Registra(*this);
    // ErrOp 1 after Registra means the save was refused, for example by Controlli or GesProg; the
    // row stays open for correction.
    if (m.ErrOp == 1) return;
    refreshList();
    if (InsC) {
        keptEmployee_ = employee;
        keptDate_ = date;
        // An empty type is kept as 1, the value a new row takes by default.
        keptType_ = type.isEmpty() ? QStringLiteral("1") : type;
        Inserisci();
        FOra[0]->setFocus();
    } else {
        listMode();
    }
}

void FrmOreDip::Cancella() {
    // A new row not yet stored is only dropped: no stored row is deleted.
    if (dropPendingRow()) {
        // StopOp then reads the rows again, forgets the kept key and returns to the list.
        StopOp();
        return;
    }
    framework::corvaneM().DescrRecord = QStringLiteral("ore lavorate");
    framework::CancellaRecord(*this);
    refreshList();
    listMode();
}

void FrmOreDip::StopOp() {
    data::DataControl* rows = workingControl();
    dropPendingRow();
    framework::underPolicy(*this, [&] {
        rows->refresh();
        if (rows->recordset()->recordCount() > 0) rows->moveLast();
    });
    refreshList();
    framework::underPolicy(*this, [&] {
        if (Data4->recordset() && Data4->recordset()->recordCount() > 0) Data4->moveLast();
    });
    // Stopping also forgets the kept key, so the next insert starts from the bar and the defaults.
    keptEmployee_.reset();
    keptDate_.reset();
    keptType_.reset();
    InsC = false;
    listMode();
}

void FrmOreDip::Azzera() {
    framework::EliminaTutto(*this);
}

void FrmOreDip::Rivedi() {
    // Acts only with the list enabled and a selection made: the list takes back the selection's
    // query, and both the list and the edit rows are read again.
    if (!DBMov->isEnabled() || !selection_) return;
    Data4->setRecordSource(selection_->list.sql, selection_->list.params);
    refreshList();
    restoreEditRows();
}

void FrmOreDip::ImpostaRpt() {
    // The report is set up only when reportDataFile finds a file for this window's entry.
    if (const auto file = framework::reportDataFile(entry()))
        framework::setUpReport(Stampa1, *file);
}

void FrmOreDip::Stampa() {
    framework::StampaReport(*this, Stampa1);
}

void FrmOreDip::Controlli() {
    auto& m = framework::corvaneM();
    // ErrOp starts at 0 and becomes 1 only on a refusal further down.
    m.ErrOp = 0;
    data::DataControl* rows = workingControl();
    data::Recordset* rs = rows->recordset();
    const bool isNew = rs->editMode() == data::EditMode::AddPending;
    // The ten hour boxes go in pair order, hours then minutes: pair k fills indexes 2k and 2k+1,
    // so FMin[1] goes to index 3.
    RegisterRowBoxes boxes{FCod->text(), FTip->text(), FDat->text(), {}};
    for (int k = 0; k < 5; ++k) {
        boxes.hours[size_t(2 * k)] = FOra[k]->text();
        boxes.hours[size_t(2 * k + 1)] = FMin[k]->text();
    }
    RegisterRowBoxes stored;
    // For a stored row its current key is passed as well, with the ISO date turned into the short
    // form the box shows, so the checks can compare it with the boxes.
    if (!isNew && rs->hasCurrent()) {
        stored.employee = rs->field(QStringLiteral("Dipend")).toString();
        stored.type = rs->field(QStringLiteral("Tipo")).toString();
        if (const auto d = data::fromIsoDate(rs->field(QStringLiteral("Data")).toString()))
            stored.date = data::formatShortDate(*d);
    }
    // These flags tell which key boxes changed since the row was read.
    const ChangedKey changed{rows->dataChanged(FCod), rows->dataChanged(FTip),
                             rows->dataChanged(FDat)};
    // boxes may come back altered by the checks: filled in, or with a key put back.
    const RegisterRowCheck check = checkRegisterRow(boxes, isNew, changed, stored);
    // The boxes as the checks left them: filled, or put back.
    auto put = [rows](QLineEdit* b, const QString& text, bool keepChanged) {
        if (b->text() == text) return;
        b->setText(text);
        // A box the checks rewrote is marked unchanged unless keepChanged is set; the type of a
        // new row and every hour box keep their mark.
        if (!keepChanged) rows->setDataChanged(b, false);
    };
    put(FCod, boxes.employee, false);
    put(FTip, boxes.type, isNew);
    put(FDat, boxes.date, false);
    for (int k = 0; k < 5; ++k) {
        put(FOra[k], boxes.hours[size_t(2 * k)], true);
        put(FMin[k], boxes.hours[size_t(2 * k + 1)], true);
    }
    // A passing row leaves ErrOp at 0 and the focus where it was.
    if (check.ok) return;
    warn(QString(), check.message);
    m.ErrOp = 1;
    // The focus goes to the key box the refusal names; RegisterBox::None leaves the focus where it
    // is.
    switch (check.box) {
        case RegisterBox::Employee:
            FCod->setFocus();
            break;
        case RegisterBox::Type:
            FTip->setFocus();
            break;
        case RegisterBox::Date:
            FDat->setFocus();
            break;
        case RegisterBox::None:
            break;
    }
}

void FrmOreDip::GesProg() {
    auto& m = framework::corvaneM();
    warn(m.TitoloMsg, QStringLiteral("Attenzione: posizione occupata - codice gia' utilizzato"));
    // FCod is marked changed again and takes the focus, and ErrOp 1 refuses the save.
    workingControl()->setDataChanged(FCod, true);
    FCod->setFocus();
    m.ErrOp = 1;
}

// --- Form keys ----------------------------------------------------------------------------

void FrmOreDip::TastiPers() {
    auto& s = framework::commandSurface();
    for (const FormKey& k : FormKeys) {
        const QString caption = QString::fromUtf8(k.caption);
        // Each key gets its caption as tooltip and as its menu item's caption, and both the key
        // and the item are shown and enabled.
        s.setKeyToolTip(2, k.index, caption);
        s.setKeyVisible(2, k.index, true);
        s.setKeyEnabled(2, k.index, true);
        const QString item = QStringLiteral("mnuTasto%1").arg(k.index);
        s.setMenuCaption(item, caption);
        s.setMenuEnabled(item, true);
        s.setMenuVisible(item, true);
    }
}

void FrmOreDip::Tasto1() {
    auto& s = framework::commandSurface();
    // A key value of 0 does nothing. Any other value opens the fast correction, unless a row is
    // open in the edit frame, and the value then goes back to 0.
    if (s.keyValue(2, 1) == 0) return;
    if (!GesRiga->isVisible()) CorrVel();
    s.setKeyValue(2, 1, 0);
}

void FrmOreDip::Tasto2() {
    auto& s = framework::commandSurface();
    if (s.keyValue(2, 2) == 0) return;
    if (!GesRiga->isVisible()) CancVel();
    s.setKeyValue(2, 2, 0);
}

void FrmOreDip::Tasto3() {
    auto& s = framework::commandSurface();
    if (s.keyValue(2, 3) == 0) return;
    // The month insert also needs the list shown, which only a passed selection does.
    if (!GesRiga->isVisible() && DBMov->isVisible()) InsVel();
    s.setKeyValue(2, 3, 0);
}

// --- Fast correction ----------------------------------------------------------------------

QList<int> FrmOreDip::selectedRows() const {
    QList<int> rows;
    if (!DBMov->selectionModel()) return rows;
    // selectedRows gives one index per selected row, and sorting puts the keys in list order.
    for (const QModelIndex& i : DBMov->selectionModel()->selectedRows()) rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void FrmOreDip::CorrVel() {
    // The opening is judged on the edit rows having any rows and on the number of list rows
    // selected.
    data::Recordset* rs = workingRecordset();
    const QString refusal =
        checkCorrectionOpening(rs && rs->recordCount() > 0, int(selectedRows().size()));
    if (!refusal.isEmpty()) {
        warn(framework::corvaneM().TitoloMsg, refusal);
        return;
    }
    // Both boxes start empty each time the frame opens.
    FCOra1->clear();
    FCMin1->clear();
    Correggi->show();
}

void FrmOreDip::SSConfe_Click() {
    data::Recordset* list = Data4->recordset();
    const QList<int> selected = selectedRows();
    const QString refusal = checkCorrection(FCOra1->text(), FCMin1->text(),
                                            list && list->recordCount() > 0, int(selected.size()));
    if (!refusal.isEmpty()) {
        warn(framework::corvaneM().TitoloMsg, refusal);
        return;
    }
    // Each selected list row gives its key by column position; row 3 gives the Dipend, Data and
    // Tipo of the fourth list row.
    const int dipend = list->fieldIndex(QStringLiteral("Dipend"));
    const int day = list->fieldIndex(QStringLiteral("Data"));
    const int type = list->fieldIndex(QStringLiteral("Tipo"));
    // Data is passed as stored, not converted, so it compares with the stored value in the
    // update's WHERE.
    std::vector<DayKey> keys;
    for (int r : selected)
        keys.push_back({list->valueAt(r, dipend).toLongLong(), list->valueAt(r, day),
                        list->valueAt(r, type).toLongLong()});
    const auto result = framework::underPolicy(*this, [&] {
        framework::WaitCursor wait;
        // The returned count is not used; the result shows in the list that is read again
        // afterwards.
        runFastCorrection(companyDatabase(), keys, FCOra1->text(), FCMin1->text());
    });
    // When the correction does not complete, the frame stays open with the typed values.
    if (result != framework::PolicyResult::Done) return;
    refreshList();
    Correggi->hide();
}

void FrmOreDip::SSAnnullaCorr_Click() {
    Correggi->hide();
}

// --- Fast deletion ------------------------------------------------------------------------

void FrmOreDip::CancVel() {
    // The deletion frame opens only when the password dialog leaves PasswordOk set.
    framework::Password::showDialog();
    if (!framework::corvaneM().PasswordOk) return;
    // Every opening starts from empty boxes, which the checks would widen to every employee and
    // every day.
    for (QLineEdit* b : {FDma1, FDma2, FDda1, FDda2}) b->clear();
    CancV->show();
}

void FrmOreDip::SSCommand7_Click() {
    const auto& m = framework::corvaneM();
    const FastDeletionCheck check =
        checkFastDeletion({FDma1->text(), FDma2->text(), FDda1->text(), FDda2->text()});
    // The boxes are written back before the ok test, so the widened ends show even after a
    // refusal.
    FDma1->setText(check.boxes.firstEmployee);
    FDma2->setText(check.boxes.lastEmployee);
    FDda1->setText(check.boxes.firstDay);
    FDda2->setText(check.boxes.lastDay);
    if (!check.ok) {
        warn(m.TitoloMsg, check.message);
        return;
    }
    std::int64_t rows = 0;
    const auto counted = framework::underPolicy(*this, [&] {
        framework::WaitCursor wait;
        rows = countFastDeletion(companyDatabase(), check);
    });
    if (counted != framework::PolicyResult::Done) return;
    // With no rows in range there is a warning, the edit rows are read again and the frame stays
    // open.
    if (rows == 0) {
        warn(m.TitoloMsg, QStringLiteral("Non ci sono righe da cancellare"));
        restoreEditRows();
        return;
    }
    const auto deleted = framework::underPolicy(*this, [&] {
        framework::WaitCursor wait;
        runFastDeletion(companyDatabase(), check);
    });
    // The edit rows are read again whether or not the deletion went through; only a completed
    // deletion also reads the list again and closes the frame.
    restoreEditRows();
    if (deleted != framework::PolicyResult::Done) return;
    refreshList();
    CancV->hide();
}

void FrmOreDip::SSCommand3_Click() {
    CancV->hide();
}

// --- Fast month insert --------------------------------------------------------------------

void FrmOreDip::InsVel() {
    // The bar's number, month and year are passed as typed, in that order.
    Inserim->open(FSCod->text(), FSMes->text(), FSAnn->text());
    // The bar stays disabled, except for the year box, until the frame's closed signal enables it
    // again.
    setBarEnabled(false, false);
}

}  // namespace dailyhours
