/*
 * The company register: rows of the ElencoDitte table in Ditte.mdb listed in the TipiT grid, with
 * the current one edited in the GesRiga panel through the fields bound in the constructor. Saving
 * a new row first makes its directory with createCompanyDirectory and discards it again when the
 * base save reports an error through ErrOp. Deleting asks ArchiveForm to remove the row, and only
 * when the record count drops does it offer to remove the directory. The personal key (2, 1) stays
 * off while a row is being added, and Tasto1 passes the current row to makeWorkingCompany.
 */
#include "companies/frmselditta.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "companies/companydirectory.h"
#include "companies/workingcompany.h"
#include "data/datacontrol.h"
#include "data/recordset.h"
#include "framework/commandsurface.h"
#include "framework/corvanem.h"
#include "framework/focusrule.h"
#include "framework/gridmodel.h"
#include "framework/layout.h"
#include "framework/paths.h"
#include "framework/recordcommands.h"
#include "framework/texts.h"
#include "framework/workspace.h"
#include "platform/messages.h"
#include "platform/runtimeerrors.h"

namespace companies {

namespace {

// Messages shown to the user as they stand; in Cancella, kCancellareArchivi is followed by the
// company name.
const QString kDirectoryEsistente = QStringLiteral("Directory errata o gia' esistente");
const QString kNonVariareDirectory = QStringLiteral("Non e' possibile variare la directory");
const QString kDenominazioneNonValida = QStringLiteral("Denominazione non valida");
const QString kDirectoryNonValida = QStringLiteral("Directory non valida");
const QString kCancellareArchivi = QStringLiteral("Devo cancellare tutti gli archivi della ditta ");
const QString kDittaDiLavoro = QStringLiteral("Non e' possibile cancellare la ditta di lavoro");
const QString kDittaInUso = QStringLiteral("Non e' possibile cancellare una ditta in uso");
const QString kArchiviNonCancellati =
    QStringLiteral("Directory errata: gli archivi della ditta non sono stati cancellati");
const QString kImpostaDittaLavoro = QStringLiteral("Imposta come ditta di lavoro");

// Yes/No fields shown as words in the grid.
class YesNoDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A Null or invalid cell shows blank rather than "No"; any nonzero value, such as 1 or -1,
    // shows "Sì".
    QString displayText(const QVariant& value, const QLocale&) const override {
        if (!value.isValid() || value.isNull()) return {};
        return value.toLongLong() != 0 ? QStringLiteral("S\u00ec") : QStringLiteral("No");
    }
};

// A message box titled with the program's TitoloMsg, with the exclamation icon unless another is
// given.
void warn(const QString& text, platform::Icon icon = platform::Icon::Exclamation) {
    platform::tell(framework::corvaneM().TitoloMsg, text, icon);
}

}  // namespace

FrmSelDitta::FrmSelDitta(QWidget* parent) : ArchiveForm(FormName, parent) {
    auto* page = new QFrame(this);
    page->setObjectName(QStringLiteral("Pagina0"));
    Pagina.append(page);
    TipiT = new QTableView(page);
    TipiT->setObjectName(QStringLiteral("TipiT"));
    TipiT->setSelectionBehavior(QAbstractItemView::SelectRows);
    TipiT->setSelectionMode(QAbstractItemView::SingleSelection);
    TipiT->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Each grid row is one line of text high plus 6 pixels.
    TipiT->verticalHeader()->setDefaultSectionSize(TipiT->fontMetrics().height() + 6);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("GesRiga"));
    panel->setFrameShape(QFrame::StyledPanel);
    GesRiga = panel;
    FDen = new QLineEdit(panel);
    FDen->setObjectName(QStringLiteral("FDen"));
    FDir = new QLineEdit(panel);
    FDir->setObjectName(QStringLiteral("FDir"));
    // The name takes 40 characters; the directory what its field holds, as
    // the one proposed from the name is often longer than 40.
    FDen->setMaxLength(40);
    FDir->setMaxLength(255);
    for (QLineEdit* box : {FDen, FDir}) {
        // Both boxes are given room for 42 characters, two more than a name can hold.
        box->setMinimumWidth(framework::charWidth(box, 42));
        framework::applyFocusRule(box);
    }
    FDec = new QCheckBox(QStringLiteral("Importi con decimali"), panel);
    FDec->setObjectName(QStringLiteral("FDec"));
    Check1 = new QCheckBox(QStringLiteral("Importi in Euro"), panel);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check2 = new QCheckBox(QStringLiteral("Ditta esclusa dall'aggiornamento dei dati"), panel);
    Check2->setObjectName(QStringLiteral("Check2"));

    auto* rows = new QGridLayout(panel);
    rows->setContentsMargins(8, 6, 8, 6);
    rows->addWidget(new QLabel(QStringLiteral("Denominazione"), panel), 0, 0);
    rows->addWidget(FDen, 0, 1);
    rows->addWidget(new QLabel(QStringLiteral("Directory"), panel), 1, 0);
    rows->addWidget(FDir, 1, 1);
    rows->addWidget(FDec, 2, 1);
    rows->addWidget(Check1, 3, 1);
    rows->addWidget(Check2, 4, 1);
    rows->setColumnStretch(1, 1);

    // As designed: the panel as high as its rows, the grid above it.
    setDesignSize(4755, 7095);
    // The panel's real height is turned into twips at the vertical DPI, so the grid's and the
    // panel's places follow it. For example, a panel of 1500 twips gives the grid 360 and 2265 and
    // the panel 120 and 1920, which leaves 345 between them.
    const int panelHeight = framework::pixelsToTwips(panel->sizeHint().height(), logicalDpiY());
    placeGridAndPanel({page}, {TipiT}, GesRiga,
                      {.grid = {360, 420 + panelHeight + 345}, .panel = {120, 420 + panelHeight}});

    setTable(framework::inDataArea(QStringLiteral("Ditte.mdb")), QStringLiteral("ElencoDitte"));
    bindField(FDen, QStringLiteral("Denominazione"));
    bindField(FDir, QStringLiteral("Directory"));
    bindField(FDec, QStringLiteral("Decimali"));
    bindField(Check1, QStringLiteral("Euro"));
    bindField(Check2, QStringLiteral("NonAggio"));
    setGridAndPanel(
        TipiT, GesRiga,
        {QStringLiteral("Denominazione"), QStringLiteral("Directory"), QStringLiteral("Decimali"),
         QStringLiteral("Euro"), QStringLiteral("NonAggio")},
        {QStringLiteral("Denominazione"), QStringLiteral("Directory"), QStringLiteral("Decimali"),
         QStringLiteral("Euro"), QStringLiteral("No agg.")});
    // The delegate belongs to TipiT; columns 2, 3 and 4 are Decimali, Euro and NonAggio, in the
    // order given to setGridAndPanel.
    auto* yesNo = new YesNoDelegate(TipiT);
    for (int column : {2, 3, 4}) TipiT->setItemDelegateForColumn(column, yesNo);
    // The name and the directory get the room; the three flags what their titles need.
    auto sizeColumns = [this] {
        QHeaderView* header = TipiT->horizontalHeader();
        // With fewer than five sections the model has no columns yet, so sizing waits for the next
        // reset or column insertion.
        if (header->count() < 5) return;
        header->setStretchLastSection(false);
        header->resizeSection(0, framework::charWidth(TipiT, 22));
        header->setSectionResizeMode(1, QHeaderView::Stretch);
        for (int column : {2, 3, 4})
            header->resizeSection(column, std::max(framework::charWidth(TipiT, 5),
                                                   header->sectionSizeHint(column) + 8));
    };
    // Columns can arrive either by a model reset or by insertion, so both signals resize them.
    connect(gridModel(), &QAbstractItemModel::modelReset, this, sizeColumns);
    connect(gridModel(), &QAbstractItemModel::columnsInserted, this, sizeColumns);
    setSortKey(QStringLiteral("Denominazione"));
    setKeyField(FDen, QStringLiteral("Denominazione"));
    setFirstField(FDen);

    // The directory of a saved company stays what it was made.
    addCheck(
        [this] {
            // Passes while adding or when FDir is unchanged. Otherwise the stored directory of the
            // current record is put back (empty when there is none) and the change flag cleared,
            // so a later save does not see the edit, and the check fails with its message.
            data::DataControl* control = Data1.front();
            if (addingRow() || !control->dataChanged(FDir)) return true;
            data::Recordset* rs = workingRecordset();
            FDir->setText(rs && rs->hasCurrent() ? rs->field(QStringLiteral("Directory")).toString()
                                                 : QString());
            control->setDataChanged(FDir, false);
            return false;
        },
        kNonVariareDirectory, FDir);
    requireText(FDen, kDenominazioneNonValida);
    requireText(FDir, kDirectoryNonValida);
    // Both go into the quoted settings records of the workstation.
    addCheck(
        [this] {
            return !framework::holdsDoubleQuote(FDen->text()) &&
                   !framework::holdsDoubleQuote(FDir->text());
        },
        framework::texts::ValiditaDati, FDen);

    framework::onLeavingBox(FDen, [this] { FDen_LostFocus(); });
    resize(sizeHint());
}

// Width comes from 7095 at the horizontal DPI and height from 4755 at the vertical one;
// setDesignSize lists these the other way round.
QSize FrmSelDitta::sizeHint() const {
    // 4755 x 7095 twips as designed.
    return {framework::twipsToPixels(7095, logicalDpiX()),
            framework::twipsToPixels(4755, logicalDpiY())};
}

// False when there is no recordset; true only while a new row is pending.
bool FrmSelDitta::addingRow() const {
    data::Recordset* rs = workingRecordset();
    return rs && rs->editMode() == data::EditMode::AddPending;
}

// Called at the end of Tasto1 to reset the value of key (2, 1) to 0.
void FrmSelDitta::releaseKey() {
    framework::commandSurface().setKeyValue(2, 1, 0);
}

void FrmSelDitta::afterActivation() {
    TastiPers();
}

void FrmSelDitta::TastiPers() {
    framework::CommandSurface& s = framework::commandSurface();
    s.setKeyToolTip(2, 1, kImpostaDittaLavoro);
    s.setKeyVisible(2, 1, true);
    // The key and its menu entry are off while a new row is pending, matching Inserisci.
    s.setKeyEnabled(2, 1, !addingRow());
    s.setMenuCaption(QStringLiteral("mnuTasto1"), kImpostaDittaLavoro);
    // Off with its key while a new company is being entered.
    s.setMenuEnabled(QStringLiteral("mnuTasto1"), !addingRow());
    s.setMenuVisible(QStringLiteral("mnuTasto1"), true);
}

void FrmSelDitta::FDen_LostFocus() {
    // Existing rows keep their directory (see the constructor's check), so only a new row gets a
    // proposal.
    if (!addingRow()) return;
    FDir->setText(proposedDirectory(framework::corvaneM().DirDati, FDen->text()));
    // The directory is marked changed because setText from code alone would not be saved with the
    // row.
    Data1.front()->setDataChanged(FDir, true);
}

void FrmSelDitta::Inserisci() {
    ArchiveForm::Inserisci();
    // Decimals start unchecked for a new company; the key stays off until Aggiorna or StopOp turn
    // it back on.
    FDec->setChecked(false);
    framework::commandSurface().setKeyEnabled(2, 1, false);
}

void FrmSelDitta::Aggiorna() {
    // Both are taken before the base save, so the clean-up after it still knows the row was new
    // and which directory was made.
    const bool adding = addingRow();
    const QString directory = FDir->text();
    if (adding) {
        // A name or directory that cannot go into the settings records makes nothing.
        if (framework::holdsDoubleQuote(FDen->text()) || framework::holdsDoubleQuote(directory)) {
            warn(framework::texts::ValiditaDati);
            // ErrOp = 1 marks the operation as failed, the same flag tested after the base save.
            framework::corvaneM().ErrOp = 1;
            return;
        }
        // On BadDirectory or Failed the method returns before ArchiveForm::Aggiorna, so no row is
        // saved without its directory. Failed shows made.number, or PathAccess when that number is
        // 0.
        const CreationResult made =
            createCompanyDirectory(directory, FDen->text(), placesInForce());
        if (made.outcome == Creation::BadDirectory) {
            // The panel stays with the new row.
            platform::tell(QString(), kDirectoryEsistente, platform::Icon::Critical);
            return;
        }
        if (made.outcome == Creation::Failed) {
            platform::tell(
                QString(),
                framework::errorText(made.number != 0 ? made.number : platform::rterr::PathAccess,
                                     made.error),
                platform::Icon::Critical);
            return;
        }
    }
    ArchiveForm::Aggiorna();
    // A refused row takes back the directory made for it.
    if (adding && framework::corvaneM().ErrOp != 0) discardCompanyDirectory(directory);
    // The key is turned back on whether or not the save succeeded.
    framework::commandSurface().setKeyEnabled(2, 1, true);
}

void FrmSelDitta::Cancella() {
    data::Recordset* rs = workingRecordset();
    // Without a current record there is nothing to delete.
    if (!rs || !rs->hasCurrent()) return;
    const QString name = FDen->text();
    // The directory comes from the stored record, not from FDir, so unsaved edits in the panel are
    // ignored.
    const QString directory = rs->field(QStringLiteral("Directory")).toString();
    switch (canDelete(directory, placesInForce())) {
        case Deletable::WorkingCompany:
            warn(kDittaDiLavoro);
            browseState();
            return;
        case Deletable::InUse:
            warn(kDittaInUso);
            browseState();
            return;
        case Deletable::Yes:
            break;
    }
    auto& m = framework::corvaneM();
    // Comparing record counts shows whether the row really went. For example, 5 before and 4 after
    // goes on to the question; 5 after, such as when the user declined in CancellaRecord, stops
    // here.
    const int before = rs->recordCount();
    m.DescrRecord = entry().recordWord + name;
    framework::CancellaRecord(*this);
    browseState();
    rs = workingRecordset();
    // The directory only of a row that is gone.
    if (!rs || rs->recordCount() >= before) return;
    const platform::Answer answer = platform::ask(
        m.TitoloMsg, kCancellareArchivi + name, platform::Icon::Question, platform::Buttons::YesNo);
    // The answer is kept in Risposta as its numeric value.
    m.Risposta = QString::number(static_cast<int>(answer));
    // Refused means the directory was judged wrong and left; Failed reports the error text under
    // PathAccess.
    if (answer != platform::Answer::Yes || directory.isEmpty()) return;
    const RemovalResult removed = removeCompanyDirectory(directory, placesInForce());
    if (removed.outcome == Removal::Refused) warn(kArchiviNonCancellati);
    if (removed.outcome == Removal::Failed)
        warn(framework::errorText(platform::rterr::PathAccess, removed.error));
}

void FrmSelDitta::StopOp() {
    ArchiveForm::StopOp();
    framework::commandSurface().setKeyEnabled(2, 1, true);
}

void FrmSelDitta::Tasto1() {
    // Without a current record, row stays empty and makeWorkingCompany decides the outcome. Euro
    // comes from the stored record, but decimals come from the FDec box as shown.
    std::optional<framework::CompanyRow> row;
    data::Recordset* rs = workingRecordset();
    if (rs && rs->recordCount() > 0 && rs->hasCurrent()) {
        row = framework::CompanyRow{rs->field(QStringLiteral("Denominazione")).toString(),
                                    rs->field(QStringLiteral("Directory")).toString(),
                                    rs->field(QStringLiteral("Euro")).toLongLong() != 0,
                                    FDec->isChecked()};
    }
    const ChoiceResult r = makeWorkingCompany(row);
    // A message is shown when no company was chosen; otherwise only the upgrade warning is shown,
    // if there is one.
    if (r.outcome != Choice::Chosen)
        warn(r.message);
    else if (!r.upgradeWarning.isEmpty())
        warn(r.upgradeWarning);
    // The key value is reset whatever the outcome.
    releaseKey();
}

}  // namespace companies
