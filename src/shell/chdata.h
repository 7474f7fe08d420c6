#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace shell {

// The processing-date dialog "Cambio data": the date the whole run works on.
// "Conferma" takes a valid date into DataElab and closes; an empty field is
// filled with today's date; a text that is no date is refused. "Annulla" and
// the close box leave DataElab as it was.
class ChData : public QDialog {
    Q_OBJECT
public:
    explicit ChData(QWidget* parent = nullptr);

    // Shows a new dialog modally (through platform::runDialog).
    static void showDialog(QWidget* parent);

    QLineEdit* FDat;
    QPushButton* SSConferma;
    QPushButton* SSAnnulla;

private:
    void conferma();
};

}  // namespace shell
