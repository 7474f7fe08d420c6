#pragma once

// The company data form frmdatiditta ("Dati ditta"): the working company's
// data file Ditta.dat shown in boxes and check boxes on six tabs, saved whole
// with "Aggiorna". Code boxes show the description of their code beside them;
// five sub-account boxes have a selection button. The form keeps the company
// it was opened for until it closes.

#include <QHash>
#include <filesystem>

#include "companies/dittafields.h"
#include "framework/formarchivio.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace companies {

class FrmDatiDitta : public framework::FormArchivio {
    Q_OBJECT
public:
    static inline const QString FormName = QStringLiteral("frmdatiditta");

    explicit FrmDatiDitta(QWidget* parent = nullptr);

    // Saves: the boxes into the file (written whole, or nothing when a box
    // holds a value that cannot be kept), then the file back into the boxes.
    void Aggiorna() override;
    // Reads the file into the boxes, making a missing file and lengthening a
    // short one first.
    void Apri();
    // The bank charges box takes the working company's amount format.
    void ImpostaMask();

    // A selection button: the chosen sub-account's code into its box.
    void pickSubAccount(const QString& button);

    // The boxes by control name ("FRag", "FAlic(3)"); nullptr for none.
    QLineEdit* box(const QString& name) const { return boxes_.value(name); }
    QCheckBox* checkBox(const QString& name) const { return checks_.value(name); }
    // The description box beside a code box ("FSba" gives FDba).
    QLineEdit* descriptionOf(const QString& name) const { return descriptions_.value(name); }
    QPushButton* picker(const QString& button) const { return pickers_.value(button); }
    QTabWidget* tabs() const { return tabs_; }

    // The file this form reads and writes (taken at load).
    const std::filesystem::path& dataFile() const { return dittaPath_; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void beforeLoad() override;
    void afterLoad() override;
    void afterActivation() override;

private:
    void buildPage(DittaPage page);
    QLineEdit* makeBox(const DittaField& field, QWidget* parent);
    void fill(const QStringList& fields);
    void lookUp(const DittaField& field);
    // The text of a box that cannot be kept in the file, or nullptr when all can.
    QWidget* badBox();

    QTabWidget* tabs_ = nullptr;
    QHash<QString, QLineEdit*> boxes_;
    QHash<QString, QCheckBox*> checks_;
    QHash<QString, QLineEdit*> descriptions_;
    QHash<QString, QPushButton*> pickers_;
    std::filesystem::path dittaPath_;
    std::filesystem::path fileCorvane_;
    QString amountFormat_;
    // Why the file could not be opened; empty once it was.
    QString openError_;
};

}  // namespace companies
