#pragma once

// The order-status window frmstatus ("Status ordini"): the orders of a
// department by state and the life of an order. Six buttons put the window
// into its mode: "Apertura" (A) opens the order dialog empty; "Chiusura" (C),
// "Trasferimento" (T) and "Inserisci Ore" (I) list the open orders,
// "Riapertura" (R) the closed ones and "In Lavoraz." (K) the work still
// running. Picking a row of the list opens the frame of the mode over it: the
// order dialog (C, R, T), the closing of running work (K) or the hours entry
// (I). Every operation ends by showing the mode's view again (Rivedi).

#include <QDate>
#include <QRect>
#include <QString>
#include <array>
#include <optional>

#include "framework/formarchivio.h"
#include "orderstatus/hoursrows.h"
#include "orderstatus/orderlists.h"
#include "orderstatus/orderoperations.h"
#include "platform/report.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace orderstatus {

class OrderListModel;

class FrmStatus : public framework::FormArchivio {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("frmstatus");

    explicit FrmStatus(QWidget* parent = nullptr);
    ~FrmStatus() override;

    // The window as designed, in twips (its frame included).
    static constexpr int DesignHeight = 5925;
    static constexpr int DesignWidth = 8235;

    // --- Form protocol -----------------------------------------------------------
    // Shows the view of the current mode again: the mode's list, or in mode
    // "A" an empty order dialog; nothing before the first button.
    void Rivedi() override;
    // Prints the card of the order in the dialog's boxes; an order without
    // clock movements prints nothing.
    void Stampa() override;
    void ImpostaRpt() override;
    // Writes the operation of the mode from the dialog's boxes (a closed
    // order's card is printed afterwards); a refusal writes nothing.
    OperationResult Salva();

    // --- Buttons of the window -------------------------------------------------
    void SSApri_Click();      // "Apertura"
    void SSChiudi_Click();    // "Chiusura"
    void SSRiapri_Click();    // "Riapertura"
    void SSTrasf_Click();     // "Trasferimento"
    void SSMod_Click();       // "In Lavoraz."
    void SSCommand5_Click();  // "Inserisci Ore"
    // A row of the list picked (0 = the first listed row).
    void DBGrid_RowPick(int row);

    // --- Order dialog ------------------------------------------------------------
    void SSCommand2_Click();  // "Conferma"
    void SSCommand3_Click();  // "Annulla"

    // --- Closing running work ----------------------------------------------------
    void SSCommand4_Click();  // "Conferma"
    void SSCommand1_Click();  // "Annulla"

    // --- Hours entry -----------------------------------------------------------------
    void Command1_Click();  // employee lookup
    void Command2_Click();  // "Conferma"
    void Command3_Click();  // "Annulla"
    // Leaving row i's exit-minutes box: its duration, or the split at midnight.
    void TextMin2_LostFocus(int i);

    // The window as designed (the page wider when the buttons are).
    QSize sizeHint() const override;

    // --- What the window shows -------------------------------------------------
    int listRowCount() const;
    QStringList listRow(int row) const;
    QString listHeader(int column) const;

    QString Operazione;             // the mode letter
    QString DipRiga;                // employee of the picked row
    std::optional<QDate> DataRiga;  // day of the picked row

    QPushButton* SSApri = nullptr;
    QPushButton* SSChiudi = nullptr;
    QPushButton* SSRiapri = nullptr;
    QPushButton* SSTrasf = nullptr;
    QPushButton* SSMod = nullptr;
    QPushButton* SSCommand5 = nullptr;
    QLabel* Label11 = nullptr;
    QLineEdit* FReparto = nullptr;
    QTableView* DBGrid = nullptr;

    QFrame* Conferma = nullptr;
    QLineEdit* FAnno = nullptr;
    QLineEdit* FCod = nullptr;
    QLineEdit* FProg = nullptr;
    QLabel* LabelNOrd = nullptr;
    QLineEdit* FNOrd = nullptr;
    QLabel* LabelNProg = nullptr;
    QLineEdit* FNProg = nullptr;
    QLabel* LabelDat = nullptr;
    QLineEdit* FDat = nullptr;
    QLineEdit* FRep = nullptr;
    QLineEdit* FDes = nullptr;
    QPushButton* SSCommand2 = nullptr;
    QPushButton* SSCommand3 = nullptr;

    QFrame* Frame1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QPushButton* SSCommand4 = nullptr;
    QPushButton* SSCommand1 = nullptr;

    QFrame* Frame2 = nullptr;
    QLineEdit* TextDip = nullptr;
    QPushButton* Command1 = nullptr;
    QLineEdit* TextNome = nullptr;
    std::array<QLineEdit*, kEntryRows> TextData{};
    std::array<QLineEdit*, kEntryRows> TextOra1{};
    std::array<QLineEdit*, kEntryRows> TextMin1{};
    std::array<QLineEdit*, kEntryRows> TextOra2{};
    std::array<QLineEdit*, kEntryRows> TextMin2{};
    std::array<QLineEdit*, kEntryRows> TextOre{};
    QLineEdit* TotOre = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;

    platform::ReportControl Stampa1;

protected:
    void afterLoad() override;
    void afterActivation() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A frame's place over the list grid, of a size in twips.
    QRect overGrid(int widthTwips, int heightTwips) const;
    void buildDialog();
    void buildFrame1();
    void buildFrame2();

    data::Database& company();
    void showList(OrderList list, const QString& mode);
    void openDialogForPick();
    // The end of every operation: frames and list hidden, the focus on
    // "Apertura", the mode's view again.
    void backToMode();
    OrderDialog dialogBoxes() const;
    void focusDialogBox(DialogBox box);
    QLineEdit* firstDialogBox() const;
    EntryRows entryRows() const;
    void showEntryRows(const EntryRows& rows);
    void lookUpEmployee();

    OrderListModel* list_ = nullptr;
    // Pixels the page stands right of its designed place.
    int shift_ = 0;
    // The last pick was a row of the running-work list.
    bool pickedRunningWork_ = false;
};

}  // namespace orderstatus
