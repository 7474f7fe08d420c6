#pragma once

// The schedule search dialog Ricorari ("Ricerca orari") of the schedules
// archive: by code, or by the beginning of the description.

#include "masterdata/searchdialog.h"

namespace masterdata {

class Ricorari : public SearchDialog {
    Q_OBJECT
public:
    Ricorari(SearchTarget& archive, QWidget* parent = nullptr);

    // The search of the run: its last criterion or selection outlives the dialog.
    static ArchiveSearch& search();

    QLineEdit* FRCodOr = nullptr;  // "Codice"
    QLineEdit* FRDes = nullptr;    // "Descrizione"

protected:
    std::optional<Criterion> criterion() const override;
};

}  // namespace masterdata
