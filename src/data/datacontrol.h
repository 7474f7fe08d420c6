#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <filesystem>
#include <memory>

#include "data/database.h"
#include "data/recordset.h"

class QWidget;

namespace data {

// The data control of a form: a database file, a record source (table, saved
// query or SELECT text), the recordset it opens, and the widgets bound to its
// fields. Every move fills the bound widgets from the current row;
// updateRecord() writes them back without any validation of its own.
//
// Bound widgets: QLineEdit (text; DATE fields shown in the short-date format,
// empty text is Null), QCheckBox (Yes/No: -1 / 0), QComboBox (current text),
// QPlainTextEdit, QLabel (read-only), QSpinBox / QDoubleSpinBox. A widget's
// "changed" flag (dataChanged) is set when the user edits it and cleared when
// it is filled from a row. A value that does not convert to its field's type
// is a DbError 3426 on write-back.
//
// Like the original control, moving to another row first writes back the
// bound widgets when any of them changed (and the current row is not a
// pending new row).
class DataControl : public QObject {
    Q_OBJECT
public:
    explicit DataControl(QObject* parent = nullptr);
    ~DataControl() override;

    void setDatabaseName(const std::filesystem::path& file);
    const std::filesystem::path& databaseName() const;
    void setRecordSource(const QString& source, const QVariantList& params = {});
    const QString& recordSource() const;
    void setSharing(Sharing sharing);  // Shared by default
    // Works through a connection that others hold too (the window's one
    // connection per database file) instead of opening its own; its file
    // becomes the database name.
    void setDatabase(std::shared_ptr<Database> database);

    // Opens the database when needed, runs the record source again and makes
    // the first row current; the bound widgets are filled.
    void refresh();
    // nullptr until the first refresh.
    Recordset* recordset() const;
    Database* database() const;
    // Closes the recordset and the database (the form that owns it closes).
    void close();

    void bind(QWidget* widget, const QString& fieldName);
    void unbindAll();
    bool dataChanged(QWidget* widget) const;
    void setDataChanged(QWidget* widget, bool changed);
    bool anyDataChanged() const;

    // Writes the bound widgets into the current row (edit) or the pending new
    // row (add) and saves it. Throws DbError.
    void updateRecord();
    // Refills the bound widgets from the current row (cancel of edits).
    void updateControls();
    // Drops a pending new row or edit, then refills the widgets.
    void cancelUpdate();

    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();

signals:
    // After the current row changed and the widgets were filled.
    void repositioned();
    // The rows were run again (refresh), or the recordset was dropped
    // (close): whatever read through the old one must read again.
    void recordsetReplaced();

private slots:
    // A bound widget of another kind changed its user property.
    void noteUserEdit();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace data
