/*
 * Builds and drives the employees archive window over the company's Dipendenti table. The
 * constructor lays out a head (number and names) and one page of fields, then binds 26 widgets to
 * fields in the order the grid view shows them. Edits in the schedule box or the bank box refresh,
 * through the look-ups in employeelookups, the description or the names beside them. The two "..."
 * buttons open pickers through scegli, write the chosen code back and mark the field changed.
 * Controlli checks the record before a save; Rice, Stampa and ImpostaRpt hand off to the search
 * dialog and the report.
 */
#include "masterdata/frmdipend.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "data/datacontrol.h"
#include "data/dberror.h"
#include "framework/corvanem.h"
#include "framework/frmselez.h"
#include "framework/gridmodel.h"
#include "framework/keyfilters.h"
#include "framework/layout.h"
#include "framework/printsetup.h"
#include "masterdata/employeelookups.h"
#include "masterdata/ricdipend.h"
#include "platform/dialogrunner.h"
#include "platform/messages.h"

namespace masterdata {

namespace {

const QString CompanyDatabase = QStringLiteral("DorviLavoro.mdb");
// The banks are read from a second database of the company, apart from the employees and
// schedules.
const QString BanksDatabase = QStringLiteral("FileCorvane.mdb");
const QColor LightYellow(255, 255, 192);

// A box named `name` taking `maxLength` characters (0: any); a short one
// (`fitted`) as wide as its longest value, the others stretch.
QLineEdit* box(QWidget* parent, const QString& name, int maxLength = 0, bool fitted = false) {
    // A fitted box is sized to its maximum length; any other box gets width 0 and stretches.
    return framework::entryBox(parent, name, maxLength, fitted ? maxLength : 0);
}

void paintYellow(QLineEdit* b) {
    QPalette p = b->palette();
    // Base is the background of the text area, so only the inside of the box turns yellow.
    p.setColor(QPalette::Base, LightYellow);
    b->setPalette(p);
}

// Several widgets on one line of the page.
QWidget* line(QWidget* parent, std::initializer_list<QWidget*> widgets, bool stretch = true) {
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget* x : widgets) {
        // Labels created here without a parent get this line's widget as their parent.
        x->setParent(w);
        row->addWidget(x);
    }
    // Without the stretch, the box that stretches takes the rest of the line, as FLoc, FQua, FDOr
    // and FDba do.
    if (stretch) row->addStretch();
    return w;
}

}  // namespace

FrmDipend::FrmDipend(QWidget* parent) : ArchiveForm(FormName, parent) {
    // Number, surname and first name above the page: in sight in the grid view too.
    auto* head = new QGridLayout;
    FCod = box(this, QStringLiteral("FCod"), 5, true);
    paintYellow(FCod);
    FCog = box(this, QStringLiteral("FCog"), 20);
    FNom = box(this, QStringLiteral("FNom"), 20);
    head->addWidget(new QLabel(QStringLiteral("Numero d'ordine"), this), 0, 0);
    head->addWidget(FCod, 0, 1, Qt::AlignLeft);
    head->addWidget(new QLabel(QStringLiteral("Cognome e nome"), this), 1, 0);
    head->addWidget(FCog, 1, 1);
    head->addWidget(FNom, 1, 2);

    framework::FieldPage page(this, 0);
    // Rows close together: every field of the page in its designed height.
    page.rows()->setVerticalSpacing(3);
    QWidget* p = page.frame();
    FInd = box(p, QStringLiteral("FInd"), 40);
    page.row(QStringLiteral("Indirizzo"), FInd);
    FCap = box(p, QStringLiteral("FCap"), 5, true);
    FLoc = box(p, QStringLiteral("FLoc"), 30);
    FPro = box(p, QStringLiteral("FPro"), 2, true);
    page.row(QStringLiteral("CAP Località Prov."), line(p, {FCap, FLoc, FPro}, false));
    // Short boxes share a line, so that the whole page fits its designed
    // height; the order of entry stays as listed (tab order below).
    FDnas = box(p, QStringLiteral("FDnas"), 10, true);
    FDlic = box(p, QStringLiteral("FDlic"), 10, true);
    page.row(QStringLiteral("Data nascita"),
             line(p, {FDnas, new QLabel(QStringLiteral("Data cess. rapp.")), FDlic}));
    FDass = box(p, QStringLiteral("FDass"), 10, true);
    FQua = box(p, QStringLiteral("FQua"), 20);
    page.row(QStringLiteral("Data assunzione"),
             line(p, {FDass, new QLabel(QStringLiteral("Qualifica")), FQua}, false));
    FRep = box(p, QStringLiteral("FRep"), 3, true);
    FNord = box(p, QStringLiteral("FNord"), 5, true);
    page.row(QStringLiteral("Organico"),
             line(p, {FRep, new QLabel(QStringLiteral("Matricola")), FNord}));
    // A whole number of any length: room for six digits.
    FCodOr = framework::entryBox(p, QStringLiteral("FCodOr"), 0, 6);
    FDOr = box(p, QStringLiteral("FDOr"));
    SSCommand2 = framework::button(p, QStringLiteral("..."), QStringLiteral("SSCommand2"));
    page.row(QStringLiteral("Tabella orario"), line(p, {FCodOr, FDOr, SSCommand2}, false));
    Check1 = new QCheckBox(QStringLiteral("Orario elastico"), p);
    Check1->setObjectName(QStringLiteral("Check1"));
    FOre = box(p, QStringLiteral("FOre"), 2, true);
    FMin = box(p, QStringLiteral("FMin"), 2, true);
    FStrG = box(p, QStringLiteral("FStrG"), 2, true);
    page.row(QStringLiteral("Ore giornaliere"),
             line(p, {FOre, FMin, new QLabel(QStringLiteral("Max ore straord. giorn.")), FStrG}));
    FStrS = box(p, QStringLiteral("FStrS"), 2, true);
    page.row(QStringLiteral("Max ore straord. sett."), line(p, {FStrS, Check1}));
    // These boxes are created without a parent; adding them to weekGrid below parents them to
    // week.
    FLun = new QCheckBox(QStringLiteral("Lunedì"));
    FMar = new QCheckBox(QStringLiteral("Martedì"));
    FMer = new QCheckBox(QStringLiteral("Mercoledì"));
    FGio = new QCheckBox(QStringLiteral("Giovedì"));
    FVen = new QCheckBox(QStringLiteral("Venerdì"));
    const char* dayNames[] = {"FLun", "FMar", "FMer", "FGio", "FVen"};
    QCheckBox* days[] = {FLun, FMar, FMer, FGio, FVen};
    for (int i = 0; i < 5; ++i) days[i]->setObjectName(QString::fromLatin1(dayNames[i]));
    // The five days in two lines, so that each name is shown whole.
    auto* week = new QWidget(p);
    auto* weekGrid = new QGridLayout(week);
    weekGrid->setContentsMargins(0, 0, 0, 0);
    // i/3 and i%3 put Monday to Wednesday in row 0 and Thursday and Friday in row 1.
    for (int i = 0; i < 5; ++i) weekGrid->addWidget(days[i], i / 3, i % 3);
    // The stretch in the empty fourth column keeps the day boxes to the left.
    weekGrid->setColumnStretch(3, 1);
    page.row(QStringLiteral("Giorno libero"), week);
    FBan = box(p, QStringLiteral("FBan"), 6, true);
    FDba = box(p, QStringLiteral("FDba"));
    // FDba only shows the names found for FBan and is not bound to a field, so it is not editable.
    FDba->setEnabled(false);
    paintYellow(FDba);
    SSCommand7 = framework::button(p, QStringLiteral("..."), QStringLiteral("SSCommand7"));
    page.row(QStringLiteral("Banca"), line(p, {FBan, FDba, SSCommand7}, false));
    FCCorr = box(p, QStringLiteral("FCCorr"), 12, true);
    page.row(QStringLiteral("Num. C/C"), FCCorr);
    // The leaving date is entered after the personnel number.
    setTabOrder(FNord, FDlic);
    // With these two calls, the tab order runs FNord, FDlic, FCodOr, so the leaving date comes
    // between the personnel number and the schedule.
    setTabOrder(FDlic, FCodOr);
    Pagina.append(p);
    // Both buttons are four characters wide, enough for "...".
    for (QPushButton* b : {SSCommand2, SSCommand7}) b->setFixedWidth(framework::charWidth(b, 4));

    QTableView* grid = nullptr;
    Griglia = framework::gridFrame(this, &grid);
    // gridFrame returns the frame and hands back the table view inside it through the pointer.
    DBGriglia = grid;

    setTable(framework::inCompany(CompanyDatabase), QStringLiteral("Dipendenti"));
    const std::pair<QWidget*, const char*> bound[] = {
        {FNord, "Matricola"},  {FCog, "Cognome"},
        {FNom, "Nome"},        {FInd, "Indirizzo"},
        {FCap, "CAP"},         {FLoc, "Localita"},
        {FPro, "Prov"},        {FDnas, "DataNascita"},
        {FDass, "DataAssunz"}, {FDlic, "DataLic"},
        {FQua, "Qualifica"},   {FRep, "Reparto"},
        {FCod, "NumOrdine"},   {FCodOr, "CodOr"},
        {Check1, "Elastico"},  {FOre, "Ore"},
        {FStrG, "MaxOreStrG"}, {FStrS, "MaxOreStrS"},
        {FMin, "Minuti"},      {FLun, "Lunedi"},
        {FMar, "Martedi"},     {FMer, "Mercoledi"},
        {FGio, "Giovedi"},     {FVen, "Venerdi"},
        {FBan, "Banca"},       {FCCorr, "ContoCorrente"},
    };
    QStringList fields;
    for (const auto& [widget, field] : bound) {
        bindField(widget, QString::fromLatin1(field));
        // The field names are collected in binding order, so the column headers below must stay in
        // the same order, one for each of the 26 fields.
        fields << QString::fromLatin1(field);
    }
    setGridView(DBGriglia, fields,
                {"Matricola",
                 "Cognome",
                 "Nome",
                 "Indirizzo",
                 "CAP",
                 "Località",
                 "Prov.",
                 "Data nascita",
                 "Data assunz.",
                 "Data cessaz.",
                 "Qualifica",
                 "Reparto",
                 "Num. ordine",
                 "Tab. orario",
                 "Or. elastico",
                 "Ore",
                 "Max ore str. giorn.",
                 "Max ore str. sett.",
                 "Min.",
                 "Lunedì",
                 "Martedì",
                 "Mercoledì",
                 "Giovedì",
                 "Venerdì",
                 "Banca",
                 "C/Corrente"});
    setPages(true);
    setSortKey(QStringLiteral("NumOrdine"));
    setKeyField(FCod, QStringLiteral("NumOrdine"));
    setFirstField(FCog);

    for (QLineEdit* b : {FCod, FOre, FMin, FStrG, FStrS})
        framework::applyKeyFilter(b, framework::KeyFilter::Digits);
    for (QLineEdit* b : {FDnas, FDass, FDlic})
        framework::applyKeyFilter(b, framework::KeyFilter::Dates);
    // textChanged is emitted for text set by code too, so moving to another record or picking a
    // code also refreshes the description and the names.
    connect(FCodOr, &QLineEdit::textChanged, this, [this] { showScheduleDescription(); });
    connect(FBan, &QLineEdit::textChanged, this, [this] { showBankNames(); });
    connect(SSCommand2, &QPushButton::clicked, this, [this] { SSCommand2_Click(); });
    connect(SSCommand7, &QPushButton::clicked, this, [this] { SSCommand7_Click(); });
    setDesignSize(6300, 7335);
    auto* headBox = new QWidget(this);
    headBox->setLayout(head);
    placePages(headBox);
}

void FrmDipend::Inserisci() {
    InsC = false;
    ArchiveForm::Inserisci();
}

void FrmDipend::Controlli() {
    const Verdict verdict = checkEmployee(FCod->text(), Data1.front()->dataChanged(FCod),
                                          addingRow(*this), FCodOr->text());
    // When the verdict refuses the record, settleChecks returns false and FMin is left as typed.
    if (!settleChecks(*this, verdict, FCod, QStringLiteral("NumOrdine"))) return;
    // An empty minutes box is stored as zero, but only after the checks have passed.
    zeroIfEmpty(*this, FMin);
}

void FrmDipend::showScheduleDescription() {
    QString description;
    try {
        // A code that is not a whole number, or one that no schedule has, leaves FDOr empty.
        description =
            scheduleDescription(database(framework::inCompany(CompanyDatabase)), FCodOr->text());
    } catch (const data::DbError&) {
        // A look-up that cannot run finds nothing.
    }
    FDOr->setText(description);
}

void FrmDipend::showBankNames() {
    QString names;
    try {
        names = bankNames(database(framework::inCompany(BanksDatabase)), FBan->text());
    } catch (const data::DbError&) {
        // No bank database in the company: no names.
    }
    FDba->setText(names);
}

void FrmDipend::SSCommand2_Click() {
    const PickerQuery picker = schedulePicker(FCodOr->text(), FDOr->text());
    // The only refusal is an apostrophe in the description search; the message is shown and no
    // picker opens.
    if (!picker.refusal.isEmpty()) {
        platform::tell(framework::corvaneM().TitoloMsg, picker.refusal,
                       platform::Icon::Exclamation);
        return;
    }
    // When scegli returns no row, both boxes stay as they were.
    if (auto row = framework::scegli(framework::companyFile(CompanyDatabase), picker.query.sql,
                                     picker.query.params)) {
        // Setting the code also refreshes FDOr through the textChanged connection.
        FCodOr->setText(row->values.value(QStringLiteral("CodOr")).toString());
        // Text set by code is marked changed here, so the record treats it as edited.
        Data1.front()->setDataChanged(FCodOr, true);
        FCodOr->setFocus();
    }
}

void FrmDipend::SSCommand7_Click() {
    const Query picker = bankPicker();
    if (auto row =
            framework::scegli(framework::companyFile(BanksDatabase), picker.sql, picker.params)) {
        // bankBox pads both codes to three characters. showBankNames, run through textChanged,
        // strips the blanks again for the look-up.
        FBan->setText(bankBox(row->values.value(QStringLiteral("Banche.Codice")).toString(),
                              row->values.value(QStringLiteral("Agenzie.Codice")).toString()));
        Data1.front()->setDataChanged(FBan, true);
        FBan->setFocus();
    }
}

void FrmDipend::Rice() {
    // target_ wraps this window, so the search dialog works on its records.
    Ricdipend dialog(target_, this);
    platform::runDialog(dialog);
}

void FrmDipend::ImpostaRpt() {
    // When reportDataFile gives no file, the report is set up with an empty name.
    framework::setUpReport(Stampa1, framework::reportDataFile(entry()).value_or(""));
}

void FrmDipend::Stampa() {
    framework::StampaReport(*this, Stampa1);
}

void FrmDipend::afterActivation() {
    ImpostaRpt();
    // The report is set up again on each activation, before Elenco.
    framework::commandSurface().Elenco();
}

}  // namespace masterdata
