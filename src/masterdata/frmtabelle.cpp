/*
 * Builds the coded tables window on three page frames: the types grid TipiT bound to Data2, the
 * codes grid Tabe with the edit panel GesRiga bound to the window's own table, and the notes box
 * FNot. Each page move (double click, PagAva, PagInd) reads the type under Data2's cursor and
 * passes it to codedTablesPage. showPage then applies the result: it refuses the move, or it drops
 * a pending code, sets the codes caption, the notes and the record commands, and reloads the
 * codes. Inserisci turns the page commands off, and Aggiorna, Cancella, StopOp and a dropped new
 * row turn them back on. Each database step runs under underPolicy.
 */
#include "masterdata/frmtabelle.h"

#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

#include "data/datacontrol.h"
#include "framework/corvanem.h"
#include "framework/enabling.h"
#include "framework/gridmodel.h"
#include "framework/printsetup.h"
#include "framework/recordcommands.h"
#include "masterdata/panel.h"
#include "masterdata/validation.h"

namespace masterdata {

namespace {

// The codes come from the company's own database and the types from a database of the data area,
// the same one FrmTipiTabelle edits.
const QString CodesDatabase = QStringLiteral("FileCorvane.mdb");
const QString TypesDatabase = QStringLiteral("Upgrade/Messaggi.mdb");

// A page frame under a caption; what it holds is placed by the design.
QGroupBox* page(QWidget* parent, int index, const QString& caption) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QStringLiteral("Pagina%1").arg(index));
    return frame;
}

}  // namespace

FrmTabelle::FrmTabelle(QWidget* parent) : ArchiveForm(FormName, parent) {
    // Pagina[1] starts with no caption; showPage gives it the caption codedTablesPage returns for
    // the chosen type.
    Pagina = {page(this, 0, QStringLiteral("Elenco tipi tabelle")), page(this, 1, QString()),
              page(this, 2, QStringLiteral("Note"))};
    TipiT = browseGrid(Pagina[0], QStringLiteral("TipiT"));
    Tabe = browseGrid(Pagina[1], QStringLiteral("Tabe"));
    FNot = new QPlainTextEdit(Pagina[2]);
    FNot->setObjectName(QStringLiteral("FNot"));
    FNot->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    EditPanel panel(this);
    GesRiga = panel.frame();
    // FCod and FDes share row 0 in panel columns 0 and 1, and FCim sits alone on row 1.
    FCod = panel.box(QStringLiteral("Codice"), QStringLiteral("FCod"), 8, 0, 0);
    FDes = panel.box(QStringLiteral("Descrizione"), QStringLiteral("FDes"), 40, 0, 1);
    FCim = panel.box(QStringLiteral("C.Imputaz."), QStringLiteral("FCim"), 10, 1, 0);

    // Data1(0): the codes; Data2: the types, whose current row is the chosen type.
    setTable(framework::inCompany(CodesDatabase), QStringLiteral("Tabelle"));
    bindField(FCod, QStringLiteral("Codice"));
    bindField(FDes, QStringLiteral("Descrizione"));
    bindField(FCim, QStringLiteral("CImput"));
    // The type and the reference code stay out of sight.
    setGridAndPanel(Tabe, GesRiga, {"Codice", "Descrizione", "CImput"},
                    {"Codice", "Descrizione", "Cod.imput."});
    Tabe->horizontalHeader()->setSectionsClickable(false);  // the codes are not sorted
    setKeyField(FCod, QStringLiteral("Codice"));
    // A code that fails checkCode is refused with kCodiceNonValido, pointing at FCod.
    addCheck([this] { return checkCode(FCod->text()).passed(); }, kCodiceNonValido, FCod);
    setFirstField(FCod);

    // Read::AtLoad fills the types grid when the window opens, so the first page has rows to pick
    // from before any move.
    Data2 = addDataControl(QStringLiteral("Data2"), framework::inDataArea(TypesDatabase),
                           QStringLiteral("TipiTabelle"), Read::AtLoad);
    framework::GridModel* types = framework::bindGrid(TipiT, Data2);
    types->setColumns({"Codice", "Descrizione"}, {"Codice", "Descrizione"});
    connect(TipiT, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { TipiT_DblClick(index.row()); });
    TipiT->horizontalHeader()->setSectionsClickable(true);
    connect(TipiT->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, types](int c) {
        // The types by the clicked column.
        if (c < 0 || c >= types->fieldNames().size()) return;
        Data2->setRecordSource(QStringLiteral("Select * From Tipitabelle Order By ") +
                               types->fieldNames().at(c));
        framework::underPolicy(*this, [&] { Data2->refresh(); });
    });
    setDesignSize(4275, 6375);
    // The grids below their page's caption; both follow the window, the
    // notes box keeps its designed size.
    placeGridAndPanel(Pagina, {TipiT, Tabe}, GesRiga,
                      {.grid = {360, 1860}, .panel = {120, 1515}, .gridLeftTop = {120, 240}});
    // The notes box takes the design size less the grids' margins, 6375 - 360 = 6015 and 4275 -
    // 1860 = 2415 twips, at the same 120, 240 as the grids.
    FNot->setGeometry(framework::twipsRect(FNot, 120, 240, 6375 - 360, 4275 - 1860));
}

void FrmTabelle::beforeLoad() {
    Trig = true;
}

void FrmTabelle::afterActivation() {
    // Only the first activation passes over an empty list of codes.
    Nocnt = false;
}

// Codice, Descrizione and Note come from Data2's current row, so the chosen type follows the types
// grid's cursor.
std::optional<TableType> FrmTabelle::chosenType() const {
    const data::Recordset* rs = Data2->recordset();
    if (!rs || !rs->hasCurrent()) return std::nullopt;
    return TableType{rs->field(QStringLiteral("Codice")).toString(),
                     rs->field(QStringLiteral("Descrizione")).toString(),
                     rs->field(QStringLiteral("Note")).toString()};
}

void FrmTabelle::TipiT_DblClick(int row) {
    // The row is checked against recordCount, so a click outside the rows (row -1) leaves the
    // cursor where it was.
    if (data::Recordset* rs = Data2->recordset(); rs && row >= 0 && row < rs->recordCount())
        framework::underPolicy(*this, [&] { rs->setAbsolutePosition(row); });
    // When Pag is already at TPag there is no next page, and the double click only moves the
    // cursor.
    if (Pag >= TPag) return;
    framework::PaginaAvanti(*this);
    PagAva();
}

void FrmTabelle::PagAva() {
    // The types are read here if no recordset is open yet, so chosenType has a row to read.
    if (!Data2->recordset()) framework::underPolicy(*this, [&] { Data2->refresh(); });
    // A forward move passes Pag - 1 with true, and PagInd below passes Pag + 1 with false.
    showPage(codedTablesPage(Pag - 1, true, chosenType()));
}

void FrmTabelle::PagInd() {
    showPage(codedTablesPage(Pag + 1, false, chosenType()));
}

void FrmTabelle::showPage(const CodedTablesPage& p) {
    // codedTablesPage refuses a move by naming a page before the current one.
    if (p.page < Pag) {
        // The move is refused: back where it came from.
        framework::PaginaIndietro(*this);
        return;
    }
    data::DataControl* codes = Data1.front();
    // A code still being edited is cancelled before the list under it is replaced.
    if (p.dropPendingCode) framework::underPolicy(*this, [&] { codes->cancelUpdate(); });
    if (!p.codesCaption.isEmpty()) static_cast<QGroupBox*>(Pagina[1])->setTitle(p.codesCaption);
    if (p.notes) FNot->setPlainText(*p.notes);
    // Reaching page 2 with a codes query puts the page in browse state with the page commands on
    // before the record commands are set.
    if (p.page == 2 && p.codes) codesBrowse();
    codeCommands(p.codeCommands);
    if (p.codes) {
        codes->setRecordSource(p.codes->sql, p.codes->params);
        // When the refresh does not end as Done, the count, the move to the last code and the
        // focus are all skipped.
        if (framework::underPolicy(*this, [&] { codes->refresh(); }) !=
            framework::PolicyResult::Done)
            return;
        framework::ContaRecord(*this);
        if (p.page == 2) {
            // moveLast runs only when there is at least one code, so an empty list is never asked
            // to move.
            if (codes->recordset()->recordCount() > 0)
                framework::underPolicy(*this, [&] { codes->moveLast(); });
            // The grid model is refreshed so that Tabe shows the rows of the new record source.
            if (gridModel()) gridModel()->refresh();
            Tabe->setFocus();
        }
    }
}

void FrmTabelle::codeCommands(bool on) {
    // All five command flags follow one switch; AbEdit then applies them to the commands.
    GFzIns = on;
    GFzRefr = on;
    GFzStampa = on;
    GFzRice = on;
    GFzRive = on;
    framework::AbEdit(*this);
}

void FrmTabelle::pages(bool on) {
    // The same switch covers both page flags; AbPagine enables the page moves, and DisPagine
    // disables them.
    GFzPagi = on;
    GFzPaga = on;
    if (on)
        framework::AbPagine(*this);
    else
        framework::DisPagine();
}

void FrmTabelle::codesBrowse() {
    browseState();
    pages(true);
}

void FrmTabelle::Inserisci() {
    // The type is read before the base insert, so a new code is never started without a type to
    // write into its Tipo field.
    const std::optional<TableType> type = chosenType();
    if (!type) return;  // no type to give the new code
    ArchiveForm::Inserisci();
    framework::underPolicy(
        *this, [&] { workingRecordset()->setField(QStringLiteral("Tipo"), type->codice); });
    // The page commands stay off while the new code is pending; Aggiorna, Cancella, StopOp or a
    // dropped new row turn them on again.
    pages(false);
}

void FrmTabelle::Aggiorna() {
    ArchiveForm::Aggiorna();
    pages(true);
}

void FrmTabelle::Cancella() {
    ArchiveForm::Cancella();
    pages(true);
}

void FrmTabelle::StopOp() {
    ArchiveForm::StopOp();
    pages(true);
}

void FrmTabelle::Rivedi() {
    const std::optional<TableType> type = chosenType();
    if (!type) return;
    // The codes are read again through codesOfType for the chosen type, and the cursor goes to the
    // first of them.
    const Query codes = codesOfType(type->codice);
    Data1.front()->setRecordSource(codes.sql, codes.params);
    framework::underPolicy(*this, [&] {
        Data1.front()->refresh();
        Data1.front()->moveFirst();
    });
    if (gridModel()) gridModel()->refresh();
}

void FrmTabelle::afterDeactivation(bool newRowDropped) {
    ArchiveForm::afterDeactivation(newRowDropped);
    // Only a dropped new row needs this, because only Inserisci turns the page commands off.
    if (newRowDropped) pages(true);
}

void FrmTabelle::ImpostaRpt() {
    // When the entry has no report data file, the report is set up with an empty path.
    framework::setUpReport(Stampa1, framework::reportDataFile(entry()).value_or(""));
}

void FrmTabelle::Stampa() {
    framework::StampaReport(*this, Stampa1);
}

}  // namespace masterdata
