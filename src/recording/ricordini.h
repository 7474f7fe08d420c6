#pragma once

// The order search dialog Ricordini ("Ricerca ordini"), opened by the order
// register's Rice: finds orders by key or by criteria, moving the register's
// current row (find mode) or narrowing the register to them ("Selezione
// esclusiva"). It stays open after a search; "Annulla" or the close box ends it.

#include <QDialog>

#include "recording/ordersearch.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace recording {

class Ricordini : public QDialog {
    Q_OBJECT
public:
    // reg: the order register's data control and its base query.
    explicit Ricordini(const OrderRegisterLink& reg, QWidget* parent = nullptr);

    // The search state of the whole run: the last criterion and the
    // selection mode outlive the dialog.
    static OrderSearch& search();

    // "Trova", "Trova succ.", "Annulla".
    void SSEsegui_Click();
    void SSCommand1_Click();
    void SSAnnulla_Click();

    OrderSearchBoxes boxes() const;

    QLineEdit* FRAnno = nullptr;
    QLineEdit* FRNum = nullptr;
    QLineEdit* FRProg = nullptr;
    QLineEdit* FRDat = nullptr;
    QLineEdit* FRRep = nullptr;
    QLineEdit* FRDes = nullptr;
    QCheckBox* FRChi = nullptr;
    QCheckBox* FRApe = nullptr;
    QCheckBox* FEsc = nullptr;
    QPushButton* SSEsegui = nullptr;
    QPushButton* SSCommand1 = nullptr;
    QPushButton* SSAnnulla = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void followDefaultButton();

    OrderRegisterLink reg_;
};

}  // namespace recording
