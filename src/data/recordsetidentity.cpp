#include <QSet>
#include <algorithm>

#include "data/recordsetimpl.h"
#include "data/rowidentity.h"

namespace data {

using namespace detail;

// Row identity. A row is addressed by its base table's row id, and the
// engine gives a new row the id of a deleted row once every row after it was
// deleted too, so an id alone may name another workstation's new row. The
// invariant: a save, a delete or a delete-all of this recordset changes only
// rows whose identity (their key; every column of a table without one) is the
// identity the row had when this recordset read its ids. So the identity of
// every row is read with the ids, from the same rows (through a view, from
// columns the engine reads from the row whose id it gives, under the
// definition the ids were read by); a row read later whose identity differs
// reads as gone, and is written only through a statement that names its id
// and that identity. An edit elsewhere of a keyed row's
// other columns leaves its identity, and the row saves; an edit elsewhere of
// its identity cannot be told from a new row that took its id, and the row
// reads as gone (3167 on a save or delete). Where the engine gives a freed id
// again does not matter: no guess is made from other rows.

// The columns that identify a row of the base table: its primary key, else
// its first unique index over plain columns, else all its columns. A key
// identifies a row only where none of its columns may be NULL: the engine
// lets any number of rows hold NULL in a unique column, and in a primary key
// that is not the row id.
void Recordset::Impl::resolveIdentity() {
    identityColumns.clear();
    identityNames.clear();
    identityIsKey = false;
    const QString schema = QString::fromUtf8(baseSchema);
    // Every column, hidden ones too, takes its name from the row id's.
    Statement info(db,
                   QStringLiteral("SELECT name, type, pk, \"notnull\", hidden FROM "
                                  "pragma_table_xinfo(?1, ?2)"),
                   false);
    info.bindText(1, baseName).bindText(2, schema);
    std::vector<std::pair<std::int64_t, QString>> key;
    QString keyType;
    QStringList allNames;
    QStringList taken;
    QSet<QString> notNull;
    while (info.step()) {
        taken << info.columnText(0);
        if (info.columnInt(4) != 0) continue;
        allNames << info.columnText(0);
        if (info.columnInt(3)) notNull << info.columnText(0).toLower();
        if (info.columnInt(2) > 0) {
            key.emplace_back(info.columnInt(2), info.columnText(0));
            keyType = info.columnText(1);
        }
    }
    rowAddress = firstFreeRowAddress(taken);
    // One INTEGER key column is the row id, unless the engine keeps an index
    // for the key (INTEGER PRIMARY KEY DESC).
    if (key.size() == 1 && keyType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0 &&
        !hasKeyIndex(schema))
        return;
    std::sort(key.begin(), key.end());
    for (const auto& k : key) identityNames << k.second;
    if (!allNotNull(identityNames, notNull)) identityNames.clear();
    if (identityNames.isEmpty()) identityNames = uniqueIndexColumns(schema, notNull);
    identityIsKey = !identityNames.isEmpty();
    if (identityNames.isEmpty()) identityNames = allNames;
    for (const QString& n : identityNames) identityColumns << quoteIdent(n);
}

bool Recordset::Impl::allNotNull(const QStringList& names, const QSet<QString>& notNull) {
    return std::all_of(names.begin(), names.end(),
                       [&](const QString& n) { return notNull.contains(n.toLower()); });
}

// Whether the engine keeps an index of its own for the primary key, which it
// does for every key that is not the row id.
bool Recordset::Impl::hasKeyIndex(const QString& schema) {
    Statement st(db, QStringLiteral("SELECT 1 FROM pragma_index_list(?1, ?2) WHERE origin = 'pk'"),
                 false);
    st.bindText(1, baseName).bindText(2, schema);
    return st.step();
}

// The columns of the base table's first unique index over plain columns
// that may not be NULL.
QStringList Recordset::Impl::uniqueIndexColumns(const QString& schema,
                                                const QSet<QString>& notNull) {
    Statement indexes(db,
                      QStringLiteral("SELECT name FROM pragma_index_list(?1, ?2) WHERE "
                                     "\"unique\" AND NOT partial ORDER BY name"),
                      false);
    indexes.bindText(1, baseName).bindText(2, schema);
    while (indexes.step()) {
        Statement columns(db,
                          QStringLiteral("SELECT cid, name FROM pragma_index_info(?1, ?2) "
                                         "ORDER BY seqno"),
                          false);
        columns.bindText(1, indexes.columnText(0)).bindText(2, schema);
        QStringList names;
        bool plain = true;
        while (columns.step()) {
            if (columns.columnInt(0) < 0) plain = false;  // an expression or the row id
            names << columns.columnText(1);
        }
        if (plain && !names.isEmpty() && allNotNull(names, notNull)) return names;
    }
    return {};
}

// Where the rows read show their identity: their own columns when the
// source shows every identity column of the base table as it is stored.
void Recordset::Impl::placeIdentity() {
    identityCells.clear();
    for (const QString& name : identityNames) {
        int found = -1;
        for (int c = 0; c < columnCount && found < 0; ++c) {
            const Field& f = fields[size_t(c)];
            if (f.writable && f.originColumn.compare(name, Qt::CaseInsensitive) == 0) found = c;
        }
        if (found < 0) {
            identityCells.clear();
            return;
        }
        identityCells.push_back(found);
    }
    if (!identityCells.empty()) identityExtra.clear();
}

// RowIdentity over the identity columns, qualified by a table name or alias.
QString Recordset::Impl::identityOver(const QString& qualifier) const {
    QStringList args;
    for (const QString& c : identityColumns)
        args << (qualifier.isEmpty() ? c : qualifier + QLatin1Char('.') + c);
    return QStringLiteral("RowIdentity(") + args.join(QStringLiteral(", ")) + QLatin1Char(')');
}

std::int64_t Recordset::Impl::identityOfCells(const Cell* cells, const char* arena,
                                              const std::vector<int>& columns) {
    RowIdentityHash hash;
    for (int c : columns) {
        const Cell& cell = cells[c];
        switch (cell.type) {
            case SQLITE_INTEGER:
                hash.addInteger(cell.integer);
                break;
            case SQLITE_FLOAT:
                hash.addReal(cell.real);
                break;
            case SQLITE_TEXT:
                hash.addText(arena + cell.offset, cell.length);
                break;
            case SQLITE_BLOB:
                hash.addBlob(arena + cell.offset, cell.length);
                break;
            default:
                hash.addNull();
                break;
        }
    }
    return hash.value();
}

std::int64_t Recordset::Impl::identityOfCells(const Cell* cells, const char* arena) const {
    return identityOfCells(cells, arena, identityCells);
}

// The expressions the ids statement reads the identity from, after the id:
// the identity columns themselves, through the source, when the source is
// the base table or a view that shows them as they are stored; else the
// identity made from the base table's row with that id.
void Recordset::Impl::placeIdentityInIds(const QString& qualifier, const QString& view) {
    identityInIds.clear();
    identityInIdsHashed = false;
    if (identityColumns.isEmpty()) return;
    if (view.isEmpty()) {
        for (const QString& c : identityColumns) identityInIds << qualifier + QLatin1Char('.') + c;
        return;
    }
    Statement columns(db, QStringLiteral("SELECT * FROM ") + view, false);
    sqlite3_stmt* h = columns.handle();
    int id = 0;
    while (id < sqlite3_column_count(h) && qstricmp(sqlite3_column_name(h, id), "_rowid") != 0)
        ++id;
    const std::vector<char> own = ownColumns(columns, id);
    for (const QString& name : identityNames) {
        QString shown;
        for (int c = 0; c < sqlite3_column_count(h) && shown.isEmpty(); ++c) {
            const char* origin = sqlite3_column_origin_name(h, c);
            if (own[size_t(c)] && origin &&
                QString::fromUtf8(origin).compare(name, Qt::CaseInsensitive) == 0)
                shown = QString::fromUtf8(sqlite3_column_name(h, c));
        }
        if (shown.isEmpty()) {
            identityInIds = QStringList{
                QStringLiteral("(SELECT ") + identityOver(QStringLiteral("_r")) +
                QStringLiteral(" FROM ") + baseSql + QStringLiteral(" AS _r WHERE _r.") +
                rowAddress + QStringLiteral(" = ") + idExpr + QLatin1Char(')')};
            identityInIdsHashed = true;
            return;
        }
        identityInIds << qualifier + QLatin1Char('.') + quoteIdent(shown);
    }
}

Statement& Recordset::Impl::identityByIdStatement() const {
    return const_cast<Impl*>(this)->cachedStatement(
        QStringLiteral("SELECT ") + identityOver(QString()) + QStringLiteral(" FROM ") + baseSql +
        QStringLiteral(" WHERE ") + rowAddress + QStringLiteral(" = ?"));
}

// The identity of the base table's row with that id now; nothing when
// there is no such row.
std::optional<std::int64_t> Recordset::Impl::identityNow(std::int64_t id) const {
    Statement& st = identityByIdStatement();
    st.bindInt(1, id);
    ResetGuard guard{st};
    if (!st.step()) return std::nullopt;
    return st.columnInt(0);
}

// After this recordset wrote the row with that id, in the same transaction:
// its identity as stored, triggers included, is the one its later writes
// expect.
std::int64_t Recordset::Impl::writtenIdentity(std::int64_t id) const {
    return tracksIdentity() ? identityNow(id).value_or(0) : 0;
}

void Recordset::Impl::noteIdentity(qsizetype i, std::int64_t identity) {
    if (identities.size() < ids.size()) identities.resize(ids.size(), 0);
    identities[size_t(i)] = identity;
}

}  // namespace data
