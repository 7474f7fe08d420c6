#pragma once

// The company register frmselditta ("Selezione ditta"): the companies of the
// installation in a grid, one edited at a time in the panel below it. Saving
// a new company makes its directory first; deleting one can remove its
// directory. Its personal key makes the current row the working company.

#include "framework/archiveform.h"

class QCheckBox;
class QLineEdit;
class QTableView;

namespace companies {

class FrmSelDitta : public framework::ArchiveForm {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("frmselditta");

    explicit FrmSelDitta(QWidget* parent = nullptr);

    // A new company: the panel with its decimals box cleared; the personal
    // key is off until the row is saved or dropped.
    void Inserisci() override;
    // A new company gets its directory before its row is saved; a row then
    // refused takes the directory back.
    void Aggiorna() override;
    // The working company and a company in use stay. Otherwise the row goes
    // after the question, and then, on a second question, its directory.
    void Cancella() override;
    void StopOp() override;
    // The personal key "Imposta come ditta di lavoro".
    void TastiPers() override;
    // The current row becomes the working company.
    void Tasto1() override;
    // Leaving the name of a new company proposes its directory.
    void FDen_LostFocus();

    QTableView* TipiT = nullptr;
    QWidget* GesRiga = nullptr;
    QLineEdit* FDen = nullptr;
    QLineEdit* FDir = nullptr;
    QCheckBox* FDec = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* Check2 = nullptr;

    QSize sizeHint() const override;

protected:
    void afterActivation() override;

private:
    bool addingRow() const;
    void releaseKey();
};

}  // namespace companies
