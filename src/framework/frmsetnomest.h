#pragma once

// The print-layout dialog frmsetnomest ("Imposta stampa"): the user picks a
// named print layout of the open procedure (table Stampe of the settings
// database), adds or deletes names, makes the chosen one the procedure's
// default and chooses the screen or the printer. It hands back LayoutProc,
// StampaPredefinita, StampaVideo and ErrOp (0 only after "Conferma").
//
// Names are looked up with bound values and compared without regard to
// letter case, as the database does; a name that cannot name a report file
// is refused like one the database refuses ("Nome stampa errato").

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace framework {

class FrmSetNomeSt : public QDialog {
    Q_OBJECT
public:
    explicit FrmSetNomeSt(QWidget* parent = nullptr);
    ~FrmSetNomeSt() override;

    // Shows a new dialog modally (through platform::runDialog).
    static void showDialog();

    // --- Commands ------------------------------------------------------------------------
    void confirm();        // "Conferma"
    void aggiungiVoce();   // "Aggiungi voce"
    void confermaNuova();  // the new-name frame's "Conferma"
    void annullaNuova();   // the new-name frame's "Annulla"
    void cancellaVoce();   // "Cancella voce"
    void impostazioni();   // "Impostazioni": the system printer dialog
    void esci();           // "Esci"
    // Picking a name from the list.
    void scegli(int index);

    // The names listed (the procedure's layouts in table order).
    QStringList nomi() const;

    // --- Controls ------------------------------------------------------------------------
    QComboBox* CNome = nullptr;         // "Nome stampa"
    QCheckBox* CPredefinita = nullptr;  // "Predefinita"
    QRadioButton* OStampante = nullptr;
    QRadioButton* OVideo = nullptr;
    QPushButton* BConferma = nullptr;
    QPushButton* BAggiungi = nullptr;
    QPushButton* BCancella = nullptr;
    QPushButton* BImpostazioni = nullptr;
    QPushButton* BEsci = nullptr;
    QFrame* FNuova = nullptr;  // "Nuova stampa"
    QLineEdit* TNuova = nullptr;
    QPushButton* BConfermaNuova = nullptr;
    QPushButton* BAnnullaNuova = nullptr;

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apri();
    void riempiLista();
    // The name box as at the opening: LayoutProc ticked, else the first name.
    void showDefaultChoice();
    void chiudiNuova();
};

}  // namespace framework
