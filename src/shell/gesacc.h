#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "shell/accessrights.h"

class QCheckBox;
class QLabel;

namespace data {
class Database;
}

namespace shell {

// The access-rights editor "Accessi": the users of the settings database with
// a box each, ticked when the user may open the procedure in force. Closing the
// window saves; there are no buttons.
class GesAcc : public QDialog {
    Q_OBJECT
public:
    ~GesAcc() override;

    // Shows the editor for ProcCorrente; with no user to list, or a settings
    // database that cannot be read, says so and writes nothing.
    static void showDialog(QWidget* parent);

    std::vector<QLabel*> labels;
    std::vector<QCheckBox*> boxes;

protected:
    void done(int result) override;

private:
    GesAcc(std::unique_ptr<data::Database> settings, std::vector<AccessSlot> userSlots,
           QWidget* parent);

    std::unique_ptr<data::Database> settings_;
    std::vector<AccessSlot> userSlots_;
    bool saved_ = false;
};

}  // namespace shell
