#pragma once

#include <QFrame>
#include <QString>
#include <array>
#include <filesystem>

class QToolButton;
class QPushButton;

namespace shell {

// The side panel Picture3, docked at the right edge of the main window: five
// procedure buttons at a time in two groups (TProc), the accessory buttons of
// the workstation's shortcut commands (TAcc, from Tasti.set of the work area),
// the scroll buttons Su and Giu and the view switches Accessori and Procedure.
class SidePanel : public QFrame {
    Q_OBJECT
public:
    explicit SidePanel(QWidget* parent = nullptr);

    // Index 1 to 10 and 1 to 5, as the buttons are numbered.
    QToolButton* TProc(int n) const { return tproc_[n - 1]; }
    QToolButton* TAcc(int n) const { return tacc_[n - 1]; }
    QToolButton* Su() const { return su_; }
    QToolButton* Giu() const { return giu_; }
    QPushButton* Accessori() const { return accessori_; }
    QPushButton* Procedure() const { return procedure_; }
    const QString& ComandoAcc(int n) const { return comandi_[n - 1]; }

    // The form each procedure button opens ("" for button 10).
    static QString formOf(int n);

    // The first state of the start-up: first group, accessory buttons hidden.
    void firstState();

    // Loads the accessory buttons from Tasti.set (TastiP of the main window).
    void TastiP();

    void TProc_Click(int n);
    void TAcc_Click(int n);
    void Su_Click();
    void Giu_Click();
    void Procedure_Click();
    void Accessori_Click();

    // Button n disabled when its window cannot be opened in this build.
    void setProcedureAvailable(int n, bool available);

signals:
    // A procedure button asks for its form.
    void openRequested(const QString& form);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void showGroup(int primo);

    std::array<QToolButton*, 10> tproc_{};
    std::array<QToolButton*, 5> tacc_{};
    std::array<QString, 5> comandi_;
    QToolButton* su_;
    QToolButton* giu_;
    QPushButton* accessori_;
    QPushButton* procedure_;
};

// A shortcut command as a program and its arguments (no shell reads it); an
// empty program when the command names none. Only absolute paths run: a
// plain program name is the file of that name in the program area (".exe"
// names mapped), never a program found on the search path; a relative path
// names no program.
struct ShortcutCommand {
    QString program;
    QStringList arguments;
};
ShortcutCommand splitShortcut(const QString& command, const std::filesystem::path& programArea);
// The caption of an accessory button: the last ten characters of the trimmed command.
QString shortcutCaption(const QString& command);

}  // namespace shell
