#pragma once

// The calculation window frmelabore ("Calcolo ore"): a range of days, typed
// in two date boxes prefilled with the processing month, and the order-hours
// calculation run over it. The window closes after a run.

#include <QSize>

#include "calculation/hourscalculation.h"
#include "framework/formarchivio.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace data {
class DataControl;
}

namespace calculation {

class FrmElabore : public framework::FormArchivio {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("frmelabore");

    explicit FrmElabore(QWidget* parent = nullptr);

    // The window as designed, in twips (its frame included).
    static constexpr int DesignHeight = 1995;
    static constexpr int DesignWidth = 4710;

    // The calculation over the range of FDat1 and FDat2 (nothing when the
    // range is not valid), under the hourglass, then its report.
    void Elabora() override;

    // "OK": the checks of the range, then Elabora and the window closes.
    void SSCommand14_Click();
    // "Annulla": the window closes.
    void SSCommand15_Click();

    QLabel* Label13 = nullptr;
    QLineEdit* FDat1 = nullptr;
    QLineEdit* FDat2 = nullptr;
    QPushButton* SSCommand14 = nullptr;
    QPushButton* SSCommand15 = nullptr;
    // Data1(0) is Movimenti; these two are Ordini and OreLavoro.
    data::DataControl* Data2 = nullptr;
    data::DataControl* Data4 = nullptr;

    // How the last run of Elabora ended; false before the first run.
    bool calculationRan() const { return ran_; }
    const CalculationResult& lastCalculation() const { return last_; }

    QSize sizeHint() const override;

protected:
    // The processing month in the boxes, at every load.
    void afterLoad() override;

private:
    bool ran_ = false;
    CalculationResult last_;
};

}  // namespace calculation
