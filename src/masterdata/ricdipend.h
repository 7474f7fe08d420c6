#pragma once

// The employee search dialog Ricdipend ("Ricerca Dipendente") of the
// employees archive: by employee number alone, or by the beginning of the
// surname, the department and the personnel number.

#include "masterdata/searchdialog.h"

namespace masterdata {

class Ricdipend : public SearchDialog {
    Q_OBJECT
public:
    Ricdipend(SearchTarget& archive, QWidget* parent = nullptr);

    // The search of the run: its last criterion or selection outlives the dialog.
    static ArchiveSearch& search();

    QLineEdit* FRnor = nullptr;  // "Numero ordine"
    QLineEdit* FRCog = nullptr;  // "Cognome"
    QLineEdit* FRRep = nullptr;  // "Organico"
    QLineEdit* FRCod = nullptr;  // "Matricola"

protected:
    std::optional<Criterion> criterion() const override;
};

}  // namespace masterdata
