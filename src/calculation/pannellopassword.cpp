/*
 * Shows a password frame in front of a list of widgets and keeps them disabled until the right
 * password is entered. The constructor builds the prompt, the masked box and the button, wires
 * both the button and Return in the box to ok(), and then locks at once.
 */
#include "calculation/pannellopassword.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/layout.h"
#include "framework/password.h"

namespace calculation {

PannelloPassword::PannelloPassword(QWidget* parent, QList<QWidget*> covered)
    : QFrame(parent), covered_(std::move(covered)) {
    setObjectName(QStringLiteral("Frame1"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    Descrpw = new QLabel(QStringLiteral("Inserire Password"), this);
    Descrpw->setObjectName(QStringLiteral("Descrpw"));
    Passwd = new QLineEdit(this);
    Passwd->setObjectName(QStringLiteral("Passwd"));
    Passwd->setEchoMode(QLineEdit::Password);
    SSCommand2 = framework::button(this, QStringLiteral("OK"), QStringLiteral("SSCommand2"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(Descrpw);
    l->addWidget(Passwd);
    l->addWidget(SSCommand2, 0, Qt::AlignHCenter);
    l->addStretch();
    connect(SSCommand2, &QPushButton::clicked, this, [this] { ok(); });
    connect(Passwd, &QLineEdit::returnPressed, this, [this] { ok(); });
    // Locking last makes the panel start visible, with the covered controls already disabled.
    lock();
}

void PannelloPassword::lock() {
    for (QWidget* w : covered_) w->setEnabled(false);
    show();
    // raise() after show() puts the frame above its sibling controls, and focus puts the typing in
    // the box.
    raise();
    Passwd->setFocus();
}

void PannelloPassword::ok() {
    const bool right = framework::verifyPassword(Passwd->text());
    // The box is cleared before either branch, so the typed text never remains.
    Passwd->clear();
    if (right) {
        for (QWidget* w : covered_) w->setEnabled(true);
        hide();
        emit unlocked();
    } else {
        emit refused();
    }
}

}  // namespace calculation
