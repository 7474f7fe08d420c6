#pragma once

// The table types archive frmtipitabelle ("Tipi tabelle"): the types of the
// coded tables, shared by every company (Messaggi.mdb of the data area's
// Upgrade folder), listed in the grid TipiT and edited in the panel GesRiga;
// the list prints through a report file.

#include "framework/archiveform.h"
#include "platform/report.h"

class QLineEdit;
class QTableView;

namespace masterdata {

class FrmTipiTabelle : public framework::ArchiveForm {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("frmtipitabelle");

    explicit FrmTipiTabelle(QWidget* parent = nullptr);

    void Stampa() override;
    void ImpostaRpt() override;

    QTableView* TipiT = nullptr;
    QWidget* GesRiga = nullptr;
    QLineEdit* FCod = nullptr;  // "Codice"
    QLineEdit* FDes = nullptr;  // "Descrizione"
    platform::ReportControl Stampa1;

protected:
    void afterActivation() override { ImpostaRpt(); }
};

}  // namespace masterdata
