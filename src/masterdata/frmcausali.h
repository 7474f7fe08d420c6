#pragma once

// The reasons archive frmcausali ("Causali"): the company's reasons of the
// clock movements, listed in the grid Tabe and edited in the panel GesRiga.
// The code must be a whole number; it is unique.

#include "framework/archiveform.h"

class QLineEdit;
class QTableView;

namespace masterdata {

class FrmCausali : public framework::ArchiveForm {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("frmcausali");

    explicit FrmCausali(QWidget* parent = nullptr);

    QTableView* Tabe = nullptr;
    QWidget* GesRiga = nullptr;
    QLineEdit* FCod = nullptr;  // "Codice"
    QLineEdit* FDes = nullptr;  // "Descrizione"
    QLineEdit* FCim = nullptr;  // "C.Imputaz."

protected:
    void afterLoad() override;
};

}  // namespace masterdata
