#pragma once

#include <QDialog>

class QTimer;

namespace shell {

// The splash window Hello: the product's name and the date of its release in
// a frame. Loading it sets the processing date to today and reads the network
// user name; its timer closes it.
class Hello : public QDialog {
    Q_OBJECT
public:
    explicit Hello(int intervalMs = 500, QWidget* parent = nullptr);

    // The network user name of the workstation (empty when there is none).
    static QString NomeUtente();

    QTimer* Timer1() const { return timer_; }

    static const QString ProductName;
    static const QString ReleaseDate;

private:
    QTimer* timer_;
};

}  // namespace shell
