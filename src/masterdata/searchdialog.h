#pragma once

// The look both search dialogs share: a light-yellow window of labelled
// boxes, the "Selezione esclusiva" box, and "Trova", "Trova succ." and
// "Annulla". "Trova" builds the dialog's criterion from its boxes and hands
// it to the archive search; "Trova succ." goes on with the last search, also
// when the dialog was closed and opened again.

#include <QDialog>
#include <optional>

#include "masterdata/archivesearch.h"

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPushButton;

namespace masterdata {

class SearchDialog : public QDialog {
    Q_OBJECT
public:
    // "Trova" and "Trova succ.".
    void SSEsegui_Click();
    void SSCommand1_Click();
    // "Annulla": the dialog closes; what the search did to the archive stays.
    void SSAnnulla_Click();

    QCheckBox* FEsc = nullptr;
    QPushButton* SSEsegui = nullptr;
    QPushButton* SSCommand1 = nullptr;
    QPushButton* SSAnnulla = nullptr;

protected:
    SearchDialog(const QString& caption, ArchiveSearch& search, SearchTarget& target,
                 QWidget* parent);
    // A labelled box of at most maxLength characters, in the order of entry.
    QLineEdit* addBox(const QString& label, const QString& name, int maxLength);
    // The criterion of the boxes as typed; nullopt when every box is empty.
    virtual std::optional<Criterion> criterion() const = 0;

private:
    void apply(const SearchStep& step);

    ArchiveSearch& search_;
    SearchTarget& target_;
    QFormLayout* boxes_ = nullptr;
};

}  // namespace masterdata
