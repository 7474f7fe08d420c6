#pragma once

// PannelloPassword: the password panel of the purge window and of the move
// dialog. A frame in front of the window's controls with the prompt
// "Inserire Password", a box that shows "*" for each character and "OK".
// While it shows, the controls it covers are disabled, so neither a click nor
// the Tab key nor a shortcut reaches them. "OK" with the password of the
// destructive commands hides the panel and enables them again (unlocked); any
// other text, the empty one included, refuses (the window closes without a
// message) and they stay disabled. The typed text is cleared either way.

#include <QFrame>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;

namespace calculation {

class PannelloPassword : public QFrame {
    Q_OBJECT
public:
    // Starts locked in front of the covered controls.
    PannelloPassword(QWidget* parent, QList<QWidget*> covered);

    void ok();  // "OK"

    QLabel* Descrpw = nullptr;
    QLineEdit* Passwd = nullptr;
    QPushButton* SSCommand2 = nullptr;

signals:
    void unlocked();
    void refused();

private:
    void lock();
    QList<QWidget*> covered_;
};

}  // namespace calculation
