#pragma once

// The move dialog SpostaOrd ("Spostamento Ordine"): the lines chosen on the
// order card go to the order typed here. It opens locked behind its password
// panel; "Esegui" moves the lines' movements and rebuilds the days concerned
// in one transaction (moveToOrder), then has the card rebuilt, says
// "Spostamento effettuato!" and closes. A check that fails, nothing matched
// or a database error leaves the dialog open with its message.

#include <QDialog>
#include <functional>
#include <vector>

#include "calculation/moveorder.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace calculation {

class PannelloPassword;

class SpostaOrd : public QDialog {
    Q_OBJECT
public:
    // The card's order as its boxes hold it, the chosen lines, the company
    // database and what rebuilds the card after a move.
    SpostaOrd(const QString& cardYear, const QString& cardNumber, const QString& cardProgressive,
              std::vector<MoveLine> lines, data::Database& company,
              std::function<void()> refreshCard, QWidget* parent = nullptr);

    void Esegui_Click();
    void Esci_Click();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Text2 = nullptr;  // year
    QLineEdit* Text1 = nullptr;  // number
    QLineEdit* Text3 = nullptr;  // progressive
    QPushButton* Esegui = nullptr;
    QPushButton* Esci = nullptr;
    PannelloPassword* Frame1 = nullptr;

    const MoveResult& lastMove() const { return last_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString cardYear_, cardNumber_, cardProgressive_;
    std::vector<MoveLine> lines_;
    data::Database& company_;
    std::function<void()> refreshCard_;
    MoveResult last_;
};

}  // namespace calculation
