/*
 * Builds the table types window: one designed page holding the grid TipiT and the panel GesRiga,
 * both bound to TipiTabelle in the data area's Messaggi.mdb. The rows are sorted by Codice, and a
 * code that fails checkCode is refused at FCod. Printing runs through the report that ImpostaRpt
 * sets up.
 */
#include "masterdata/frmtipitabelle.h"

#include <QFrame>
#include <QLineEdit>
#include <QTableView>

#include "framework/printsetup.h"
#include "masterdata/panel.h"
#include "masterdata/validation.h"

namespace masterdata {

FrmTipiTabelle::FrmTipiTabelle(QWidget* parent) : ArchiveForm(FormName, parent) {
    QFrame* page = designedPage(this, 0);
    Pagina.append(page);
    TipiT = browseGrid(page, QStringLiteral("TipiT"));
    EditPanel panel(this);
    GesRiga = panel.frame();
    // The code box takes at most 2 characters on row 0, and the description takes 40 on row 1.
    FCod = panel.box(QStringLiteral("Codice"), QStringLiteral("FCod"), 2, 0);
    FDes = panel.box(QStringLiteral("Descrizione"), QStringLiteral("FDes"), 40, 1);

    setTable(framework::inDataArea(QStringLiteral("Upgrade/Messaggi.mdb")),
             QStringLiteral("TipiTabelle"));
    bindField(FCod, QStringLiteral("Codice"));
    bindField(FDes, QStringLiteral("Descrizione"));
    // The reference code stays out of sight.
    setGridAndPanel(TipiT, GesRiga, {"Codice", "Descrizione"}, {"Codice", "Descrizione"});
    setSortKey(QStringLiteral("Codice"));
    setKeyField(FCod, QStringLiteral("Codice"));
    addCheck([this] { return checkCode(FCod->text()).passed(); }, kCodiceNonValido, FCod);
    setFirstField(FCod);
    setDesignSize(4035, 5775);
    // The grid and the panel get margins of their own within the 4035 by 5775 design size, with no
    // separate left-top for the grid.
    placeGridAndPanel({page}, {TipiT}, GesRiga, {.grid = {360, 1740}, .panel = {120, 1395}});
}

void FrmTipiTabelle::ImpostaRpt() {
    // When the entry has no report data file, the report is set up with an empty path.
    framework::setUpReport(Stampa1, framework::reportDataFile(entry()).value_or(""));
}

void FrmTipiTabelle::Stampa() {
    framework::StampaReport(*this, Stampa1);
}

}  // namespace masterdata
