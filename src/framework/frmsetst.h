#pragma once

// The printer set-up dialog frmSetSt ("Imposta stampante, tipo e dimensione
// carattere"), a window of its own beside the main window (not modal). It
// edits the general printer, font and size (StampanteDef, FontDef,
// DimFontDef) when no procedure is open, otherwise the open procedure's
// (StampanteProc, FontProc, DimFontProc) with the keep-flags DefStampante,
// DefFont, DefDim ("Salvare": ticked = the procedure keeps its own value).
// Each button decides by ProcCorrente at the moment it is pressed.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace framework {

class FrmSetSt : public QDialog {
    Q_OBJECT
public:
    // The name label's caption when no procedure is open.
    static const QString Generale;

    // Loads and shows the dialog, or brings the open one to the front.
    static FrmSetSt* showDialog(QWidget* parent = nullptr);
    // The open dialog, nullptr when it is not loaded.
    static FrmSetSt* aperta();
    // The printer that was current when the dialog last loaded (empty before
    // the first load); it outlives the dialog.
    static QString stampanteIniziale();

    ~FrmSetSt() override;

    // --- Commands ----------------------------------------------------------------------------
    void ok();          // "OK": the boxes' texts become the values; the dialog closes
    void impostGen();   // "Impost. gen.": the procedure goes back to the general values
    void ripristina();  // "Ripristina": the stored values again
    // Choosing a printer in the printer box, or leaving the box.
    void sceltaStampante();

    // --- Controls ----------------------------------------------------------------------------
    QLabel* FNome = nullptr;
    QLabel* Label4 = nullptr;  // "Salvare"
    QCheckBox* FSSta = nullptr;
    QCheckBox* FSFon = nullptr;
    QCheckBox* FSDim = nullptr;
    QComboBox* Combo1 = nullptr;        // printer
    QComboBox* Combo2 = nullptr;        // font
    QLineEdit* Text1 = nullptr;         // size
    QPushButton* SSCommand1 = nullptr;  // "OK"
    QPushButton* SSCommand2 = nullptr;  // "Impost. gen."
    QPushButton* SSCommand3 = nullptr;  // "Ripristina"

    // The printer box's list position (-1: the text is not an entry picked
    // from the list).
    int posizioneStampante() const { return listIndex_; }
    // Picks an entry of the printer list as the user does.
    void scegliStampante(int index);

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FrmSetSt(QWidget* parent);
    void carica();
    void setPrinterText(const QString& text);
    void riempiFont();
    void showFontAndSize();
    // Writes Set/<procedure>.set as state, height, width and three empty
    // fields (and the layout the file named).
    void rewriteSettings(const QString& procedure);
    int statoFinestra() const;
    // The main window active again as this one closes.
    void giveBackActivation();

    int listIndex_ = -1;
};

}  // namespace framework
