/*
 * A frameless, modal splash window. The constructor lays out the product name and release text
 * inside a boxed frame. It also stores today's date and the login name in the shared variables,
 * then starts a single-shot timer. The timeout accepts the dialog, so it closes itself after
 * intervalMs milliseconds.
 */
#include "shell/hello.h"

#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/corvanem.h"
#include "platform/user.h"

namespace shell {

const QString Hello::ProductName = QStringLiteral("Dorvi - Rilevazione presenze e ore lavorate");
const QString Hello::ReleaseDate = QStringLiteral("Versione del 12/12/2025");

Hello::Hello(int intervalMs, QWidget* parent) : QDialog(parent), timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("Hello"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(2);
    auto* name = new QLabel(ProductName, frame);
    QFont big = name->font();
    // The name is drawn six points larger than the default font, in bold.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    auto* release = new QLabel(ReleaseDate, frame);
    release->setAlignment(Qt::AlignCenter);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(30, 30, 30, 30);
    inner->addWidget(name);
    inner->addSpacing(12);
    inner->addWidget(release);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame);

    // The load handler: processing date and user name, then the timer.
    auto& m = framework::corvaneM();
    // The shared variables are set as soon as the dialog is built, even if it is never shown.
    m.DataElab = QDate::currentDate();
    m.UtenteRete = NomeUtente();
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setSingleShot(true);
    timer_->setInterval(intervalMs);
    // The timeout accepts the dialog, so an exec call returns Accepted.
    connect(timer_, &QTimer::timeout, this, &QDialog::accept);
    timer_->start();
}

QString Hello::NomeUtente() {
    return platform::loginName();
}

}  // namespace shell
