#pragma once

// PannelloPassword: the password panel of the purge window and of the move
// dialog. A frame in front of the window's controls with the prompt
// "Inserire Password", a box that shows "*" for each character and "OK".
// "OK" with the password of the destructive commands hides the panel
// (unlocked); any other text, the empty one included, refuses (the window
// closes without a message). The typed text is cleared either way.

#include <QFrame>

class QLabel;
class QLineEdit;
class QPushButton;

namespace calculation {

class PannelloPassword : public QFrame {
    Q_OBJECT
public:
    explicit PannelloPassword(QWidget* parent);

    void ok();  // "OK"

    QLabel* Descrpw = nullptr;
    QLineEdit* Passwd = nullptr;
    QPushButton* SSCommand2 = nullptr;

signals:
    void unlocked();
    void refused();
};

}  // namespace calculation
