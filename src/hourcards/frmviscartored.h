#pragma once

// The hour card window frmviscartored ("Visualizzazione cartellino ore
// dipendenti"): an employee, a year and a month; "OK" and the previous and
// next employee keys build the month's hour card into the grid, one line per
// day and a totals line. A pick of a day line opens the day in the edit frame
// GesRiga, whose "Aggiorna" writes it into OreDip and builds the card again.

#include <cstdint>
#include <optional>

#include "framework/formarchivio.h"
#include "hourcards/hourcardselection.h"

class QFrame;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace hourcards {

class FrmVisCartOreD : public framework::FormArchivio {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("frmviscartored");

    explicit FrmVisCartOreD(QWidget* parent = nullptr);

    // Builds the card of the selection boxes; a selection that does not pass
    // the checks of "OK" gets their message and changes nothing.
    void Elabora() override;
    void TastiPers() override;
    void Tasto1() override;  // previous employee
    void Tasto2() override;  // next employee

    void SSConSel_Click();       // "OK"
    void SSCommand2_Click();     // employee lookup
    void GriCart_Pick(int row);  // a pick of a card line (0 = the first day)
    void SSAggio_Click();
    void SSAnnulla_Click();

    bool dayOpen() const;

    QLineEdit* FDipend = nullptr;
    QLineEdit* FCog = nullptr;
    QPushButton* SSCommand2 = nullptr;
    QLineEdit* FAnn = nullptr;
    QLineEdit* FMes = nullptr;
    QPushButton* SSConSel = nullptr;
    QLineEdit* FMatr = nullptr;
    QLineEdit* FQual = nullptr;
    QLineEdit* FRep = nullptr;
    QLineEdit* FDnas = nullptr;
    QLineEdit* FDass = nullptr;
    QLineEdit* FDces = nullptr;
    QTableWidget* GriCart = nullptr;

    QFrame* GesRiga = nullptr;
    QLineEdit* FDat = nullptr;
    QLineEdit* FOra[5] = {};
    QLineEdit* FMin[5] = {};
    QLineEdit* FCaus = nullptr;
    QPushButton* SSAggio = nullptr;
    QPushButton* SSAnnulla = nullptr;

protected:
    void beforeLoad() override;
    void afterLoad() override;
    void afterActivation() override;

private:
    void FDipend_Change();
    void clearGrid();
    void closeDay();
    void showHeader(const std::optional<EmployeeHeader>& employee);
    void warn(const QString& text);
    data::Database& cardDatabase();

    EmployeeList list_;
    std::optional<std::int64_t> dayRow_;  // the OreDip row open in the frame
    bool newDay_ = false;                 // the frame holds a day not yet written
};

}  // namespace hourcards
