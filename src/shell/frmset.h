#pragma once

#include <QDialog>
#include <filesystem>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {

// The options dialog: the program title, the data, work and program areas and
// the language of this workstation. "Conferma" rewrites Set/Workspace.set and
// the shared variables; "Esci" leaves both as they were. Its captions follow
// the language setting.
class FrmSet : public QDialog {
    Q_OBJECT
public:
    explicit FrmSet(std::filesystem::path startupDir, QWidget* parent = nullptr);

    // Every caption in Italian or English by FlagLingua.
    void Traduci();

    // Shows a new dialog modally (through platform::runDialog).
    static void showDialog(const std::filesystem::path& startupDir, QWidget* parent);

    QLineEdit* Text1;  // data area
    QLineEdit* Text2;  // title
    QLineEdit* Text3;  // work area
    QLineEdit* Text6;  // program area
    QComboBox* Combo1;
    QPushButton* SSCommand1;
    QPushButton* SSCommand2;

private:
    void conferma();

    std::filesystem::path startup_;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
};

}  // namespace shell
