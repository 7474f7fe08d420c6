#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "data/database.h"
#include "data/recordset.h"

namespace data {

// How one kind of bound object (an entry field, a check box, ...) shows a
// field's value and gives back what the user typed. The data layer knows
// no widgets: the layer above installs one adapter per kind of widget
// (framework/fieldwidgets.h). An object no adapter handles is shown and read
// through its user property.
class FieldAdapter {
public:
    virtual ~FieldAdapter() = default;
    virtual bool handles(const QObject* object) const = 0;
    // Shows a value; text is the value as the field's kind displays it
    // (dates in the short-date format, decimals with the regional separator).
    virtual void show(QObject* object, const QVariant& value, const QString& text) const = 0;
    // The value to store (an invalid QVariant is Null); nullopt for an object
    // that only shows (never written back).
    virtual std::optional<QVariant> value(const QObject* object) const = 0;
    // Calls edited on every change of the object's value.
    virtual QList<QMetaObject::Connection> watch(QObject* object, QObject* context,
                                                 std::function<void()> edited) const = 0;
};
// Adds an adapter; the one added last is asked first.
void installFieldAdapter(std::shared_ptr<const FieldAdapter> adapter);

// The data control of a form: a database file, a record source (table, saved
// query or SELECT text), the recordset it opens, and the objects (widgets)
// bound to its fields. Every move fills the bound objects from the current
// row; updateRecord() writes them back without any validation of its own.
//
// A bound object's "changed" flag (dataChanged) is set when the user edits
// it and cleared when it is filled from a row. A value that does not convert
// to its field's type is a DbError 3426 on write-back.
//
// Moving to another row first writes back the bound objects when any of
// them changed (and the current row is not a pending new row).
class DataControl : public QObject {
    Q_OBJECT
public:
    explicit DataControl(QObject* parent = nullptr);
    ~DataControl() override;

    void setDatabaseName(const std::filesystem::path& file);
    const std::filesystem::path& databaseName() const;
    void setRecordSource(const QString& source, const QVariantList& params = {});
    const QString& recordSource() const;
    // The values bound to the record source's '?'.
    const QVariantList& recordParams() const;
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

    void bind(QObject* object, const QString& fieldName);
    void unbindAll();
    bool dataChanged(const QObject* object) const;
    void setDataChanged(const QObject* object, bool changed);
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
    // A bound object without an adapter changed its user property.
    void noteUserEdit();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace data
