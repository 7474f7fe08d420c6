#include <algorithm>
#include <limits>

#include "data/recordsetimpl.h"
#include "data/rowidentity.h"

namespace data {

using namespace detail;

// A row is addressed by its base table's row id, and only while it is the
// row the recordset read: the engine gives a new row the id of a deleted
// row when every row after it was deleted too, and then the id names
// another row. Edits, by this recordset or by another workstation, leave
// a row the row it was.
//
// The recordset keeps no more than the ids when it opens. When it reads a
// row's values it notes the row's identity (its key; every column of a
// table without one); it compares it again when it reads the row anew and
// before it saves or deletes it. A row whose identity did not change is
// the row read. One whose identity changed was edited, or its id was
// taken: ids are given out in ascending order, so an id can be taken only
// after every row from it to the table's end was deleted, and a row with a
// greater id that is still the row read (the same identity) shows that
// the row was edited. Such a witness is one of the table's last rows noted
// before the ids were read, or a row read with it whose identity did not
// change. With no witness the row reads as gone and is not written: an
// edit elsewhere of every identity column of a row after which every row
// changed too cannot be told from a deletion followed by an insert.

// The columns that identify a row of the base table: its primary key, else
// its first unique index over plain columns, else all its columns.
void Recordset::Impl::resolveIdentity() {
    identityColumns.clear();
    identityNames.clear();
    const QString schema = QString::fromUtf8(baseSchema);
    Statement info(db, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?1, ?2)"),
                   false);
    info.bindText(1, baseName).bindText(2, schema);
    std::vector<std::pair<std::int64_t, QString>> key;
    QString keyType;
    QStringList allNames;
    while (info.step()) {
        allNames << info.columnText(0);
        if (info.columnInt(2) > 0) {
            key.emplace_back(info.columnInt(2), info.columnText(0));
            keyType = info.columnText(1);
        }
    }
    if (key.size() == 1 && keyType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
        return;  // the row id is the key
    std::sort(key.begin(), key.end());
    for (const auto& k : key) identityNames << k.second;
    if (identityNames.isEmpty()) identityNames = uniqueIndexColumns(schema);
    if (identityNames.isEmpty()) identityNames = allNames;
    for (const QString& n : identityNames) identityColumns << quoteIdent(n);
}

// The columns of the base table's first unique index over plain columns.
QStringList Recordset::Impl::uniqueIndexColumns(const QString& schema) {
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
        if (plain && !names.isEmpty()) return names;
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

std::int64_t Recordset::Impl::knownIdentity(qsizetype i) const {
    const size_t block = size_t(i / kBatchRows);
    if (block >= identityBlocks.size() || !identityBlocks[block]) return 0;
    return identityBlocks[block][size_t(i % kBatchRows)];
}

void Recordset::Impl::noteIdentity(qsizetype i, std::int64_t identity) const {
    const size_t block = size_t(i / kBatchRows);
    if (block >= identityBlocks.size()) identityBlocks.resize(block + 1);
    if (!identityBlocks[block])
        identityBlocks[block] = std::make_unique<std::int64_t[]>(size_t(kBatchRows));
    identityBlocks[block][size_t(i % kBatchRows)] = identity;
}

// The identities of a batch just read: a row read for the first time
// notes its identity; a row whose identity changed is the row read, edited,
// when a witness shows it, and reads as gone otherwise.
void Recordset::Impl::settleIdentities(Batch& b, qsizetype start,
                                       const std::vector<std::int64_t>& identity) const {
    const qsizetype count = qsizetype(identity.size());
    std::int64_t unchangedUpTo = std::numeric_limits<std::int64_t>::min();
    for (qsizetype r = 0; r < count; ++r) {
        if (!b.present[size_t(r)]) continue;
        const std::int64_t known = knownIdentity(start + r);
        if (known != 0 && known == identity[size_t(r)])
            unchangedUpTo = std::max(unchangedUpTo, ids[size_t(start + r)]);
    }
    std::optional<std::optional<std::int64_t>> witnessed;
    for (qsizetype r = 0; r < count; ++r) {
        if (!b.present[size_t(r)]) continue;
        const std::int64_t known = knownIdentity(start + r);
        if (known == identity[size_t(r)]) continue;
        const std::int64_t id = ids[size_t(start + r)];
        bool same = known == 0 || id < unchangedUpTo;
        if (!same) {
            if (!witnessed) witnessed = witnessedUpTo();
            same = *witnessed && id <= **witnessed;
        }
        if (same)
            noteIdentity(start + r, identity[size_t(r)]);
        else
            b.present[size_t(r)] = 0;
    }
}

Statement& Recordset::Impl::identityByIdStatement() const {
    return const_cast<Impl*>(this)->cachedStatement(
        QStringLiteral("SELECT rowid, ") + identityOver(QString()) + QStringLiteral(" FROM ") +
        baseSql + QStringLiteral(" WHERE rowid BETWEEN ? AND ? ORDER BY rowid"));
}

// The identity of the base table's row with that id now; nothing when
// there is no such row.
std::optional<std::int64_t> Recordset::Impl::identityNow(std::int64_t id) const {
    Statement& st = identityByIdStatement();
    st.bindInt(1, id).bindInt(2, id);
    ResetGuard guard{st};
    if (!st.step()) return std::nullopt;
    return st.columnInt(1);
}

// The base table's last rows now, before the ids are read.
void Recordset::Impl::readWitnesses(std::vector<Witness>& out) {
    Statement& st = cachedStatement(QStringLiteral("SELECT rowid, ") + identityOver(QString()) +
                                    QStringLiteral(" FROM ") + baseSql +
                                    QStringLiteral(" ORDER BY rowid DESC LIMIT 16"));
    ResetGuard guard{st};
    while (st.step()) out.push_back({st.columnInt(0), st.columnInt(1)});
    std::reverse(out.begin(), out.end());
}

// The greatest id of a witness that is still the row it was: no id up to
// it was taken again since the read.
std::optional<std::int64_t> Recordset::Impl::witnessedUpTo() const {
    if (witnesses.empty()) return std::nullopt;
    Statement& st = identityByIdStatement();
    st.bindInt(1, witnesses.front().id).bindInt(2, witnesses.back().id);
    ResetGuard guard{st};
    std::optional<std::int64_t> upTo;
    auto w = witnesses.begin();
    while (st.step()) {
        const std::int64_t id = st.columnInt(0);
        while (w != witnesses.end() && w->id < id) ++w;
        if (w != witnesses.end() && w->id == id && w->identity == st.columnInt(1)) upTo = id;
    }
    return upTo;
}

// Whether the row at index i, whose identity changed, is the row read:
// a witness, or another row read with it, with a greater id, unchanged.
bool Recordset::Impl::editedNotTaken(qsizetype i) const {
    const std::int64_t id = ids[size_t(i)];
    if (const auto upTo = witnessedUpTo(); upTo && id <= *upTo) return true;
    const qsizetype first = (i / kBatchRows) * kBatchRows;
    const qsizetype last = std::min(first + kBatchRows, size());
    int tries = 0;
    for (qsizetype j = first; j < last && tries < 8; ++j) {
        if (j == i || ids[size_t(j)] <= id || isDeleted(j)) continue;
        const std::int64_t known = knownIdentity(j);
        if (known == 0) continue;
        ++tries;
        if (identityNow(ids[size_t(j)]) == known) return true;
    }
    return false;
}

// The identity the row at index i has now, while it is the row read (as
// read, or edited since); nothing when it is gone or its id was taken.
std::optional<std::int64_t> Recordset::Impl::stillTheRowRead(qsizetype i) {
    (void)row(i);  // its values are read: its identity is known from then
    const std::int64_t known = knownIdentity(i);
    if (known == 0) return std::nullopt;  // gone when it was read
    const std::optional<std::int64_t> now = identityNow(ids[size_t(i)]);
    if (!now) return std::nullopt;
    if (*now == known) return now;
    if (!editedNotTaken(i)) return std::nullopt;
    noteIdentity(i, *now);
    return now;
}

// After this recordset wrote the row: its identity as stored, triggers
// included.
void Recordset::Impl::noteWritten(qsizetype i) {
    const std::int64_t id = ids[size_t(i)];
    const std::int64_t identity = identityNow(id).value_or(0);
    noteIdentity(i, identity);
    for (Witness& w : witnesses)
        if (w.id == id) w.identity = identity;
}

}  // namespace data
