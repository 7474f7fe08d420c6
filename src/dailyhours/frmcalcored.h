#pragma once

// The daily-hours computation window frmcalcored ("Calcolo ore dipendenti da
// dorvi lavoro"): a year and a month, prefilled with the processing date's,
// and the daily-hours computation of that month. The window closes after a
// run, whatever the run found.

#include <QSize>

#include "dailyhours/dailyhourscomputation.h"
#include "framework/formarchivio.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace data {
class DataControl;
}

namespace dailyhours {

class FrmCalcOreD : public framework::FormArchivio {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("frmcalcored");

    explicit FrmCalcOreD(QWidget* parent = nullptr);

    // The window as designed, in twips (its frame included).
    static constexpr int DesignHeight = 2220;
    static constexpr int DesignWidth = 4710;

    // The computation of the month in FAnn and FMes, under the hourglass,
    // then what it found: "Non ci sono dati da elaborare" for a month without
    // order hours, the framework's answer to a database error.
    void Elabora() override;

    // "Esegui": the checks of the two boxes, then Elabora and the window closes.
    void SSEsegui_Click();
    // "Annulla": the window closes.
    void SSAnnulla_Click();

    QLabel* Label1 = nullptr;  // "Del mese"
    QLineEdit* FAnn = nullptr;
    QLabel* Label2 = nullptr;  // "/"
    QLineEdit* FMes = nullptr;
    QPushButton* SSEsegui = nullptr;
    QPushButton* SSAnnulla = nullptr;
    // Data1(0) is OreLavoro; these are OreDip, Dipendenti, Orari and Calendario.
    data::DataControl* Data2 = nullptr;
    data::DataControl* Data3 = nullptr;
    data::DataControl* Data4 = nullptr;
    data::DataControl* Data5 = nullptr;

    // How the last run of Elabora ended; false before the first run.
    bool computationRan() const { return ran_; }
    const MonthResult& lastComputation() const { return last_; }

    QSize sizeHint() const override;

protected:
    // The processing date's year and month in the boxes, at every load.
    void afterLoad() override;

private:
    bool ran_ = false;
    MonthResult last_;
};

}  // namespace dailyhours
