#pragma once

// The order register frmordini ("Ordini"): the production orders, one at a
// time on the record page or all of them in the grid view. Orders are made
// and changed elsewhere; here they are looked through, sorted, searched
// (Ricordini), printed through the report control and deleted all at once.
// Their description and date may be corrected in place; the order number of
// a stored order cannot be changed.

#include "framework/archiveform.h"
#include "platform/report.h"

class QCheckBox;
class QLineEdit;

namespace recording {

class FrmOrdini : public framework::ArchiveForm {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("frmordini");
    explicit FrmOrdini(QWidget* parent = nullptr);

    // --- The form protocol ------------------------------------------------------
    // Orders are neither added, saved nor deleted one by one here.
    void Inserisci() override {}
    void Aggiorna() override {}
    void Cancella() override {}
    void Collegamento(const QString&) override {}
    bool addsRows() const override { return false; }
    // The number guard the navigation commands run before they move.
    void Controlli() override;
    // The order search dialog over this register.
    void Rice() override;
    void Stampa() override;
    void ImpostaRpt() override;

    // Key strip.
    QLineEdit *FAnno, *FNum, *MaskEdBox1;
    // Record page.
    QLineEdit *FDat, *FRep, *FDes;
    QCheckBox* FChi;

    platform::ReportControl Stampa1;

protected:
    void afterLoad() override;

private:
    // The boxes take typing only while an order is shown.
    void followCurrentOrder();
    void afterActivation() override;
};

}  // namespace recording
