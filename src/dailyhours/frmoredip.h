#pragma once

// The daily-hours register frmoredip ("Gestione ore dipendenti"): the rows of
// OreDip of the employee, year and month chosen in the selection bar, listed
// with the employees' names; one row at a time edited in the frame below the
// list; the fast correction, fast deletion and fast month insert behind the
// three form keys; the list printed through a report file.

#include <QSize>
#include <optional>

#include "dailyhours/registerselection.h"
#include "framework/formarchivio.h"
#include "framework/openrow.h"
#include "platform/report.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace data {
class DataControl;
}

namespace framework {
class GridModel;
}

namespace dailyhours {

class MonthInsertFrame;

class FrmOreDip : public framework::FormArchivio {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("frmoredip");

    explicit FrmOreDip(QWidget* parent = nullptr);
    ~FrmOreDip() override;

    // --- The form protocol ------------------------------------------------------
    // A new row in the edit frame, prefilled with the kept (or the bar's)
    // employee, the kept date (or the processing date) and the kept type (or 1).
    void Inserisci() override;
    // Registra; in insert mode the next new row, else back to the list.
    void Aggiorna() override;
    // The row of the edit frame deleted after its question; a new row not yet
    // saved is only dropped.
    void Cancella() override;
    // Back to the list; the unsaved new row dropped, the kept key forgotten.
    void StopOp() override;
    // Every row of the edit rows (the whole table before a selection).
    void Azzera() override;
    void Stampa() override;
    void ImpostaRpt() override;
    // Both queries again, while the list is usable.
    void Rivedi() override;
    void Controlli() override;
    void GesProg() override;
    void Tasto1() override;
    void Tasto2() override;
    void Tasto3() override;
    void TastiPers() override;

    // The fast operations.
    void CorrVel();
    void CancVel();
    void InsVel();

    // --- Handlers ------------------------------------------------------------------
    void SSConSel_Click();    // the selection bar's "OK"
    void SSCommand2_Click();  // the bar's surname search
    void SSRich_Click();      // "Richiamo riga" (and a double click on the list)
    void SSCommand1_Click();  // the edit frame's surname search
    void SSConfe_Click();     // the correction's "Conferma"
    void SSAnnullaCorr_Click();
    void SSCommand7_Click();  // the deletion's "Conferma"
    void SSCommand3_Click();  // the deletion's "Annulla"

    // --- Widgets -------------------------------------------------------------------
    // Selection bar.
    QLineEdit* FSCod = nullptr;
    QLineEdit* FSRag = nullptr;
    QPushButton* SSCommand2 = nullptr;
    QLineEdit* FSAnn = nullptr;
    QLineEdit* FSMes = nullptr;
    QPushButton* SSConSel = nullptr;
    // The list.
    QTableView* DBMov = nullptr;
    // Edit frame.
    QFrame* GesRiga = nullptr;
    QLineEdit* FCod = nullptr;
    QLineEdit* FRag = nullptr;
    QPushButton* SSCommand1 = nullptr;
    QLineEdit* FTip = nullptr;
    QLineEdit* FDat = nullptr;
    QLineEdit* FOra[5] = {};
    QLineEdit* FMin[5] = {};
    QLineEdit* FCaus = nullptr;
    // Recall frame.
    QFrame* GesTas = nullptr;
    QPushButton* SSRich = nullptr;
    // Fast correction.
    QFrame* Correggi = nullptr;
    QLineEdit* FCOra1 = nullptr;
    QLineEdit* FCMin1 = nullptr;
    QPushButton* SSConfe = nullptr;
    QPushButton* SSAnnullaCorr = nullptr;
    // Fast deletion.
    QFrame* CancV = nullptr;
    QLineEdit* FDma1 = nullptr;
    QLineEdit* FDma2 = nullptr;
    QLineEdit* FDda1 = nullptr;
    QLineEdit* FDda2 = nullptr;
    QPushButton* SSCommand7 = nullptr;
    QPushButton* SSCommand3 = nullptr;
    // Fast month insert.
    MonthInsertFrame* Inserim = nullptr;

    // Data1(0) is OreDip (the edit rows); the others the list on OreDipA,
    // Dipendenti and Orari.
    data::DataControl* Data2 = nullptr;
    data::DataControl* Data3 = nullptr;
    data::DataControl* Data4 = nullptr;

    // The queries of the last confirmed selection (empty before the first).
    const std::optional<RegisterSelection>& selection() const { return selection_; }
    // The rows selected in the list, by position.
    QList<int> selectedRows() const;
    platform::ReportControl& report() { return Stampa1; }

    QSize sizeHint() const override;

protected:
    // The procedure's printer, font and size cleared before CaricaForm reads them.
    void beforeLoad() override;
    void afterLoad() override;
    void afterActivation() override;
    void afterDeactivation(bool newRowDropped) override;
    void beforeUnload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectionChanged();
    void listMode(bool focusList = true);
    // The button Enter presses: "Richiamo riga" while the list is shown,
    // the bar's "OK" while it is not.
    void enterRecalls(bool recall);
    void setInsertOn(bool on);
    void setSaveAndDeleteOn(bool on);
    void restoreEditRows();
    // The list's rows read again (its data control and its grid).
    void refreshList();
    bool dropPendingRow();
    void lookUpSurname(QLineEdit* number, QLineEdit* surname);
    void searchSurname(QLineEdit* surname, QLineEdit* number);
    void setBarEnabled(bool enabled, bool yearToo = true);
    data::Database& companyDatabase();

    platform::ReportControl Stampa1;
    framework::GridModel* listModel_ = nullptr;
    std::optional<RegisterSelection> selection_;
    // The key of the row last saved in insert mode.
    std::optional<QString> keptEmployee_;
    std::optional<QString> keptDate_;
    std::optional<QString> keptType_;
    // The row the edit frame holds; a save writes nowhere else.
    framework::OpenRow openRow_;
};

}  // namespace dailyhours
