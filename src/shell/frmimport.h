#pragma once

// The price-list import window frmimport ("Importa File Prodotti"): the path of
// a printed listing saved as text, whose product lines are appended to the
// working company's price list.

#include <QSize>

#include "framework/formarchivio.h"
#include "shell/pricelist.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {

class FrmImport : public framework::FormArchivio {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("frmimport");

    explicit FrmImport(QWidget* parent = nullptr);

    // The window as designed, in twips.
    static constexpr int DesignHeight = 2220;
    static constexpr int DesignWidth = 4710;

    // Imports the listing named in Text1, all of it or nothing.
    void Elabora() override;

    // "Esegui": a path is needed; after a complete import the window closes.
    void SSEsegui_Click();
    void SSAnnulla_Click();

    QLabel* Label13 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* SSEsegui = nullptr;
    QPushButton* SSAnnulla = nullptr;

    const PriceListImport& lastImport() const { return last_; }

    QSize sizeHint() const override;

private:
    PriceListImport last_;
};

}  // namespace shell
