#pragma once

// The order card window frmviscartord ("Visualizzazione situazione ordine"):
// an order (year, number, progressive) and optionally one employee; "OK"
// lists every entry/exit pair clocked on the order with the totals; the main
// window's print command prints the card; the right button on chosen lines
// offers "Sposta su ordine..", which moves them to another order.

#include <vector>

#include "framework/formarchivio.h"
#include "ordercard/ordercard.h"
#include "platform/report.h"

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;

namespace ordercard {

class FrmVisCartOrd : public framework::FormArchivio {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("frmviscartord");

    explicit FrmVisCartOrd(QWidget* parent = nullptr);

    void Elabora() override;
    void Stampa() override;
    void ImpostaRpt() override;
    // Shows the move dialog for the lines chosen with the right button.
    void Sposta() override;

    void SSConSel_Click();    // "OK"
    void SSCommand2_Click();  // employee picker
    // A mouse button pressed on the grid: the right one on a selection of
    // card lines hands them over and pops the move menu up.
    void GriCart_MouseDown(Qt::MouseButton button, const QPoint& at);

    QLineEdit* FAnno = nullptr;
    QLineEdit* FOrd = nullptr;
    QLineEdit* FProg = nullptr;
    QLineEdit* FDipend = nullptr;
    QLineEdit* FCog = nullptr;
    QPushButton* SSCommand2 = nullptr;
    QLineEdit* FRep = nullptr;
    QCheckBox* FChi = nullptr;
    QPushButton* SSConSel = nullptr;
    QTableWidget* GriCart = nullptr;
    QLineEdit* FGio = nullptr;
    QLineEdit* FTore = nullptr;
    QMenu* mnuSposta = nullptr;
    QAction* mnuSpoOrdi = nullptr;
    data::DataControl* Data2 = nullptr;
    data::DataControl* Data3 = nullptr;
    data::DataControl* Data5 = nullptr;
    data::DataControl* Data6 = nullptr;
    platform::ReportControl Stampa1;

    const std::vector<OrderCardLine>& lines() const { return lines_; }

protected:
    void beforeLoad() override;
    void afterLoad() override;
    void afterActivation() override;

private:
    void clearCard();
    void lookUpOrder(bool progressiveChanged);
    void lookUpEmployee();

    std::vector<OrderCardLine> lines_;
    // The order of the card listed last: its print carries it.
    calculation::OrderKey listed_;
};

}  // namespace ordercard
