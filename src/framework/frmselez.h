#pragma once

// The selection dialog frmselez ("Ricerca e selezione"): the rows of a query
// in a read-only grid, from which the user picks one.
//
// The caller puts the database file into SelDatabase, its query into SelSql
// (its own code's text: a SELECT with '?' for the values, which go into
// SelParametri, or a table or saved-query name) and shows the dialog with
// FrmSelez::showDialog(). SelRisultato then holds the chosen row's position in
// the query's result, counted from 0, or -1 when no row was chosen; SelRiga
// holds the chosen row's values by field name, so a caller can take the key
// from the row the user saw even when another workstation changed the rows
// in between.
//
// Only a query that reads can run here: a statement that would write is
// refused. A database that cannot be opened or a query that fails shows the
// "Errore #" message and no dialog, and SelRisultato is -1.

#include <QDialog>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <filesystem>
#include <optional>

#include "data/dberror.h"
#include "framework/gridmodel.h"

class QPushButton;
class QTableView;

namespace framework {

class FrmSelez : public QDialog {
    Q_OBJECT
public:
    // Load: runs SelSql over SelDatabase with SelParametri.
    explicit FrmSelez(QWidget* parent = nullptr);
    ~FrmSelez() override;

    // Shows a new dialog modally (through platform::runDialog) and leaves
    // the result in SelRisultato and SelRiga.
    static void showDialog();

    // The query ran (otherwise error() says why).
    bool loaded() const { return model_ != nullptr; }
    const std::optional<data::DbError>& error() const { return error_; }

    void confirm();  // "Conferma", Enter, or a double-click on a row
    void cancel();   // "Annulla", Esc

    // The rows of the query, read as the grid shows them.
    GridModel* model() const { return model_; }
    QTableView* Griglia = nullptr;
    QPushButton* BConferma = nullptr;
    QPushButton* BAnnulla = nullptr;

    void done(int result) override;

private:
    data::DataControl* source_ = nullptr;
    GridModel* model_ = nullptr;
    std::optional<data::DbError> error_;
    bool scelto_ = false;
};

// The row the user chose in the selection dialog.
struct SelectedRow {
    int position = -1;   // in the query's result, from 0
    QVariantMap values;  // by field name, as the user saw them
};

// The selection dialog over a query with its values: sets SelDatabase,
// SelSql and SelParametri, shows the dialog modally and returns the chosen
// row (SelRisultato and SelRiga hold it too); nullopt when the user chose
// nothing or the query could not run (its message shown).
//
//     if (auto row = scegli(companyDatabase(), "SELECT Codice, Descrizione FROM Causali", {}))
//         FCodice->setText(row->values.value("Codice").toString());
std::optional<SelectedRow> scegli(const std::filesystem::path& database, const QString& sql,
                                  const QVariantList& params = {});

}  // namespace framework
