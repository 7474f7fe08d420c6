#pragma once

// The calculation window frmelabore ("Calcolo ore"): a range of days, typed
// in two date boxes prefilled with the processing month, and the order-hours
// calculation run over it. The window closes after a run.

#include <QSize>
#include <filesystem>

#include "calculation/hourscalculation.h"
#include "framework/formarchivio.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QResizeEvent;

namespace data {
class DataControl;
}

namespace calculation {

class FrmElabore : public framework::FormArchivio {
    Q_OBJECT
public:
    explicit FrmElabore(QWidget* parent = nullptr);

    // The window as designed, in twips (its frame included).
    static constexpr int AltezzaProgetto = 1995;
    static constexpr int LarghezzaProgetto = 4710;

    // FormAttiva, TPag 1, no grid view, ProcCorrente and TitoloMsg "Calcolo ore".
    void Definizioni() override;
    // The calculation over the range of FDat1 and FDat2 (nothing when the
    // range is not valid), under the hourglass, then its report.
    void Elabora() override;
    // The load steps: data controls on the company database, form state, no
    // capability flags, CaricaForm, margins, kept size, the processing month.
    void Form_Load() override;
    void Form_Unload() override;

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

    // The layout margins in twips: the designed window less Pagina(0), as
    // measured at load (0 before).
    int margineVerticale() const { return margineVerticale_; }
    int margineOrizzontale() const { return margineOrizzontale_; }

    // How the last run of Elabora ended; false before the first run.
    bool calcoloEseguito() const { return eseguito_; }
    const CalculationResult& ultimoCalcolo() const { return ultimo_; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The resize rule: the page frames take the window less the margins,
    // unless the window is minimised or smaller than the margins.
    void Form_Resize();
    // Data1(0) on Movimenti of the company database.
    void apriMovimenti(const std::filesystem::path& database);

    int margineVerticale_ = 0;
    int margineOrizzontale_ = 0;
    bool marginiMisurati_ = false;
    bool eseguito_ = false;
    CalculationResult ultimo_;
};

}  // namespace calculation
