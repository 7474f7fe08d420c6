#pragma once

// The data-form base class. Every procedure window of the program (archive,
// computation, card, printout) derives from FormArchivio: it carries the form
// protocol (the public methods the main window calls on FormAttiva, empty by
// default), the hooks Controlli and GesProg, the twenty capability flags, the
// form state values, the data controls Data1, the page frames Pagina and the
// grid view Griglia/DBGriglia, and the life-cycle events wired to the
// framework's hooks (CaricaForm, AttivaForm, RilasciaForm).
//
// How a form is opened (the main window does this; tests do the same):
//
//   auto* form = new MyForm();            // builds widgets, binds Data1, sets flags
//   mdiArea->addSubWindow(form);          // optional: the form's window frame
//   form->Form_Load();                    // refresh, Definizioni, CaricaForm, size, Ordinamento
//   form->show();
//   form->Form_Activate();                // or let FormActivation do it (formactivation.h)
//
// Closing the form (or its sub-window) runs Form_Unload once, which runs
// RilasciaForm for this form.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <vector>

#include "data/datacontrol.h"

class QTableView;
class QMdiSubWindow;

namespace framework {

// The twenty capability flags: which menu items and toolbar keys the framework
// enables for a form (enabling.h maps each to its commands).
struct CapabilityFlags {
    bool GFzIns = false;
    bool GFzAggio = false;
    bool GFzCanc = false;
    bool GFzElitot = false;
    bool GFzStampa = false;
    bool GFzRice = false;
    bool GFzRive = false;
    bool GFzColl = false;
    bool GFzRefr = false;
    bool GFzAva = false;
    bool GFzIni = false;
    bool GFzInd = false;
    bool GFzFine = false;
    bool GFzGrig = false;
    bool GFzPagi = false;
    bool GFzPaga = false;
    bool GFzImmag = false;
    bool GFzSuono = false;
    bool GFzTesto = false;
    bool GFzGraf = false;

    bool operator==(const CapabilityFlags&) const = default;
};

// The form state values (the hidden boxes and toggles of every data form).
struct FormStateValues {
    int Arc = 0;         // index in Data1 of the working data control
    int CodI = 0;        // cleared by the main window before an insert
    QString Coll;        // argument handed to Collegamento
    int Pag = 1;         // page shown, from 1
    int TPag = 1;        // number of page frames
    int Trec = 0;        // record count of the working recordset
    bool InsC = false;   // continuous insert: after a save the form starts the next record
    bool Nocnt = false;  // an empty archive does not force insert mode
    bool Grig = false;   // the form has a grid view whose layout is saved
    bool Attg = false;   // the grid view is shown
    bool Trig = false;   // the form is told of page changes (PagAva / PagInd)
};

// The print settings of one procedure window while another window is in force
// (while the window is in force they live in the shared variables).
struct ProcedurePrint {
    QString StampanteProc;
    QString FontProc;
    QString DimFontProc;
    bool DefStampante = true;
    bool DefFont = true;
    bool DefDim = true;
    QString LayoutProc;
};

class FormArchivio : public QWidget, public CapabilityFlags, public FormStateValues {
    Q_OBJECT
public:
    // procedura: the procedure word ("Dipendenti"), which Definizioni makes
    // ProcCorrente. The Qt object name is the form's name ("frmdipend").
    FormArchivio(const QString& formName, const QString& procedura, QWidget* parent = nullptr);
    ~FormArchivio() override;

    const QString& procedura() const { return procedura_; }

    // --- The form protocol (FormArchivio), called on FormAttiva ---------------
    virtual void Inserisci() {}
    virtual void Aggiorna() {}
    virtual void Cancella() {}
    virtual void StopOp() {}
    virtual void Azzera() {}
    virtual void Stampa() {}
    virtual void Rice() {}
    virtual void Rivedi() {}
    virtual void Collegamento(const QString& coll) { Q_UNUSED(coll); }
    virtual void Ordinamento() {}
    virtual void Tasto1() {}
    virtual void Tasto2() {}
    virtual void Tasto3() {}
    virtual void Tasto4() {}
    virtual void PagInd() {}
    virtual void PagAva() {}
    virtual void Immagine() {}
    virtual void Sposta() {}
    virtual void TastiPers() {}

    // --- Call-backs of the record commands --------------------------------------
    // Validation: set ErrOp to 0, and to 1 (after the form's own warning) on
    // the first field that is not valid. The default accepts: ErrOp = 0.
    virtual void Controlli();
    // Duplicate key: either give up (warning, focus on the key field,
    // ErrOp = 1) or put a new key into the pending record and leave ErrOp
    // alone, so that the save runs again. The default gives up with
    // "Attenzione: posizione occupata - codice gia' utilizzato".
    virtual void GesProg();

    // --- The form's own routines -------------------------------------------------
    // Makes the form FormAttiva, sets TPag from the page frames, ProcCorrente
    // to the procedure word and TitoloMsg to a copy. Forms that override it
    // call the base first.
    virtual void Definizioni();
    virtual void ImpostaRpt() {}
    virtual void Elabora() {}

    // --- Life-cycle events -----------------------------------------------------------
    // Load: refresh the data controls, Definizioni, CaricaForm, apply the saved
    // height and width, Ordinamento. Run once, after the constructor.
    virtual void Form_Load();
    // Activate: a denied window closes itself; otherwise hourglass, ErrOp = 0,
    // Definizioni, AttivaForm, afterActivation(), normal pointer, focus on the
    // first field.
    virtual void Form_Activate();
    // Deactivate: the deactivation step (DisattivaForm).
    virtual void Form_Deactivate();
    // Unload: RilasciaForm for this form, then the data controls close. Run
    // once, from the close event.
    virtual void Form_Unload();

    bool isLoaded() const { return loaded_; }
    bool isUnloaded() const { return unloaded_; }

    // --- Data controls ----------------------------------------------------------------
    // The data controls of the form, Data1(0), Data1(1), ...; owned by the form.
    std::vector<data::DataControl*> Data1;
    // Adds a data control on a database file and record source.
    data::DataControl* addDataControl(const std::filesystem::path& database,
                                      const QString& recordSource);
    // Data1(Arc), or nullptr when Arc is out of range.
    data::DataControl* workingControl() const;
    // The recordset of Data1(Arc), or nullptr before its first refresh.
    data::Recordset* workingRecordset() const;

    // --- Pages and grid ------------------------------------------------------------------
    // The page frames Pagina(0) .. Pagina(TPag - 1); only the current one is shown.
    QList<QWidget*> Pagina;
    // The frame of the grid view and the grid in it (forms with a grid view).
    QPointer<QWidget> Griglia;
    QPointer<QTableView> DBGriglia;

    // --- Denial and per-window print settings --------------------------------------
    // Set by CaricaForm when the user may not open this procedure.
    bool accessDenied() const { return accessDenied_; }
    void setAccessDenied(bool denied) { accessDenied_ = denied; }
    ProcedurePrint& printSettings() { return print_; }

    // --- Window --------------------------------------------------------------------------
    // The window the user sees: the QMdiSubWindow holding the form, or the
    // form itself when it stands alone.
    QWidget* windowFrame();
    QMdiSubWindow* subWindow() const;
    // Window state as the settings file keeps it: 0 normal, 1 minimised, 2 maximised.
    int windowStateCode();
    void setWindowStateCode(int code);
    // Height and width of the window in twips.
    int heightTwips();
    int widthTwips();
    void resizeTwips(int heightTwips, int widthTwips);

    // The field that takes the focus after activation (nullptr: none).
    void setFirstField(QWidget* field) { firstField_ = field; }
    QWidget* firstField() const { return firstField_; }

    // Closes the form's window (its sub-window when it has one).
    void closeWindow();

protected:
    // Runs inside Form_Activate after AttivaForm: a form's own ImpostaRpt,
    // TastiPers or the main window's Elenco go here.
    virtual void afterActivation() {}
    void closeEvent(QCloseEvent* event) override;

private:
    QString procedura_;
    ProcedurePrint print_;
    QPointer<QWidget> firstField_;
    bool accessDenied_ = false;
    bool loaded_ = false;
    bool unloaded_ = false;
};

// Twips (1/1440 inch) and pixels at a logical resolution.
int twipsToPixels(int twips, int dpi);
int pixelsToTwips(int pixels, int dpi);

}  // namespace framework
