#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <memory>

#include "data/database.h"

namespace data {

enum class EditMode { None = 0, Editing = 1, AddPending = 2 };

// Identifies a row of an open recordset for as long as the recordset lives.
using Bookmark = std::int64_t;
constexpr Bookmark NoBookmark = -1;

// The rows of a table, a saved query (view) or a SELECT text, as a dynaset:
// the row ids are taken when the source runs, the rows are read as they are
// visited. Rows are addressed by their base table's rowid, so an update or a
// delete touches exactly that row, and only while it is the row that was read:
// the engine gives a new row the id of deleted last rows, so where the rowid
// is not the table's key the recordset notes the identity of each row it reads
// (its key columns, or every column of a table without a key) and checks the
// row again before it writes it. A row whose id another row took since the
// read reads as gone (Null fields), and deleting or saving it is refused with
// 3167, as for a row deleted by another workstation; deleteAll() leaves such a
// row. A row another workstation edited is the same row, edited.
//
// - A table, or a SELECT over one table, is updatable through that table.
// - A view is updatable when its schema names a base table for it: the view
//   exposes that table's rowid as column "_rowid" and the table
//   "_ViewBase(View, BaseTable)" names the table. "_rowid" is not a field.
// - Anything else (joins without a base, aggregates, DISTINCT, UNION) is a
//   read-only snapshot.
// - A field of a view is written to the base table only where the engine
//   reads it from the base table's row that the view's "_rowid" names.
// - When another workstation changed the definition of the source since the
//   recordset decided how to read it, requery() and deleteAll() decide again;
//   a change that leaves other fields than the recordset shows is refused
//   with DbError 3000.
//
// Dynaset behaviour: a row added with
// addNew()+update() goes to the end of the recordset (lastModified()) until
// the next requery(); after deleteCurrent() there is no current row until a
// move, and moveNext() lands on the row after the deleted one; record count
// drops by one.
//
// Errors are DbError with the engine numbers of dberror.h (3021 when there is
// no current row, 3020 update without edit, 3027 not updatable, 3265 no
// such field, 3167 the row read is no longer in the table, 3022 / 3426 / 524
// from the engine).
class Recordset {
public:
    // params are bound to the '?' of a SELECT text.
    Recordset(Database& db, const QString& source, const QVariantList& params = {});
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    Database& database() const;
    const QString& source() const;
    bool isUpdatable() const;
    QString baseTable() const;  // empty for a snapshot

    // Runs the source again; the first row becomes current.
    void requery();

    bool bof() const;
    bool eof() const;
    bool hasCurrent() const;  // neither BOF/EOF nor a deleted row
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    // Moves by a number of rows from the current one (stopping at BOF/EOF);
    // move(0) reads the current row again.
    void move(int rows);

    int recordCount() const;       // exact at all times
    int absolutePosition() const;  // 0-based; -1 with no current row
    void setAbsolutePosition(int position);

    Bookmark bookmark() const;  // NoBookmark with no current row
    void setBookmark(Bookmark mark);
    Bookmark lastModified() const;  // the row last added or updated

    // Field access by name, without regard to case. Null is an invalid QVariant.
    QStringList fieldNames() const;
    bool hasField(const QString& name) const;
    QVariant field(const QString& name) const;
    bool isNull(const QString& name) const;
    // Declared type of a field as the schema gives it ("INTEGER", "DATE", ...).
    QString fieldType(const QString& name) const;
    // Fields by index (0 .. fieldCount()-1, in fieldNames() order), for loops
    // that read many rows: fieldIndex() is -1 for an unknown name.
    int fieldCount() const;
    int fieldIndex(const QString& name) const;
    QVariant field(int index) const;
    // Typed reads by index for loops over many rows: no QVariant is made.
    // Null reads as 0 or an empty text; a value of another type is converted
    // (text to number as C numbers; numbers to text in C form). A stored real
    // that the read cannot give (beyond the 64-bit whole numbers for
    // fieldInt, infinite for either) throws DbError 3426; a text that reads as
    // infinity or NaN is not a number and reads as 0.
    bool fieldIsNull(int index) const;
    std::int64_t fieldInt(int index) const;
    double fieldDouble(int index) const;
    QString fieldText(int index) const;
    // A field of the row at an absolute position, without moving (for grids).
    QVariant valueAt(int position, int index) const;
    // A value converted as setField() would store it into the field; throws
    // DbError 3426 when it does not convert, 3265 for an unknown field.
    QVariant toFieldValue(const QString& name, const QVariant& value) const;
    // Sets a field of the pending edit or new row (after edit() or addNew()).
    void setField(const QString& name, const QVariant& value);

    EditMode editMode() const;
    void addNew();        // a new row, its fields at the table's defaults
    void edit();          // start changing the current row
    void update();        // writes the pending row; the current row stays
    void cancelUpdate();  // drops the pending row or changes
    // Deletes the current row. When it is no longer in the table, it leaves
    // the recordset all the same and 3167 is thrown.
    void deleteCurrent();
    // Deletes every row of the recordset from its base table with one
    // statement (the caller's transaction makes it all or nothing); no row is
    // current afterwards. No per-row hook runs.
    void deleteAll();

    // Jet criterion, evaluated by the engine over the base table (or the
    // source); '?' in it are bound from params. Searches forward from the
    // first row (findFirst) or after the current row (findNext); backward in
    // findLast/findPrevious. A match becomes current; no match leaves the
    // current row where it was and sets noMatch().
    bool findFirst(const QString& criterion, const QVariantList& params = {});
    bool findNext(const QString& criterion, const QVariantList& params = {});
    bool findLast(const QString& criterion, const QVariantList& params = {});
    bool findPrevious(const QString& criterion, const QVariantList& params = {});
    bool noMatch() const;

    // For the data control: beforeLeave runs before the current row changes
    // or a new row is started (an exception from it stops the move);
    // afterArrive runs after the current row changed, a new row was started or
    // a pending new row was saved or dropped, and after requery().
    void setCurrentRowHooks(std::function<void()> beforeLeave, std::function<void()> afterArrive);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace data
