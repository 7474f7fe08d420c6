#pragma once

#include <QDialog>
#include <filesystem>

#include "shell/settingsfiles.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace shell {

// The installation dialog frminstall ("Install"), shown by the start-up when
// the workspace settings are missing. It proposes the installation defaults,
// and on OK writes the defaults file, places the installation files
// (installa) and, once the placement succeeded, writes the workspace
// settings. Its answer is ErrOp: 0 installed, 1 cancelled (Annulla, Esc or
// the close box).
class FrmInstall : public QDialog {
    Q_OBJECT
public:
    FrmInstall(const std::filesystem::path& startup, const InstallDefaults& defaults,
               QWidget* parent = nullptr);

    QLineEdit* Text2;   // title
    QComboBox* Combo1;  // language
    QLineEdit* Text1;   // data area
    QLineEdit* Text3;   // work area
    QLineEdit* Text4;   // amount format without decimals
    QLineEdit* Text5;   // amount format with decimals
    QCheckBox* Autt;
    QCheckBox* Allp;
    QCheckBox* Proi;
    QLineEdit* Proc;          // prompt character
    QLineEdit* Msk;           // input mask
    QLineEdit* Frm;           // display format
    QLineEdit* Mxl;           // maximum length
    QLineEdit* Text6;         // program area
    QPushButton* SSCommand1;  // OK
    QPushButton* SSCommand2;  // Annulla/Cancel

    void SSCommand1_Click();
    void SSCommand2_Click();

    // The default shown at load for a box (what a failed check puts back).
    QString defaultOf(const QLineEdit* box) const;

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* box(const QString& name, const QString& text);
    InstallChoice choice() const;

    std::filesystem::path startup_;
    QList<QPair<QLineEdit*, QString>> defaults_;
};

// Runs the installation for the start-up: reads Opzioni.dat of the start-up
// directory (without one the program's own proposals are shown; a short or
// unreadable one shows its error and counts as cancelled), shows the dialog
// and returns ErrOp.
int runInstallation(const std::filesystem::path& startup);

}  // namespace shell
