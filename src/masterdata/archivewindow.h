#pragma once

// What the page-layout archives of the master data (employees, schedules)
// share: the search dialogs' view of the window, and the answer to a check
// that refused the key.

#include "masterdata/archivesearch.h"
#include "masterdata/validation.h"

class QLineEdit;

namespace framework {
class ArchiveForm;
}

namespace masterdata {

// An archive window as its search dialog works on it: its Data1(0), its own
// base query (which becomes SqlBase), ContaRecord and a repaint.
class ArchiveWindowTarget : public SearchTarget {
public:
    explicit ArchiveWindowTarget(framework::ArchiveForm& form) : form_(form) {}
    data::DataControl& archive() override;
    void setBaseQuery(const Query& query) override;
    void countRecords() override;
    void repaint() override;

private:
    framework::ArchiveForm& form_;
};

// The end of a window's Controlli: ErrOp 0 when the values passed; else the
// warning (title TitoloMsg), the stored key put back in its box when the
// check asks for it, and ErrOp 1. True when the values passed.
bool settleChecks(framework::ArchiveForm& form, const Verdict& verdict, QLineEdit* keyBox,
                  const QString& keyField);

// Whether the window's working recordset is adding a new row.
bool addingRow(const framework::ArchiveForm& form);

// An empty minutes box becomes "0", marked as typed so that it is written.
void zeroIfEmpty(framework::ArchiveForm& form, QLineEdit* box);

}  // namespace masterdata
