#pragma once

// The attendance sheet window frmstafogpre ("Stampa fogli presenze"): a range
// of employee numbers, a month and year and the layout ("Verticale" or
// "Orizzontale"); "Esegui" checks them and prints the monthly attendance
// sheets straight to the printer. It offers no record command.

#include <QSize>
#include <filesystem>

#include "framework/formarchivio.h"
#include "hourcards/sheetselection.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace hourcards {

class FrmStaFogPre : public framework::FormArchivio {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("frmstafogpre");

    explicit FrmStaFogPre(QWidget* parent = nullptr);

    // The window as designed, in twips.
    static constexpr int DesignHeight = 2475;
    static constexpr int DesignWidth = 4935;

    // The vertical sheet of the selection in the boxes.
    void Elabora() override;
    // The horizontal sheet of the selection in the boxes.
    void StampaC();

    // "Esegui": the checks, the chosen layout, then the boxes back to rest.
    void SSEsegui_Click();
    // "Annulla": the window closes.
    void SSAnnulla_Click();

    QLabel* Label1 = nullptr;  // "Da numero a numero"
    QLabel* Label2 = nullptr;  // "Mese"
    QLabel* Label3 = nullptr;  // "/"
    QLabel* Label4 = nullptr;  // "Tipo stampa"
    QLineEdit* FDip1 = nullptr;
    QLineEdit* FDip2 = nullptr;
    QLineEdit* FAnn = nullptr;
    QLineEdit* FMes = nullptr;
    QRadioButton* FVer = nullptr;
    QRadioButton* FOri = nullptr;
    QPushButton* SSEsegui = nullptr;
    QPushButton* SSAnnulla = nullptr;
    // Data1(0) is OreDip; Data2 Dipendenti; Data3 the work area's OreLav.
    data::DataControl* Data2 = nullptr;
    data::DataControl* Data3 = nullptr;

    // The company data file the printouts read (DirDitta/Ditta.dat).
    const std::filesystem::path& fileDitta() const { return FileDitta_; }
    // How the last printout ended (nullopt before the first).
    std::optional<SheetOutcome> lastOutcome() const { return last_; }

    QSize sizeHint() const override;

protected:
    // The work area's OreLav made when its scratch database lacks it.
    void beforeLoad() override;
    // FileDitta, the boxes at rest and the vertical layout, at every load.
    void afterLoad() override;

private:
    SheetBoxes boxes() const;
    void restBoxes();
    SheetRequest request() const;

    std::filesystem::path FileDitta_;
    std::optional<SheetOutcome> last_;
};

}  // namespace hourcards
