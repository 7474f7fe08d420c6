/*
 * Builds the reasons archive window: a browse grid and an edit panel over the company's Causali
 * table, with FCod, FDes and FCim bound to Codice, Descrizione and CodImput. Codice is both the
 * sort key and the key field. Before a record is accepted, the added check runs checkReasonCode on
 * FCod's text, and a failure reports kCodiceNonValido on FCod.
 */
#include "masterdata/frmcausali.h"

#include <QFrame>
#include <QLineEdit>
#include <QTableView>

#include "framework/layout.h"
#include "masterdata/panel.h"
#include "masterdata/validation.h"

namespace masterdata {

FrmCausali::FrmCausali(QWidget* parent) : ArchiveForm(FormName, parent) {
    QFrame* page = designedPage(this, 0);
    Pagina.append(page);
    Tabe = browseGrid(page, QStringLiteral("Tabe"));
    EditPanel panel(this);
    GesRiga = panel.frame();
    FCod = panel.box(QStringLiteral("Codice"), QStringLiteral("FCod"), 8, 0, 0);
    FDes = panel.box(QStringLiteral("Descrizione"), QStringLiteral("FDes"), 40, 0, 1);
    FCim = panel.box(QStringLiteral("C.Imputaz."), QStringLiteral("FCim"), 10, 1, 0);

    setTable(framework::inCompany(QStringLiteral("DorviLavoro.mdb")), QStringLiteral("Causali"));
    bindField(FCod, QStringLiteral("Codice"));
    bindField(FDes, QStringLiteral("Descrizione"));
    bindField(FCim, QStringLiteral("CodImput"));
    setGridAndPanel(Tabe, GesRiga, {"Codice", "Descrizione", "CodImput"},
                    {"Codice", "Descrizione", "Cod. imput."});
    setSortKey(QStringLiteral("Codice"));
    setKeyField(FCod, QStringLiteral("Codice"));
    // The lambda reads FCod when the check runs, not when it is added, so it sees the text being
    // saved.
    addCheck([this] { return checkReasonCode(FCod->text()).passed(); }, kCodiceNonValido, FCod);
    setFirstField(FCod);
    // As the coded tables, which have the same size and the same panel.
    setDesignSize(4275, 6375);
    placeGridAndPanel({page}, {Tabe}, GesRiga, {.grid = {360, 1860}, .panel = {120, 1515}});
}

void FrmCausali::afterLoad() {
    // The description as wide as its box; the code and the charge code narrow.
    Tabe->setColumnWidth(0, framework::charWidth(Tabe, 8));
    // The widths match the boxes' lengths of 8 and 40 characters; the third column keeps its
    // default width.
    Tabe->setColumnWidth(1, framework::charWidth(Tabe, 40));
}

}  // namespace masterdata
