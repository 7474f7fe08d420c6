/*
 * Edits which users may open the procedure in force. showDialog opens the settings database, loads
 * the slots for ProcCorrente and passes both to the dialog, which takes ownership. The constructor
 * builds one label and one check box per slot. Every close, accepted or rejected, goes through
 * done, which copies the boxes back into the slots and saves them once. Database errors are
 * reported in a message and never leave these methods.
 */
#include "shell/gesacc.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

#include "data/database.h"
#include "data/dberror.h"
#include "framework/corvanem.h"
#include "framework/paths.h"
#include "framework/recordcommands.h"
#include "platform/dialogrunner.h"
#include "platform/messages.h"

namespace shell {

GesAcc::GesAcc(std::unique_ptr<data::Database> settings, std::vector<AccessSlot> userSlots,
               QWidget* parent)
    : QDialog(parent), settings_(std::move(settings)), userSlots_(std::move(userSlots)) {
    setObjectName(QStringLiteral("GesAcc"));
    setWindowTitle(QStringLiteral("Accessi"));
    auto* grid = new QGridLayout(this);
    // Row i, labels[i] and boxes[i] all stand for userSlots_[i]; done relies on this shared index.
    for (int i = 0; i < static_cast<int>(userSlots_.size()); ++i) {
        auto* label = new QLabel(userSlots_[i].nome, this);
        auto* box = new QCheckBox(this);
        // The boxes are named Check0, Check1 and so on, in slot order.
        box->setObjectName(QStringLiteral("Check%1").arg(i));
        box->setChecked(userSlots_[i].allowed);
        grid->addWidget(label, i, 0);
        grid->addWidget(box, i, 1);
        labels.push_back(label);
        boxes.push_back(box);
    }
}

GesAcc::~GesAcc() = default;

void GesAcc::done(int result) {
    // Closing is saving.
    if (!saved_) {
        saved_ = true;
        for (std::size_t i = 0; i < userSlots_.size(); ++i)
            userSlots_[i].allowed = boxes[i]->isChecked();
        try {
            saveAccessSlots(*settings_, framework::corvaneM().ProcCorrente, userSlots_);
        } catch (const data::DbError& e) {
            platform::tell(QString(), framework::errorText(e.number(), e.description()),
                           platform::Icon::Critical);
        }
    }
    QDialog::done(result);
}

void GesAcc::showDialog(QWidget* parent) {
    const auto& m = framework::corvaneM();
    std::unique_ptr<data::Database> settings;
    std::vector<AccessSlot> userSlots;
    try {
        // Opening the database and loading the slots share one try block. Either failure shows its
        // error and no dialog appears.
        settings = std::make_unique<data::Database>(framework::settingsDatabase());
        userSlots = loadAccessSlots(*settings, m.ProcCorrente, m.NomeSuperUser);
    } catch (const data::DbError& e) {
        platform::tell(QString(), framework::errorText(e.number(), e.description()),
                       platform::Icon::Critical);
        return;
    }
    if (userSlots.empty()) {
        platform::tell(QString(), QStringLiteral("Non sono stati definiti utenti"),
                       platform::Icon::Exclamation);
        return;
    }
    // The open database moves into the dialog and stays open until done saves.
    GesAcc dialog(std::move(settings), std::move(userSlots), parent);
    platform::runDialog(dialog);
}

}  // namespace shell
