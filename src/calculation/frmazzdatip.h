#pragma once

// The purge window frmazzdatip ("Azzeramento dati"): it opens locked behind
// the password panel; then one employee or a range of employee numbers and a
// range of days, checked by "Esegui", whose movements, card rows and order
// hours are deleted in one go. The window closes after a completed purge.

#include "framework/formarchivio.h"
#include "framework/sceltadipendenti.h"

class QLineEdit;
class QPushButton;

namespace calculation {

class PannelloPassword;

class FrmAzzDatip : public framework::FormArchivio {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("frmazzdatip");

    explicit FrmAzzDatip(QWidget* parent = nullptr);

    // The purge of the checked selection.
    void Elabora() override;

    void SSEsegui_Click();  // "Esegui"

    PannelloPassword* Frame1 = nullptr;
    framework::SceltaDipendenti* Dipendenti = nullptr;
    QLineEdit* FDat1 = nullptr;
    QLineEdit* FDat2 = nullptr;
    QPushButton* SSEsegui = nullptr;
    QPushButton* SSAnnulla = nullptr;
    data::DataControl* Data2 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace calculation
