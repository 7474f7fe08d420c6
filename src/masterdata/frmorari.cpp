/*
 * Builds and drives the schedules archive window over the company's Orari table. The code and
 * description sit in a head above a page that holds the break, the rounding minutes and the
 * Saturday and Sunday flags. Those flags and the rounding direction are stored as letters in the
 * hidden bound boxes FIns, FSab and FDom. A click on a visible control writes its letter into the
 * hidden box, and any change to a hidden box calls mirror, which sets the visible controls back
 * from the letters. The grid view edits cells in place through ScheduleGridModel, and Controlli
 * checks the code and the break before empty numbers become zero.
 */
#include "masterdata/frmorari.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "data/datacontrol.h"
#include "framework/corvanem.h"
#include "framework/layout.h"
#include "framework/printsetup.h"
#include "masterdata/ricorari.h"
#include "masterdata/schedulegrid.h"
#include "masterdata/schedulegridmodel.h"
#include "platform/dialogrunner.h"

namespace masterdata {

namespace {

QLineEdit* minutesBox(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(2);
    // Two characters take minutes up to 99, and the box is sized to that length.
    framework::fitToLength(box);
    return box;
}

QLineEdit* hiddenBox(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // A hidden box is still bound, so it carries its letter to and from the record.
    box->hide();
    return box;
}

}  // namespace

FrmOrari::FrmOrari(QWidget* parent) : ArchiveForm(FormName, parent) {
    // Code and description above the page: they stay in sight in the grid view.
    auto* head = new QFormLayout;
    FCodOr = new QLineEdit(this);
    FCodOr->setObjectName(QStringLiteral("FCodOr"));
    // A whole number of any length: room for six digits.
    framework::fitBox(FCodOr, 6);
    FDes = new QLineEdit(this);
    FDes->setObjectName(QStringLiteral("FDes"));
    head->addRow(QStringLiteral("Codice "), FCodOr);
    head->addRow(QStringLiteral("Descrizione"), FDes);

    framework::FieldPage page(this, 0);
    FPau = minutesBox(page.frame(), QStringLiteral("FPau"));
    // The break is counted in hours, as the daily-hours computation reads it.
    page.row(QStringLiteral("Ore pausa"), FPau);
    Check4 = new QCheckBox(QStringLiteral("Sabato lavorativo"), page.frame());
    Check4->setObjectName(QStringLiteral("Check4"));
    Check5 = new QCheckBox(QStringLiteral("Domenica lavorativa"), page.frame());
    Check5->setObjectName(QStringLiteral("Check5"));
    page.row(QString(), Check4);
    page.row(QString(), Check5);
    auto* rounding = new QWidget(page.frame());
    auto* roundingRow = new QHBoxLayout(rounding);
    roundingRow->setContentsMargins(0, 0, 0, 0);
    FArrStr = minutesBox(rounding, QStringLiteral("FArrStr"));
    FInf = new QRadioButton(QStringLiteral("Inferiori"), rounding);
    FInf->setObjectName(QStringLiteral("FInf"));
    FSup = new QRadioButton(QStringLiteral("Superiori"), rounding);
    FSup->setObjectName(QStringLiteral("FSup"));
    auto* direction = new QButtonGroup(rounding);
    direction->addButton(FInf);
    direction->addButton(FSup);
    roundingRow->addWidget(FArrStr);
    roundingRow->addWidget(FInf);
    roundingRow->addWidget(FSup);
    roundingRow->addStretch();
    page.row(QStringLiteral("Arrot. straordinari min."), rounding);
    Text1 = minutesBox(page.frame(), QStringLiteral("Text1"));
    page.row(QStringLiteral("Arrot. ore ordinarie min."), Text1);
    // The hidden boxes belong to the window, not the page, and take no room in the layout.
    FIns = hiddenBox(this, QStringLiteral("FIns"));
    FSab = hiddenBox(this, QStringLiteral("FSab"));
    FDom = hiddenBox(this, QStringLiteral("FDom"));
    Pagina.append(page.frame());

    QTableView* grid = nullptr;
    Griglia = framework::gridFrame(this, &grid);
    DBGriglia = grid;

    data::DataControl* data1 =
        setTable(framework::inCompany(QStringLiteral("DorviLavoro.mdb")), QStringLiteral("Orari"));
    bindField(FCodOr, QStringLiteral("CodOr"));
    bindField(FDes, QStringLiteral("Descrizione"));
    bindField(FArrStr, QStringLiteral("ArrStr"));
    bindField(FIns, QStringLiteral("ArrInSup"));
    bindField(Text1, QStringLiteral("ArrOrd"));
    bindField(FSab, QStringLiteral("SabLav"));
    bindField(FDom, QStringLiteral("DomLav"));
    bindField(FPau, QStringLiteral("Pausa"));
    setPages(true);
    setSortKey(QStringLiteral("CodOr"));
    setKeyField(FCodOr, QStringLiteral("CodOr"));
    setFirstField(FCodOr);
    // The grid view's cells are edited in place, each checked on its own.
    setGridView(
        DBGriglia,
        {"CodOr", "Descrizione", "ArrStr", "ArrInSup", "ArrOrd", "SabLav", "DomLav", "Pausa"},
        {"Codice", "Descrizione", "Arrot. straor.", "Arr. inf./sup.", "Arrot. ore ord.",
         "Sabato lav.", "Domenica lav.", "Pausa"},
        new ScheduleGridModel(data1, DBGriglia));
    // Editing starts by clicking a cell that is already selected, by the edit key or by typing; a
    // double click is not among the triggers.
    DBGriglia->setEditTriggers(QAbstractItemView::SelectedClicked |
                               QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);

    // The boxes write their letter into the hidden fields; the hidden fields
    // set the boxes. Setting a box does not click it, so nothing repeats.
    auto write = [data1](QLineEdit* hidden, const QString& letter) {
        hidden->setText(letter);
        // Marking the hidden box changed makes the record save the new letter, as a typed edit
        // would.
        data1->setDataChanged(hidden, true);
    };
    connect(Check4, &QCheckBox::clicked, this,
            [this, write](bool on) { write(FSab, flagLetter(on, QStringLiteral("N"))); });
    connect(Check5, &QCheckBox::clicked, this,
            [this, write](bool on) { write(FDom, flagLetter(on, QStringLiteral("N"))); });
    // FInf writes "I" when it becomes checked and "S" otherwise.
    connect(FInf, &QRadioButton::clicked, this, [this, write](bool on) {
        write(FIns, on ? QStringLiteral("I") : QStringLiteral("S"));
    });
    connect(FSup, &QRadioButton::clicked, this,
            [this, write](bool on) { write(FIns, flagLetter(on, QStringLiteral("I"))); });
    for (QLineEdit* hidden : {FIns, FSab, FDom})
        connect(hidden, &QLineEdit::textChanged, this, [this] { mirror(); });
    setDesignSize(4980, 7215);
    auto* headBox = new QWidget(this);
    headBox->setLayout(head);
    placePages(headBox);
}

void FrmOrari::mirror() {
    const data::Recordset* rs = workingRecordset();
    // With no current record (empty table, or before the first or past the last), the controls
    // keep their state.
    if (!rs || rs->bof() || rs->eof()) return;
    Check4->setChecked(flagTicked(FSab->text()));
    Check5->setChecked(flagTicked(FDom->text()));
    (flagTicked(FIns->text()) ? FSup : FInf)->setChecked(true);
}

void FrmOrari::setDefaults() {
    FIns->setText(QStringLiteral("I"));
    FSab->setText(QStringLiteral("N"));
    // These setText calls emit textChanged, so mirror runs for each of them.
    FDom->setText(QStringLiteral("N"));
}

void FrmOrari::Controlli() {
    const Verdict verdict =
        checkSchedule(FCodOr->text(), Data1.front()->dataChanged(FCodOr), addingRow(*this));
    // The code is checked first; the first check that fails stops the rest, and then nothing is
    // filled with zero.
    if (!settleChecks(*this, verdict, FCodOr, QStringLiteral("CodOr"))) return;
    if (!settleChecks(*this, checkBreakHours(FPau->text()), FPau, QStringLiteral("Pausa"))) return;
    // Empty rounding and break boxes are stored as zero, only after both checks have passed.
    zeroIfEmpty(*this, FArrStr);
    zeroIfEmpty(*this, FPau);
}

void FrmOrari::Rice() {
    Ricorari dialog(target_, this);
    platform::runDialog(dialog);
}

void FrmOrari::ImpostaRpt() {
    framework::setUpReport(Stampa1, framework::reportDataFile(entry()).value_or(""));
}

void FrmOrari::Stampa() {
    framework::StampaReport(*this, Stampa1);
}

void FrmOrari::afterActivation() {
    ImpostaRpt();
    // The report is set up again on each activation, before Elenco.
    framework::commandSurface().Elenco();
}

}  // namespace masterdata
