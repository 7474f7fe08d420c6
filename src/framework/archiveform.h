#pragma once

// The standard archive window: one table, its rows in a grid, one row edited
// at a time. A window declares its table, its fields, its grid columns, its
// sort key and its checks; the record commands, the browse and edit states,
// header sorting, the empty-archive and duplicate-key answers, validation
// and the resize rule are the base's.
//
//     FrmCausali::FrmCausali(QWidget* parent) : ArchiveForm(FormName, parent) {
//         ... widgets: grid TipiT, panel GesRiga with FCodice, FDescr ...
//         setTable(framework::inCompany("DorviLavoro.mdb"), "Causali");
//         bindField(FCodice, "Codice");
//         bindField(FDescr, "Descrizione");
//         setGridAndPanel(TipiT, GesRiga, {"Codice", "Descrizione"}, {"Codice", "Descrizione"});
//         setSortKey("Codice");
//         setKeyField(FCodice);
//         requireText(FDescr, "Descrizione non valida");
//     }
//
// Two layouts:
// - grid and panel: a grid of the rows and the panel GesRiga below it. Browse
//   state: panel hidden, grid usable, Inserisci on, Aggiorna and Cancella
//   off. Edit state: panel shown, grid disabled; entered by Inserisci (a new
//   row) or a double click on the grid (the grid's row).
// - pages: the fields of the current row on the page frames; navigation by
//   the main window's keys. Inserisci puts the next key (last key + 1) into
//   the key field.
//
// Each window keeps its own base query ("Select * from <table>", or a search
// dialog's filter through setBaseQuery()); it becomes SqlBase whenever the
// window is made active, so sorting never runs on another window's table.

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <initializer_list>
#include <vector>

#include "framework/formarchivio.h"

class QLineEdit;
class QTableView;

namespace framework {

class GridModel;

class ArchiveForm : public FormArchivio {
    Q_OBJECT
public:
    enum class Layout { GridAndPanel, Pages };

    explicit ArchiveForm(const QString& formName, QWidget* parent = nullptr);
    explicit ArchiveForm(const Procedure& entry, QWidget* parent = nullptr);

    // --- What a window declares ------------------------------------------------
    // Data1(0) on the table (its design record source); the base query
    // "Select * from <table>".
    data::DataControl* setTable(const DatabaseRef& database, const QString& table);
    const QString& table() const { return table_; }
    // A field of the row shown in a widget (Data1(0)).
    void bindField(QWidget* widget, const QString& field);
    // The grid-and-panel layout: the grid lists the fields given, under the
    // captions given (all of the base query when empty); a header click sorts
    // by that column; a double click edits the row.
    void setGridAndPanel(QTableView* grid, QWidget* panel, const QStringList& fields = {},
                         const QStringList& captions = {});
    // The grid-and-panel layout as designed (twips, against the designed
    // size; call setDesignSize first): the page frames and the grids on them
    // follow the window's size, the panel its bottom edge and its width.
    // Each margin is the designed window less the control (width, height;
    // the panel's height margin is its top's; a grid's, with the panel
    // shown). The panel reaches down to the pages' bottom edge and lies over
    // them. While the panel is hidden the grids have its room too: they reach
    // the panel's height further down.
    struct GridAndPanelMargins {
        QSize page{120, 420};
        QSize grid;
        QSize panel;
        QPoint gridLeftTop{120, 120};  // on the page
    };
    void placeGridAndPanel(const QList<QWidget*>& pages, std::initializer_list<QTableView*> grids,
                           QWidget* panel, const GridAndPanelMargins& margins);
    // The page layout as designed (twips, against the designed size; call
    // setDesignSize first): what stays in sight above the pages (`head`,
    // may be null) at the top, `top` high (0: as high as it needs); the
    // page frames below
    // it and the grid view Griglia in their place, DBGriglia on Griglia at
    // gridLeftTop and the window less gridMargins in size. Pages, Griglia and
    // DBGriglia follow the window's size. The top of the pages (twips).
    int placePages(QWidget* head, int top = 0, QPoint gridLeftTop = {0, 0}, QSize gridMargins = {});
    // The page layout; with nextKey, Inserisci proposes the key field's next
    // value (the last key + 1).
    void setPages(bool nextKey = false);
    // The sort of Ordinamento ("Ordinamento iniziale" and the load: Data1(0)
    // opens sorted, so the rows are read once).
    void setSortKey(const QString& field);
    // The key field: the duplicate-key answer marks and focuses it; a saved
    // new row is found again by it when the rows are read again.
    void setKeyField(QWidget* field, const QString& name) {
        keyField_ = field;
        keyName_ = name;
    }
    // Checks of Controlli, run in order; the first that fails shows its
    // message (exclamation, title TitoloMsg), focuses its field and vetoes.
    void addCheck(std::function<bool()> passes, const QString& message, QWidget* focus = nullptr);
    // A text field that may not be empty.
    void requireText(QLineEdit* field, const QString& message);

    // --- The window's state ----------------------------------------------------
    Layout layout() const { return layout_; }
    // The panel is shown (grid-and-panel layout).
    bool inEditState() const { return editing_; }
    // A new row not yet saved, or a field changed since the row was shown.
    bool isDirty() const;
    const QString& baseQuery() const { return baseQuery_; }
    // A search dialog's filter as the window's base query (SqlBase too).
    // Values typed by the user are bound to its '?', never written into it.
    void setBaseQuery(const QString& sql, const QVariantList& params = {});
    const QVariantList& baseParams() const { return baseParams_; }
    // The page layout's grid view: the rows of Data1(0) in the grid (in the
    // window's own model when one is given); a header click sorts by the
    // column, a double click makes the row current and shows the record again.
    void setGridView(QTableView* grid, const QStringList& fields, const QStringList& captions,
                     GridModel* model = nullptr);
    // A double click on the grid view.
    void gridViewRow(int row);
    QTableView* grid() const { return grid_; }
    GridModel* gridModel() const { return gridModel_; }
    QWidget* panel() const { return panel_; }

    // --- The standard bodies of the form protocol ---------------------------------
    // A new row: NuovoRecord, the window's defaults (setDefaults), edit state.
    void Inserisci() override;
    // Registra; a saved new row with InsC on starts the next one; otherwise
    // browse state, whatever the outcome (ErrOp tells it).
    void Aggiorna() override;
    // DescrRecord := the record word, CancellaRecord, browse state.
    void Cancella() override;
    // EliminaTutto.
    void Azzera() override;
    // Browse state, the rows again; an empty archive starts a new row
    // (ArchivioVuoto), otherwise the last row becomes current.
    void StopOp() override;
    // The base query again, first row; page layout: ContaRecord.
    void Rivedi() override;
    // The base query by the sort key.
    void Ordinamento() override;
    // ErrOp := 0, then the checks.
    void Controlli() override;
    // Duplicate key: "Attenzione: posizione occupata - codice gia' utilizzato",
    // the key field marked changed and focused, ErrOp := 1.
    void GesProg() override;
    // SqlBase := this window's base query.
    void Definizioni() override;

    // A header click on the grid: the base query by that column's field. A
    // column the grid does not show sorts nothing.
    void sortByColumn(int column);
    // A double click on the grid: the row becomes current and is edited.
    void editGridRow(int row);

protected:
    // The window's own defaults for a new row (after NuovoRecord).
    virtual void setDefaults() {}
    void afterDeactivation(bool newRowDropped) override;

    // Browse state: panel hidden, grid usable and read again, Inserisci on,
    // Aggiorna and Cancella off.
    void browseState();
    // Edit state: panel shown, grid disabled, focus on the first field; for
    // an existing row also Inserisci off, Aggiorna and Cancella on.
    void editState(bool newRow);

private:
    struct Check {
        std::function<bool()> passes;
        QString message;
        QWidget* focus;
    };

    void setRecordSource(const QString& source, const QVariantList& params = {});
    void showInOrder();
    void offerInsertOnly(bool insertOnly);
    // The panel shown or hidden, the grids' room with it, the current row in sight.
    void showPanel(bool shown);
    // The margins (twips) of the grids under the panel, shown or hidden.
    QSize panelGridMargins(bool panelShown) const {
        return panelShown ? shownPanelGridMargins_
                          : shownPanelGridMargins_ - QSize(0, panelHeight_);
    }

    Layout layout_ = Layout::GridAndPanel;
    QString table_;
    QString baseQuery_;
    QVariantList baseParams_;
    QString sortKey_;
    QWidget* keyField_ = nullptr;
    QString keyName_;
    bool nextKey_ = false;
    QTableView* grid_ = nullptr;
    GridModel* gridModel_ = nullptr;
    QWidget* panel_ = nullptr;
    // The grids that give the panel its room while it shows, their margins
    // (twips) with it shown, and its height (twips).
    std::vector<QPointer<QTableView>> panelGrids_;
    QSize shownPanelGridMargins_;
    int panelHeight_ = 0;
    std::vector<Check> checks_;
    bool editing_ = false;
    bool openedSorted_ = false;  // Data1(0) opens on the sorted base query
    bool newRow_ = false;        // a new row was started and is neither saved nor dropped
};

}  // namespace framework
