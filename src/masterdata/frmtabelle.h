#pragma once

// The coded tables archive frmtabelle ("Tabelle"), on three pages: page 1
// lists the table types (TipiT, shared Messaggi.mdb), page 2 the codes of the
// type chosen there (Tabe, the company's FileCorvane.mdb) with the panel
// GesRiga to edit them, page 3 the notes of that type. Insert, cancel,
// print, search and review work on page 2 only.

#include <optional>

#include "framework/archiveform.h"
#include "masterdata/codedtables.h"
#include "platform/report.h"

class QLineEdit;
class QPlainTextEdit;
class QTableView;

namespace masterdata {

class FrmTabelle : public framework::ArchiveForm {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("frmtabelle");

    explicit FrmTabelle(QWidget* parent = nullptr);

    // Told by the main window of a move to the next or previous page.
    void PagAva() override;
    void PagInd() override;
    // A new code of the chosen type (nothing without a type).
    void Inserisci() override;
    void Aggiorna() override;
    void Cancella() override;
    void StopOp() override;
    // The codes of the chosen type again.
    void Rivedi() override;
    // The coded tables through the report print path.
    void Stampa() override;
    void ImpostaRpt() override;

    // A double click on the types grid: straight to the codes of that type.
    void TipiT_DblClick(int row);

    // The type under the types grid's cursor; nullopt when there are none.
    std::optional<TableType> chosenType() const;

    QTableView* TipiT = nullptr;
    QTableView* Tabe = nullptr;
    QPlainTextEdit* FNot = nullptr;
    QWidget* GesRiga = nullptr;
    QLineEdit* FCod = nullptr;           // "Codice"
    QLineEdit* FDes = nullptr;           // "Descrizione"
    QLineEdit* FCim = nullptr;           // "C.Imputaz."
    data::DataControl* Data2 = nullptr;  // the types
    platform::ReportControl Stampa1;

protected:
    void beforeLoad() override;
    void afterActivation() override;
    void afterDeactivation(bool newRowDropped) override;

private:
    void showPage(const CodedTablesPage& page);
    // The record commands of page 2 on or off, with their items and keys.
    void codeCommands(bool on);
    // Browse state of page 2 with the page commands on again.
    void codesBrowse();
    void pages(bool on);
};

}  // namespace masterdata
