#pragma once

// The data-form base class. Every procedure window of the program (archive,
// computation, card, printout) derives from FormArchivio: it carries the form
// protocol (the public methods the main window calls on FormAttiva, empty by
// default), the hooks Controlli and GesProg, the twenty capability flags, the
// form state values, the data controls Data1, the page frames Pagina and the
// grid view Griglia/DBGriglia, and the life-cycle events wired to the
// framework's hooks (CaricaForm, AttivaForm, RilasciaForm).
//
// A window's constructor names only its form: caption, procedure word,
// capability flags and state values come from its catalogue entry
// (catalogue.h). It builds its widgets and declares its data controls with
// addDataControl(); everything else of the life cycle is the base's, with
// hooks for what a window adds:
//
//   Form_Load      databases resolved, beforeLoad(), Definizioni, CaricaForm,
//                  resize margins measured, kept size applied, Data1 opened
//                  (a database that cannot be opened: warning, and the window
//                  closes at activation), afterLoad(), Ordinamento
//   Form_Activate  denied: the window closes; else hourglass, ErrOp = 0,
//                  Definizioni, AttivaForm, afterActivation(), focus
//   Form_Unload    focus rules of the boxes silenced, beforeUnload(),
//                  RilasciaForm, data controls and connections closed
//
// How a form is opened (the main window does this; tests use
// FormTestEnvironment::open<T>()):
//
//   auto* form = new MyForm();            // builds widgets, declares data controls
//   mdiArea->addSubWindow(form);          // optional: the form's window frame
//   form->Form_Load();
//   form->show();
//   form->Form_Activate();                // or let FormActivation do it (formactivation.h)
//
// Closing the form (or its sub-window) runs Form_Unload once.

#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "data/datacontrol.h"
#include "framework/catalogue.h"
#include "framework/formstate.h"
#include "framework/paths.h"

class QKeyEvent;
class QPushButton;
class QTableView;
class QMdiSubWindow;
class QResizeEvent;

class QFrame;

namespace framework {

class WindowScroll;

class FormArchivio : public QWidget, public CapabilityFlags, public FormStateValues {
    Q_OBJECT
public:
    // The window of a catalogue entry ("frmdipend"): its object name is the
    // form name, its title the caption; flags and state values as the entry
    // gives them. A form the catalogue does not know is a programming error.
    explicit FormArchivio(const QString& formName, QWidget* parent = nullptr);
    // A window with an entry of its own (test windows).
    explicit FormArchivio(const Procedure& entry, QWidget* parent = nullptr);
    ~FormArchivio() override;

    const Procedure& entry() const { return entry_; }
    // The procedure word ("Dipendenti"), which Definizioni makes ProcCorrente.
    const QString& procedureWord() const { return entry_.procedure; }
    // All twenty capability flags at once.
    void setFlags(const CapabilityFlags& flags) { static_cast<CapabilityFlags&>(*this) = flags; }
    const CapabilityFlags& flags() const { return *this; }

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
    // False for a register whose Inserisci and Aggiorna do nothing: an empty
    // archive then offers no new row to type in and keeps "Aggiorna" off.
    virtual bool addsRows() const { return true; }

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
    // Load (the steps above). Run once, after the constructor.
    void Form_Load();
    // Activate: a denied window closes itself; otherwise hourglass, ErrOp = 0,
    // Definizioni, AttivaForm, afterActivation(), normal pointer, focus on the
    // first field.
    void Form_Activate();
    // Deactivate: the deactivation step (DisattivaForm), then
    // afterDeactivation(), told whether a new row was dropped.
    void Form_Deactivate();
    // Unload (the steps above). Run once, from the close event.
    void Form_Unload();

    bool isLoaded() const { return loaded_; }
    bool isUnloaded() const { return unloaded_; }

    // --- Data controls ----------------------------------------------------------------
    // The data-control array Data1(0), Data1(1), ...; owned by the form.
    std::vector<data::DataControl*> Data1;
    // Declares a data control: "Data1" adds the next element of Data1 (opened
    // at load when it has a record source), any other name ("Data2") a
    // control of its own, which the window refreshes when it needs it, or
    // which is opened at load as well when `read` says so (a list the window
    // shows from the start). The database is named by where it lives
    // (inCompany("DorviLavoro.mdb")) and resolved at load. Every control is
    // closed by the base at unload.
    enum class Read { WhenNeeded, AtLoad };
    data::DataControl* addDataControl(const QString& name, const DatabaseRef& database,
                                      const QString& recordSource = {},
                                      Read read = Read::WhenNeeded);
    // A control by its name ("Data2"; "Data1" is Data1(0)); nullptr when none.
    data::DataControl* dataControl(const QString& name) const;
    // The window's one connection to a database file, opened on first use and
    // shared by its data controls and its computations. Throws data::DbError
    // (3024 when the file or its folder is missing).
    data::Database& database(const DatabaseRef& ref);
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
    // The grid view shown in place of the pages (on), or hidden with the
    // current page shown again (off). Attg is the caller's.
    void showGridView(bool on);

    // --- Denial and per-window print settings --------------------------------------
    // Set by CaricaForm when the user may not open this procedure.
    bool accessDenied() const { return accessDenied_; }
    void setAccessDenied(bool denied) { accessDenied_ = denied; }
    ProcedurePrint& printSettings() { return print_; }

    // --- Resize rule --------------------------------------------------------------------
    // The window as designed (twips, frame included); without it the size
    // the window has when it loads.
    void setDesignSize(int heightTwips, int widthTwips);
    // A child that follows the window's size: each keeps its distance to the
    // right and bottom edges as measured at load. Stretch: its width and
    // height follow; KeepHeight: its width and top follow, its height stays
    // (a panel along the bottom edge). Nothing follows while the window is
    // minimised, and a child keeps its last size while the window is not
    // larger than its margins.
    enum class Follow { Stretch, KeepHeight };
    void followWindow(QWidget* child, Follow how = Follow::Stretch);
    // A child placed from the window's designed size and the margins it
    // keeps to the window's edges (twips; call setDesignSize first): at
    // `leftTop` of its parent, (W0 - margins.width) wide and (H0 -
    // margins.height) high. KeepHeight: its top at H0 - margins.height and
    // `height` high. It then follows the window by those margins.
    void followDesigned(QWidget* child, Follow how, QPoint leftTop, QSize margins, int height = 0);
    // The designed size (twips: width, height); empty when none was given.
    QSize designSize() const { return designTwips_; }
    // The window's one framed page Pagina(0), placed as designed (twips) and
    // following the window's size; call setDesignSize first.
    QFrame* addDesignedPage(int left, int top, int width, int height);
    // The margins of a child in twips (width, height): the designed window
    // less the child (KeepHeight: less its top). Empty before the load.
    QSize resizeMargins(const QWidget* child) const;
    // Gives a child that follows the window other margins (twips: width,
    // height), from the next Form_Resize on: a control whose room changes
    // with the window's state.
    void setResizeMargins(const QWidget* child, QSize margins);
    // Applies the rule to the window's size now (run on every resize).
    void Form_Resize();
    // The scrolled room the form stands in inside its window; nullptr when
    // it stands in none (alone, or straight in a sub-window).
    WindowScroll* windowScroll() const { return scroll_; }
    void setScroll(WindowScroll* scroll) { scroll_ = scroll; }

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
    // The window's least size (twips: width, height), the one it keeps or
    // takes back and an arrangement leaves it: its caption whole in the
    // title bar and its first row of controls in sight, as designed. Empty
    // before the load. A smaller window is no use; a larger one than this
    // but smaller than the room its controls need scrolls them.
    QSize leastSize() const { return leastTwips_; }
    // A control the window is no use without that stands beside or below
    // its first row (a selection bar's OK): the least size shows it too.
    // Given before the load.
    void keepInSight(QWidget* control) { keptInSight_.push_back(control); }
    // The size a window keeps in its settings file, or takes back from it
    // (twips: width, height): the one given, save a side shorter than the
    // least, which is the designed one, or the least where the other side
    // is shorter than designed and brings a scroll bar.
    QSize sizeToKeep(QSize twips) const;
    // The size the window keeps in its settings file (twips: width, height):
    // its own, the one the user gave it or its design, never one that only
    // an arrangement gave it; kept as sizeToKeep says.
    QSize keptSize();
    // Puts the window where an arrangement of the area (cascade, tile) places
    // it (pixels, in the area). Until the user gives it another size the
    // window keeps the size it had before the first arrangement.
    void placeArranged(const QRect& geometry);

    // The field that takes the focus after activation (nullptr: none).
    void setFirstField(QWidget* field) { firstField_ = field; }
    QWidget* firstField() const { return firstField_; }

    // Closes the form's window (its sub-window when it has one).
    void closeWindow();

    // The button Enter presses: the focused push button of the window, else
    // its default button while it is shown and enabled; nullptr when none.
    // Procedure windows are no dialogs, so the base presses it itself.
    QPushButton* enterButton() const;

protected:
    // --- Life-cycle hooks (empty by default; the base does the rest) ------------
    // At load, once the databases are resolved, before CaricaForm: a window's
    // own state values, record sources that depend on the run.
    virtual void beforeLoad() {}
    // At load, after the data controls opened and the kept size was applied,
    // before Ordinamento: defaults of the fields, lookups.
    virtual void afterLoad() {}
    // Inside Form_Activate after AttivaForm: a form's own ImpostaRpt,
    // TastiPers or the main window's Elenco go here.
    virtual void afterActivation() {}
    // At the end of Form_Deactivate. newRowDropped: the deactivation step
    // cancelled a new row not yet saved (a window that keeps its own edit
    // state leaves it for its list here).
    virtual void afterDeactivation(bool newRowDropped) { (void)newRowDropped; }
    // At unload, before RilasciaForm, while the data controls are open.
    virtual void beforeUnload() {}

    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Enter (or the keypad's Enter) that no box used presses enterButton().
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Declared {
        data::DataControl* control;
        DatabaseRef database;
        bool atLoad = false;  // opened at load (Data1 always)
    };
    struct Followed {
        QPointer<QWidget> child;
        Follow how;
        QSize margins;  // twips: width, height
        bool designed;  // margins given, not measured at load
        QSize room;     // pixels, as designed (measured at load)
    };

    std::shared_ptr<data::Database> connection(const DatabaseRef& ref);
    void openDataControls();
    void closeDataControls();
    // Once the window starts to unload (or is destroyed), the focus rules of
    // its boxes no longer run.
    void muteFocusRules();
    void measureMargins();
    void measureLeast();
    // The least size again from the first row measured at the load: with
    // room beside it for the scroll bars the window has at that size, as
    // the room the form needs now makes them.
    void reckonLeast();
    // The window's frame around the form's room (title bar, borders), pixels.
    QSize frameExtra() const;
    // The size the resize rule places the followers by (twips: width,
    // height): the form's room with the window's frame around it.
    QSize laidOutTwips() const;
    // The room (pixels) the form lays out its controls in, which the
    // window's scroll bars move where the window is smaller: every control
    // that does not follow the window whole, and every follower with room
    // for what it shows (a frame laying out controls of its own, its
    // designed room) inside the margins the resize rule keeps. A window that
    // lays itself out keeps its designed room. Never more than the designed
    // room when that holds it all. It is the form's minimum size, not a
    // size of the window: the window's least is leastSize().
    QSize roomNeeded() const;
    void updateRoomNeeded();
    int topInParent(const QWidget* child, int topTwips) const;

    Procedure entry_;
    ProcedurePrint print_;
    std::vector<Declared> declared_;
    QMap<QString, data::DataControl*> named_;
    std::map<std::filesystem::path, std::shared_ptr<data::Database>> connections_;
    std::vector<Followed> followed_;
    WindowScroll* scroll_ = nullptr;
    bool roomPending_ = false;
    QSize designTwips_;  // width, height; empty until set or measured
    QSize leastTwips_;   // width, height; empty until the load
    // What the least size is made of (pixels): the first row's room in the
    // form, the window's frame around the form's room, and the narrowest
    // window that draws the caption whole.
    QSize firstRow_;
    std::vector<QPointer<QWidget>> keptInSight_;
    QMargins frameMargins_;
    int captionWidth_ = 0;
    // The window's own size while an arrangement's stands (twips: width,
    // height), and the arrangement's (pixels); invalid when the user's or
    // the design's stands.
    QSize ownTwips_;
    QSize arrangedPixels_;
    bool arranging_ = false;
    bool marginsMeasured_ = false;
    QPointer<QWidget> firstField_;
    bool accessDenied_ = false;
    bool loaded_ = false;
    bool unloaded_ = false;
    bool focusMuted_ = false;
};

// Twips (1/1440 inch) and pixels at a logical resolution.
int twipsToPixels(int twips, int dpi);
int pixelsToTwips(int pixels, int dpi);
// A rectangle given in twips, in pixels of a widget's logical resolution.
QRect twipsRect(const QWidget* widget, int left, int top, int width, int height);

}  // namespace framework
