#include "data/repair.h"

#include <sqlite3.h>

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include "data/btreereader.h"
#include "data/damagedschema.h"
#include "data/database.h"
#include "data/dberror.h"
#include "data/enginefile.h"
#include "data/filelocking.h"
#include "data/indexevidence.h"
#include "data/schema.h"
#include "data/tablecopy.h"

namespace data {

namespace fs = std::filesystem;
using namespace repairing;

namespace {

fs::path withSuffix(fs::path p, const char* suffix) {
    p += suffix;
    return p;
}

// The new file a repair builds beside file.
fs::path newFileOf(const fs::path& file) {
    fs::path fresh = file;
    fresh.replace_extension(".new");
    return fresh;
}

void removeNewFile(const fs::path& fresh) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-lock"}) fs::remove(withSuffix(fresh, suffix), ec);
}

// Copies into a new table the rows the program's schema seeds it with.
void copySeedRows(Database& reference, Database& target, const QString& table) {
    const QStringList columns = reference.columnNames(table);
    QStringList names;
    for (const QString& c : columns) names << quotedName(c);
    Statement read = reference.prepare(
        QStringLiteral("SELECT %1 FROM main.%2").arg(names.join(','), quotedName(table)), false);
    Statement write =
        target.prepare(QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2) VALUES (?%3)")
                           .arg(quotedName(table), names.join(','),
                                QStringLiteral(",?").repeated(names.size() - 1)),
                       false);
    while (read.step()) {
        for (int c = 0; c < columns.size(); ++c) write.bindColumn(c + 1, read, c);
        write.run();
    }
}

// Whether the engine's findings only say that indexes disagree with their
// tables: the new file builds every index anew from the rows.
bool onlyIndexesDisagree(const QStringList& findings) {
    // A row of the check may hold several findings, a line each.
    for (const QString& f : findings.join(QLatin1Char('\n')).split(QLatin1Char('\n'))) {
        if (f.startsWith(QLatin1String("*** in database"))) continue;
        const bool aboutIndex = (f.startsWith(QLatin1String("row ")) &&
                                 f.contains(QLatin1String(" missing from index "))) ||
                                f.startsWith(QLatin1String("wrong # of entries in index ")) ||
                                f.startsWith(QLatin1String("non-unique entry in UNIQUE index "));
        if (!aboutIndex) return false;
    }
    return true;
}

// A table of the new file and what the repair reads it by.
struct TableToCopy {
    QString name;
    const SchemaObject* found = nullptr;  // the damaged file's, if it had the table
    bool ofProgram = true;                // the program's schema defines it
    TableLayout layout;
    std::vector<IndexDefinition> indexes;
};

// Copies a table the program does not know through the engine, from the
// damaged file as damaged reads it, where the engine finds the table's pages
// sound: the engine alone knows how it stored a table (STRICT, generated
// columns, no row ids). False, with nothing copied, where it cannot.
bool copiedByTheEngine(Database& damaged, Database& out, const QString& table) {
    try {
        Statement check = damaged.prepare(
            QStringLiteral("PRAGMA main.quick_check(%1)").arg(quotedName(table)), false);
        if (!check.step() || check.columnText(0) != QLatin1String("ok") || check.step())
            return false;
        // The columns a row is written with: none the engine computes.
        QStringList names;
        Statement columns = damaged.prepare(
            QStringLiteral("SELECT name FROM pragma_table_xinfo(?1) WHERE hidden = 0 ORDER BY cid"),
            false);
        columns.bindText(1, table);
        while (columns.step()) names << quotedName(columns.columnText(0));
        if (names.isEmpty()) return false;
        // The row ids, where the table has them.
        Statement kind = damaged.prepare(
            QStringLiteral("SELECT wr = 0 FROM pragma_table_list(?1) WHERE schema = 'main'"),
            false);
        kind.bindText(1, table);
        if (kind.step() && kind.columnInt(0) != 0) names.prepend(QStringLiteral("rowid"));
        Statement read = damaged.prepare(
            QStringLiteral("SELECT %1 FROM main.%2").arg(names.join(','), quotedName(table)),
            false);
        out.execScript(QStringLiteral("SAVEPOINT engine"));
        try {
            Statement write = out.prepare(QStringLiteral("INSERT INTO main.%1 (%2) VALUES (?%3)")
                                              .arg(quotedName(table), names.join(','),
                                                   QStringLiteral(",?").repeated(names.size() - 1)),
                                          false);
            while (read.step()) {
                for (int c = 0; c < names.size(); ++c) write.bindColumn(c + 1, read, c);
                write.run();
            }
        } catch (const DbError&) {
            out.execScript(QStringLiteral("ROLLBACK TO engine; RELEASE engine"));
            return false;
        }
        out.execScript(QStringLiteral("RELEASE engine"));
        return true;
    } catch (const DbError&) {
        return false;
    }
}

// Copies a table of the user's without row ids from the entries its pages
// still hold, each record's values into its columns in the order the
// table's records keep them (the key's first). Names the table where a page
// or an entry could not be read or the new file refused an entry.
void copyByItsEntries(BtreeReader& reader, Database& out, const QString& table, std::uint32_t root,
                      std::vector<SkippedRows>& skipped) {
    QStringList names;
    Statement order =
        out.prepare(QStringLiteral("SELECT name FROM pragma_index_xinfo((SELECT name FROM "
                                   "pragma_index_list(?1) WHERE origin = 'pk')) ORDER BY seqno"),
                    false);
    order.bindText(1, table);
    while (order.step()) names << quotedName(order.columnText(0));
    bool whole = !names.isEmpty();
    // A statement for each number of values a record holds: one written
    // before a column was added holds fewer, and the others take their
    // defaults.
    std::map<qsizetype, Statement> writes;
    const int encoding = reader.textEncoding();
    if (whole && !reader.readEntries(root, [&](const std::vector<StoredValue>& values) {
            const qsizetype n = qsizetype(values.size());
            if (n == 0 || n > names.size()) {
                whole = false;
                return;
            }
            auto write = writes.find(n);
            if (write == writes.end())
                write = writes
                            .emplace(n, out.prepare(
                                            QStringLiteral("INSERT INTO main.%1 (%2) VALUES (?%3)")
                                                .arg(quotedName(table), names.mid(0, n).join(','),
                                                     QStringLiteral(",?").repeated(n - 1)),
                                            false))
                            .first;
            Statement& st = write->second;
            for (int i = 0; i < n; ++i) {
                const StoredValue& v = values[std::size_t(i)];
                switch (v.type) {
                    case StoredValue::Type::Null:
                        st.bindNull(i + 1);
                        break;
                    case StoredValue::Type::Integer:
                        st.bindInt(i + 1, v.integer);
                        break;
                    case StoredValue::Type::Real:
                        st.bindDouble(i + 1, v.real);
                        break;
                    case StoredValue::Type::Text:
                        if (encoding == 1)
                            st.bindText(i + 1, v.bytes);
                        else
                            st.bindText(i + 1, textOf(v, encoding));
                        break;
                    case StoredValue::Type::Blob:
                        sqlite3_bind_blob64(st.handle(), i + 1, v.bytes.data(), v.bytes.size(),
                                            SQLITE_TRANSIENT);
                        break;
                }
            }
            try {
                st.run();
            } catch (const DbError&) {
                whole = false;
            }
        }))
        whole = false;
    if (!whole) skipped.push_back({table, 0, std::nullopt, SkippedRows::Kind::Unknown});
}

// Whether the file of a connection is in write-ahead-log mode.
bool writesAheadOfTheFile(Database& db) {
    try {
        return db.scalar(QStringLiteral("PRAGMA main.journal_mode")).toString() ==
               QLatin1String("wal");
    } catch (const DbError&) {
        return false;
    }
}

// Whether a table of the new file has no row ids.
bool withoutRowids(Database& out, const QString& table) {
    Statement kind = out.prepare(
        QStringLiteral("SELECT wr FROM pragma_table_list(?1) WHERE schema = 'main'"), false);
    kind.bindText(1, table);
    return kind.step() && kind.columnInt(0) != 0;
}

// The evidence of every table the damaged file still has, read once for
// the file: each table's own, and what other tables' indexes and
// definitions say of a row its own table does not confirm.
class FileEvidence {
public:
    // read: indexes read already, by root.
    FileEvidence(const BtreeReader& reader, const std::vector<TableToCopy>& tables,
                 bool& indexesDamaged, std::map<std::uint32_t, IndexCheck> read)
        : tables_(tables) {
        // Every index of every table at once, each on a thread of its own,
        // but those read already.
        std::vector<IndexDefinition> all;
        for (const TableToCopy& t : tables)
            if (t.found)
                for (const IndexDefinition& d : t.indexes)
                    if (!read.count(d.root)) all.push_back(d);
        std::vector<IndexCheck> fresh = indexChecks(reader, all);
        std::vector<IndexCheck> checks;
        std::size_t nextFresh = 0;
        for (const TableToCopy& t : tables)
            if (t.found)
                for (const IndexDefinition& d : t.indexes) {
                    const auto r = read.find(d.root);
                    checks.push_back(r != read.end() ? std::move(r->second)
                                                     : std::move(fresh[nextFresh++]));
                }
        std::size_t next = 0;
        evidence_.resize(tables.size());
        for (std::size_t at = 0; at < tables.size(); ++at) {
            const TableToCopy& t = tables[at];
            if (!t.found) continue;
            std::vector<IndexCheck> sound;
            for (std::size_t i = 0; i < t.indexes.size(); ++i) {
                IndexCheck& index = checks[next++];
                if (!index.contents.whole || !index.contents.ordered) indexesDamaged = true;
                if (index.contents.ordered) sound.push_back(std::move(index));
            }
            evidence_[at] =
                std::make_unique<TableEvidence>(t.layout, std::move(sound), reader.textEncoding());
        }
    }

    const TableEvidence& of(std::size_t table) const { return *evidence_[table]; }

    // The table of the program's own other than the one at skip whose
    // indexes list the row as it stands, each of them that lists its id,
    // where its own tree holds no row of that id they confirm; else, of a row
    // its own table could not have stored (foreign), one whose definition
    // could have with a value for each of its columns.
    BtreeReader::OtherOwner owner(BtreeReader& reader, std::size_t skip, std::int64_t id,
                                  const std::vector<StoredValue>& values, bool foreign,
                                  int encoding) {
        BtreeReader::OtherOwner holds;
        for (std::size_t at = 0; at < evidence_.size(); ++at) {
            if (at == skip || !evidence_[at] || evidence_[at]->indexes().empty()) continue;
            // Every index of the other table that lists the id lists it with
            // its values: one index alone may list a row of another table
            // whose value is its row id.
            const RowFit fit = evidence_[at]->fit(id, values);
            if (fit != RowFit::Confirmed) continue;
            // A row the other table's own tree already holds on another leaf
            // as they list it is what they list: this one is no stray of that
            // table, but a copy of it (a table the user made so, or a leaf
            // written in the place of one of this table's).
            const std::uint32_t holder = reader.rowOf(tables_[at].found->root, id, record_, held_);
            if (holder != 0 && holder != reader.leafRead() &&
                confirmedByItsTable(evidence_[at]->fit(id, held_))) {
                holds = {int(at), false, fit, true};
                continue;
            }
            return {int(at), true, fit};
        }
        // A row its table could not have written (more values than the
        // program ever wrote, or a value its columns would have converted)
        // that another table's own tree holds as it stands, on a leaf of its
        // own, is that table's: the leaf here is a copy of that one.
        const TableToCopy& own = tables_[skip];
        if (foreign || (own.ofProgram && values.size() > own.layout.program.size()))
            for (std::size_t at = 0; at < tables_.size(); ++at) {
                if (at == skip || !tables_[at].found || tables_[at].found->root == 0) continue;
                const std::uint32_t holder =
                    reader.rowOf(tables_[at].found->root, id, record_, held_);
                if (holder != 0 && holder != reader.leafRead() && sameValues(held_, values))
                    return {int(at), true, RowFit::Plausible, true};
            }
        if (holds.table >= 0) return holds;
        if (foreign)
            for (std::size_t at = 0; at < evidence_.size(); ++at)
                if (at != skip && evidence_[at] && tables_[at].ofProgram &&
                    fitsWhole(tables_[at].layout, values, encoding))
                    return {int(at), false, RowFit::Plausible};
        return {};
    }

private:
    const std::vector<TableToCopy>& tables_;
    std::vector<std::unique_ptr<TableEvidence>> evidence_;
    std::string record_;  // the row another table's tree holds under an id
    std::vector<StoredValue> held_;
};

// The columns of one of the program's tables that its indexes the damaged
// file still has (indexRoots, by name) hold for every row: each entry holds
// their values beside the row id.
QStringList columnsIndexed(Database& reference, const QString& table,
                           const QHash<QString, std::uint32_t>& indexRoots) {
    QStringList columns;
    Statement held = reference.prepare(
        QStringLiteral("SELECT l.name, i.name FROM pragma_index_list(?1) AS l, "
                       "pragma_index_info(l.name) AS i WHERE NOT l.partial AND i.name IS NOT NULL"),
        false);
    held.bindText(1, table);
    while (held.step())
        if (indexRoots.contains(held.columnText(0).toLower()) &&
            !columns.contains(held.columnText(1), Qt::CaseInsensitive))
            columns << held.columnText(1);
    return columns;
}

// Gives each table a tree among those it could be (could, by table, the
// likeliest first), as many tables as can each have one of their own: of
// each tree, the table it is given, or -1.
void mostGiven(const std::vector<std::vector<std::size_t>>& could, std::size_t trees,
               std::vector<int>& tableOf) {
    tableOf.assign(trees, -1);
    std::vector<bool> seen;
    // Gives the table a tree, where need be moving the table that has it to
    // another of its own.
    const auto give = [&](const auto& self, std::size_t table) -> bool {
        for (const std::size_t t : could[table]) {
            if (seen[t]) continue;
            seen[t] = true;
            if (tableOf[t] < 0 || self(self, std::size_t(tableOf[t]))) {
                tableOf[t] = int(table);
                return true;
            }
        }
        return false;
    };
    for (std::size_t table = 0; table < could.size(); ++table) {
        seen.assign(trees, false);
        give(give, table);
    }
}

// Of trees each holding the row ids from ids[t].first to ids[t].second,
// trees that hold ids apart: the most of them, then the most weight among
// them; or, rowsFirst, the most weight, then the most of them.
std::vector<std::size_t> mostApart(std::vector<std::size_t> trees,
                                   const std::vector<std::pair<std::int64_t, std::int64_t>>& ids,
                                   const std::function<std::uint64_t(std::size_t)>& weight,
                                   bool rowsFirst = false) {
    // Each tree after those whose ids end before its own start.
    std::sort(trees.begin(), trees.end(),
              [&](std::size_t a, std::size_t b) { return ids[a].second < ids[b].second; });
    const auto worth = [&](std::size_t t) {
        return rowsFirst ? (weight(t) << 20) + 1 : (std::uint64_t(1) << 40) + weight(t);
    };
    std::vector<std::uint64_t> best(trees.size() + 1, 0);
    std::vector<std::size_t> before(trees.size());
    for (std::size_t i = 0; i < trees.size(); ++i) {
        before[i] =
            std::size_t(std::partition_point(
                            trees.begin(), trees.begin() + std::ptrdiff_t(i),
                            [&](std::size_t t) { return ids[t].second < ids[trees[i]].first; }) -
                        trees.begin());
        best[i + 1] = std::max(best[i], best[before[i]] + worth(trees[i]));
    }
    std::vector<std::size_t> chosen;
    for (std::size_t i = trees.size(); i > 0;)
        if (best[i] == best[i - 1]) {
            --i;
        } else {
            chosen.push_back(trees[i - 1]);
            i = before[i - 1];
        }
    return chosen;
}

// The objects of the program's schema that have pages, in the order the
// program makes them: each table, the indexes the engine makes for its keys,
// and its own indexes.
struct MadeObject {
    enum class Kind : std::uint8_t { Table, KeyIndex, Index };
    QString name;
    std::size_t table = 0;  // its table's place among the program's tables
    Kind kind = Kind::Table;
};
std::vector<MadeObject> madeInOrder(Database& reference,
                                    const std::vector<const SchemaObject*>& tables) {
    QHash<QString, std::size_t> tableAt;
    for (std::size_t at = 0; at < tables.size(); ++at)
        tableAt.insert(tables[at]->name.toLower(), at);
    std::vector<MadeObject> made;
    Statement objects = reference.prepare(
        QStringLiteral("SELECT type, name, tbl_name FROM main.sqlite_master WHERE rootpage > 0 "
                       "ORDER BY rootpage"),
        false);
    while (objects.step()) {
        const auto at = tableAt.find(objects.columnText(2).toLower());
        if (at == tableAt.end()) continue;
        const QString name = objects.columnText(1);
        made.push_back({name, *at,
                        objects.columnText(0) == QLatin1String("table") ? MadeObject::Kind::Table
                        : name.startsWith(QLatin1String("sqlite_autoindex_"), Qt::CaseInsensitive)
                            ? MadeObject::Kind::KeyIndex
                            : MadeObject::Kind::Index});
    }
    return made;
}

// What stands on a page where the program made its tables: a root (of a
// table or an index the schema names) or a page of the schema, which leave
// the order as it was made; a tree of table pages no schema row reaches; an
// index page no tree reaches, a lost index's root; a page that holds none of
// these, the root of a table or index lost with it; or something made later
// (a free page, a page of a table's rows).
enum class Stands : std::uint8_t { Root, Tree, IndexRoot, RootGone, Later };

// Where the order in which the program made its objects puts the roots of
// the tables and indexes whose schema rows were lost, run by run of lost
// tables between the same two roots the schema names.
struct OrderPlaces {
    // Of each lost table: whether the order places its root, and the tree
    // there (none: its root is gone).
    std::vector<bool> placed;
    std::vector<std::optional<std::size_t>> tree;
    // Of each lost table the order does not tell: whether its root may be gone.
    std::vector<bool> rootGone;
    // Of each lost table: the first lost table of its run.
    std::vector<std::size_t> run;
    // The roots the order gives lost indexes, by name (0: the root is gone).
    QHash<QString, std::uint32_t> indexRoots;
};

// The places of a run of lost tables, asked of the three orders a file's
// roots can stand in: as the program makes a company (each table, its key
// indexes, its own indexes), as VACUUM remakes it (every table with its key
// indexes, then every other index), and as a repair rebuilds it (the other
// indexes past the rows). A table fits a tree or a gone root, an index an
// index page no tree reaches or a gone root; every place between two roots
// the schema names is one of the run's objects. Past the last of them, the
// run's objects take the places in order until one fits none.
struct RunItem {
    bool table = false;
    std::size_t lost = 0;  // a table: its place among the lost ones
    QString index;         // an index: its name
};
struct RunPlace {
    Stands stands = Stands::Later;
    std::uint32_t page = 0;
};
// Whether the places take the items in order, each fitting its own; where
// closed, the places and items must be as many.
bool itemsPlaced(const std::vector<RunItem>& items, const std::vector<RunPlace>& places,
                 bool closed) {
    if (closed ? items.size() != places.size() : items.size() > places.size()) return false;
    for (std::size_t n = 0; n < items.size(); ++n) {
        const Stands s = places[n].stands;
        if (s != Stands::RootGone && s != (items[n].table ? Stands::Tree : Stands::IndexRoot))
            return false;
    }
    return true;
}

OrderPlaces placesInOrder(BtreeReader& reader, const std::vector<const SchemaObject*>& tables,
                          const std::vector<std::size_t>& lost,
                          const std::vector<std::uint32_t>& roots,
                          const std::vector<MadeObject>& made,
                          const QHash<QString, std::uint32_t>& knownIndexes,
                          const QHash<std::uint32_t, std::size_t>& treeAt,
                          std::uint32_t usersLowest, const std::vector<std::uint32_t>& schemaRoots,
                          const QByteArray& texts) {
    std::string bytes;
    const auto standsAt = [&](std::uint32_t page) {
        const std::uint32_t from = reader.reachedFrom(page);
        if (from == page) return Stands::Root;
        if (from != 0)
            return std::find(schemaRoots.begin(), schemaRoots.end(), from) != schemaRoots.end()
                       ? Stands::Root
                       : Stands::Later;
        if (reader.onFreeList(page)) return Stands::Later;
        if (treeAt.contains(page)) return Stands::Tree;
        const std::uint8_t type = reader.pageType(page);
        if (type == BtreeReader::kIndexLeafPage || type == BtreeReader::kIndexInteriorPage)
            return Stands::IndexRoot;
        if (type == BtreeReader::kTableLeafPage || type == BtreeReader::kTableInteriorPage)
            return Stands::Later;
        // The rest of a long definition of the program's, whose schema row
        // went with a page: the schema's own.
        if (reader.pageBytes(page, bytes)) {
            std::size_t end = bytes.size();
            while (end > 4 && bytes[end - 1] == '\0') --end;
            if (end > 4 && texts.contains(QByteArrayView(bytes.data() + 4, qsizetype(end - 4))))
                return Stands::Root;
        }
        return Stands::RootGone;
    };
    // The lost indexes of each table, the key indexes and the others, as made.
    std::vector<QStringList> keyIndexes(tables.size()), ownIndexes(tables.size());
    for (const MadeObject& o : made) {
        if (o.kind == MadeObject::Kind::Table || knownIndexes.contains(o.name.toLower())) continue;
        (o.kind == MadeObject::Kind::KeyIndex ? keyIndexes : ownIndexes)[o.table] << o.name;
    }
    OrderPlaces result;
    result.placed.assign(lost.size(), false);
    result.tree.assign(lost.size(), std::nullopt);
    result.rootGone.assign(lost.size(), false);
    result.run.assign(lost.size(), 0);
    for (std::size_t l = 0; l < lost.size();) {
        // The lost tables between the same two roots the schema names, and
        // the table whose root is the lower one.
        std::optional<std::size_t> before;
        const auto below = [&](std::size_t at) {
            std::uint32_t root = 1;
            for (std::size_t k = 0; k < at; ++k) root = std::max(root, roots[k]);
            return root;
        };
        const auto above = [&](std::size_t at) {
            std::uint32_t root = 0;
            for (std::size_t k = at + 1; k < tables.size() && root == 0; ++k) root = roots[k];
            return root;
        };
        const std::uint32_t from = below(lost[l]), to = above(lost[l]);
        for (std::size_t k = 0; k < lost[l]; ++k)
            if (roots[k] != 0 && roots[k] == from) before = k;
        std::size_t end = l + 1;
        while (end < lost.size() && below(lost[end]) == from) ++end;
        const std::size_t run = end - l;
        // Every place between the two roots; past the last of the program's,
        // as far as the first page made later.
        const std::uint32_t limit = to != 0
                                        ? to
                                        : std::uint32_t(std::min<std::uint64_t>(
                                              reader.pageCount() + std::uint64_t(1), usersLowest));
        std::vector<RunPlace> places;
        bool later = false;
        for (std::uint32_t page = from + 1; page < limit; ++page) {
            const Stands stands = standsAt(page);
            if (stands == Stands::Later) {
                later = true;
                if (to == 0) break;
            }
            if (stands != Stands::Root && stands != Stands::Later) places.push_back({stands, page});
            // Past the last root the schema names, no run is longer than
            // every object of the program's.
            if (to == 0 && places.size() > made.size()) break;
        }
        // The run's objects in each order a file's roots can stand in.
        std::vector<std::vector<RunItem>> orders(3);
        const auto indexes = [&](std::vector<RunItem>& items, const QStringList& names) {
            for (const QString& name : names) items.push_back({false, 0, name});
        };
        for (std::size_t o = 0; o < orders.size(); ++o) {
            std::vector<RunItem>& items = orders[o];
            if (before) {
                indexes(items, keyIndexes[*before]);
                if (o == 0) indexes(items, ownIndexes[*before]);
            }
            for (std::size_t i = l; i < end; ++i) {
                items.push_back({true, i, {}});
                indexes(items, keyIndexes[lost[i]]);
                if (o == 0) indexes(items, ownIndexes[lost[i]]);
            }
            if (o == 1 && to == 0)
                for (const QStringList& own : ownIndexes) indexes(items, own);
        }
        // The order whose objects take the places, the most of them where
        // several do, between two roots the schema names only where nothing
        // made later stands there.
        std::optional<std::size_t> taken;
        for (std::size_t o = 0; o < orders.size() && !(later && to != 0); ++o)
            if (itemsPlaced(orders[o], places, to != 0) &&
                (!taken || orders[o].size() > orders[*taken].size()))
                taken = o;
        if (taken) {
            for (std::size_t i = 0; i < orders[*taken].size(); ++i) {
                const RunItem& item = orders[*taken][i];
                const RunPlace& p = places[i];
                if (!item.table) {
                    result.indexRoots.insert(item.index, p.stands == Stands::RootGone ? 0 : p.page);
                    continue;
                }
                result.placed[item.lost] = true;
                if (p.stands == Stands::Tree) result.tree[item.lost] = treeAt.value(p.page);
            }
        } else {
            // No order places every object: the tables alone, each on a
            // tree or a gone root, as many as they.
            std::vector<RunPlace> tablePlaces;
            for (const RunPlace& p : places)
                if (p.stands == Stands::Tree || p.stands == Stands::RootGone)
                    tablePlaces.push_back(p);
            const std::size_t tablesPlaced = to != 0
                                                 ? (!later && tablePlaces.size() == run ? run : 0)
                                                 : std::min(run, tablePlaces.size());
            const bool gone =
                std::any_of(tablePlaces.begin(), tablePlaces.end(),
                            [](const auto& p) { return p.stands == Stands::RootGone; });
            for (std::size_t i = 0; i < run; ++i) {
                if (i < tablesPlaced) {
                    result.placed[l + i] = true;
                    if (tablePlaces[i].stands == Stands::Tree)
                        result.tree[l + i] = treeAt.value(tablePlaces[i].page);
                }
                // Where the order does not say whose root is gone, it may be
                // any of the tables between the same roots.
                result.rootGone[l + i] = tablesPlaced == 0 && gone;
            }
        }
        for (std::size_t i = l; i < end; ++i) result.run[i] = l;
        l = end;
    }
    return result;
}

// The trees of table pages that no tree of the damaged file's schema reaches
// any more, each a table whose schema row was lost. A tree goes back to one
// of the program's tables lost so on evidence, asked in the order of its
// weight, and no user's row goes into a program table unnamed:
//
// 1. The table's own sound indexes, where the schema still names them or the
//    order places them and their entries fit the program's definitions: a
//    tree most of whose rows they list as they stand is the table's, whatever
//    other table its records could fit; a tree whose rows they do not list is
//    not (a table of the user's, or rows deleted from the table: no table's);
//    a table whose indexes list rows is not empty.
// 2. The order the file's tables were made in. The program makes a company's
//    tables at once, in its order, before any of the user's (a repair and
//    VACUUM keep that order), so their roots rise in that order with nothing
//    between them but the roots of its indexes and the schema's own pages; a
//    table made later roots past them, on a new page or a freed one. A page
//    there that holds no tree, no free page and nothing of the schema's is a
//    lost table's own root, gone, or a lost index's where the order puts an
//    index; a free page or a page of a table's rows was made later, and a
//    later table may stand before or after it. So the lost tables between
//    two of the program's that the schema still names take the trees between
//    those two roots only where nothing made later stands there and the
//    places are as many as the lost objects, each its own in the same order.
//    Past the last one the schema names, the lost tables take in order the
//    places that stand before the first page made later and below the root
//    of every table of the user's the schema names, and the trees past them
//    are the user's. A tree so placed holds no record or records that could
//    be its table's (the program's columns, perhaps followed by the user's),
//    and is no copy of the schema (a tree mostly of definitions, a user's
//    table), or the order tells nothing for all the tables between the same
//    two roots.
// 3. The records' shape. Where the order tells nothing, a lost table takes a
//    tree most of whose records fit it, the one most fit first, never an
//    empty one (which is evidence of nothing), and its rows are named to
//    check with the page the tree starts at.
//
// A table whose own root is gone left its rows in the trees below that root,
// whose ids follow one another: it takes every tree its indexes list, or,
// with no index of it to read, every tree whose records fit it and no other
// of the program's tables; of those, the most that hold ids apart. Gives
// those tables, as the program defines them with their trees' roots, the
// further trees of tables whose root is gone, the other trees that hold
// records and the roots of the lost indexes the order placed.
struct LostTrees {
    std::vector<SchemaObject> retaken;
    std::vector<bool> toCheck;        // of each table retaken: its records alone placed the tree
    std::vector<bool> rootGone;       // of each table retaken: its own root page may be gone
    std::vector<bool> byIndexes;      // of each table retaken: its indexes placed its trees
    std::vector<std::size_t> widest;  // of each table retaken: the most values a record holds
    // Of a table retaken whose root is gone (its place in retaken): another
    // tree of its rows.
    std::vector<std::pair<std::size_t, BtreeReader::UnreachedTree>> more;
    std::vector<BtreeReader::UnreachedTree> untaken;
    // The lost indexes whose roots the order placed that tell their tables'
    // rows, by name.
    QHash<QString, std::uint32_t> indexRoots;
    // What the indexes asked of the lost tables list, by root: read once.
    std::map<std::uint32_t, IndexCheck> indexesRead;
};

// Whether a lost table's own indexes speak of its trees: an index of it that
// lists every row is sound, and whether it lists any row.
struct IndexesSay {
    bool speak = false;     // an index of the table lists every row, sound
    bool listsAny = false;  // and it lists rows
};

// Of each lost table, one index that lists every row of it, sound, where the
// schema names it or the order places it: the program's definition of it read
// at its root, its entries fitting that definition, whole and in order. The
// one of the fewest keys is read first, the next only where it is not sound:
// one index tells which rows are the table's. Gives the evidence of each
// table that has one, and the placed ones taken, by name.
std::vector<std::unique_ptr<TableEvidence>> lostTablesIndexes(
    BtreeReader& reader, Database& reference, const std::vector<const SchemaObject*>& tables,
    const std::vector<TableLayout>& layouts, const std::vector<std::size_t>& lost,
    const std::vector<MadeObject>& made, const QHash<QString, std::uint32_t>& knownIndexes,
    const QHash<QString, std::uint32_t>& placedIndexes, std::vector<IndexesSay>& say,
    QHash<QString, std::uint32_t>& placedTaken, std::vector<std::uint32_t>& roots) {
    struct Candidate {
        IndexDefinition definition;
        QString name;
        bool placed = false;
    };
    std::vector<std::vector<Candidate>> candidates(lost.size());
    for (std::size_t l = 0; l < lost.size(); ++l) {
        for (const MadeObject& o : made) {
            if (o.kind == MadeObject::Kind::Table || o.table != lost[l]) continue;
            const QString key = o.name.toLower();
            const bool placed = !knownIndexes.contains(key);
            const std::uint32_t root =
                placed ? placedIndexes.value(o.name) : knownIndexes.value(key);
            if (root == 0) continue;
            std::optional<IndexDefinition> d =
                indexDefinition(reference, tables[lost[l]]->name, o.name, root);
            if (d && !d->partial) candidates[l].push_back({std::move(*d), o.name, placed});
        }
        std::stable_sort(candidates[l].begin(), candidates[l].end(),
                         [](const Candidate& a, const Candidate& b) {
                             return a.definition.keys.size() < b.definition.keys.size();
                         });
    }
    say.assign(lost.size(), {});
    roots.assign(lost.size(), 0);
    std::vector<std::unique_ptr<TableEvidence>> evidence(lost.size());
    std::vector<std::size_t> next(lost.size(), 0);
    for (;;) {
        // Each table without a sound index yet, its next candidate, read at once.
        std::vector<IndexDefinition> round;
        std::vector<std::size_t> of;
        for (std::size_t l = 0; l < lost.size(); ++l)
            if (!say[l].speak && next[l] < candidates[l].size()) {
                round.push_back(candidates[l][next[l]].definition);
                of.push_back(l);
            }
        if (round.empty()) break;
        std::vector<IndexCheck> checks = indexChecks(reader, round);
        for (std::size_t i = 0; i < checks.size(); ++i) {
            const std::size_t l = of[i];
            const Candidate& c = candidates[l][next[l]++];
            if (!checks[i].contents.ordered || !checks[i].contents.whole) continue;
            say[l] = {true, !checks[i].contents.entries.empty()};
            roots[l] = c.definition.root;
            if (c.placed) placedTaken.insert(c.name, c.definition.root);
            std::vector<IndexCheck> one;
            one.push_back(std::move(checks[i]));
            evidence[l] = std::make_unique<TableEvidence>(layouts[lost[l]], std::move(one),
                                                          reader.textEncoding());
        }
    }
    return evidence;
}

// What the records of the trees no schema row reaches say, asked once of
// every record: of each tree, and of each lost table and each tree.
struct TreeRecords {
    explicit TreeRecords(std::size_t lost, std::size_t tables, std::size_t trees)
        : holdsNone(trees, false),
          mostlyDefinitions(trees, false),
          idRange(trees),
          ofItsShape(lost, std::vector<std::size_t>(trees, 0)),
          mostValues(lost, std::vector<std::size_t>(trees, 0)),
          mostFitIt(lost, std::vector<bool>(trees, false)),
          mayStandAtItsPlace(lost, std::vector<bool>(trees, false)),
          listedRows(lost, std::vector<std::size_t>(trees, 0)),
          mostListed(lost, std::vector<bool>(trees, false)),
          mostFitWhole(tables, std::vector<bool>(trees, false)),
          listedByALostTable(trees, false) {}
    // Of each tree: it holds no record; most of its records are definitions
    // (a copy of the schema); the lowest and highest row ids it holds.
    std::vector<bool> holdsNone, mostlyDefinitions;
    std::vector<std::pair<std::int64_t, std::int64_t>> idRange;
    // Of each lost table and each tree: how many records could be the
    // table's (its columns, perhaps followed by a user's), and the most
    // values such a record holds; whether most of them fit it where no
    // table of the program's could hold them whole; whether it may stand at
    // the table's place in the order (empty, or most records of its shape);
    // how many rows the table's indexes list as they stand (told by rows
    // spread over it), and whether most.
    std::vector<std::vector<std::size_t>> ofItsShape, mostValues;
    std::vector<std::vector<bool>> mostFitIt, mayStandAtItsPlace;
    std::vector<std::vector<std::size_t>> listedRows;
    std::vector<std::vector<bool>> mostListed;
    // Of each table of the program's and each tree: whether most of the
    // tree's records fit the table whole.
    std::vector<std::vector<bool>> mostFitWhole;
    // Of each tree: whether a lost table's indexes list most of its rows.
    std::vector<bool> listedByALostTable;
};

TreeRecords readTreeRecords(BtreeReader& reader,
                            const std::vector<BtreeReader::UnreachedTree>& trees,
                            const std::vector<TableLayout>& layouts,
                            const std::vector<std::size_t>& lost,
                            const std::vector<std::unique_ptr<TableEvidence>>& indexes) {
    TreeRecords r(lost.size(), layouts.size(), trees.size());
    const int encoding = reader.textEncoding();
    std::vector<StoredValue> values;
    std::vector<bool> fitsTableWhole(layouts.size());
    std::vector<std::size_t> fittingIt(lost.size()), fittingWhole(layouts.size());
    // The indexes are asked of rows spread over each tree, as many as tell
    // whether most of its rows are listed.
    constexpr std::size_t kAsked = 64;
    for (std::size_t t = 0; t < trees.size(); ++t) {
        std::size_t records = 0, defined = 0, cells = 0, seen = 0, asked = 0;
        for (const auto& leaf : trees[t].leaves) cells += leaf.second.size();
        const std::size_t stride = std::max<std::size_t>(1, cells / kAsked);
        fittingIt.assign(lost.size(), 0);
        fittingWhole.assign(layouts.size(), 0);
        r.idRange[t] = {std::numeric_limits<std::int64_t>::max(),
                        std::numeric_limits<std::int64_t>::min()};
        for (const auto& [page, cells] : trees[t].leaves)
            for (const BtreeReader::Cell& c : cells) {
                r.idRange[t].first = std::min(r.idRange[t].first, c.rowid);
                r.idRange[t].second = std::max(r.idRange[t].second, c.rowid);
                const bool ask = seen++ % stride == 0;
                if (!reader.rowAt(page, c.cell, values)) continue;
                ++records;
                if (ask) ++asked;
                if (definesAnObject(values, encoding)) ++defined;
                bool fitsOneWhole = false;
                for (std::size_t at = 0; at < layouts.size(); ++at) {
                    fitsTableWhole[at] = fitsWhole(layouts[at], values, encoding);
                    fitsOneWhole = fitsOneWhole || fitsTableWhole[at];
                    if (fitsTableWhole[at]) ++fittingWhole[at];
                }
                // A record may be a lost table's with columns of the user's
                // after its own.
                for (std::size_t l = 0; l < lost.size(); ++l) {
                    const std::size_t at = lost[l];
                    const bool withMore =
                        !fitsTableWhole[at] && fitsWithMore(layouts[at], values, encoding);
                    if (fitsTableWhole[at] || withMore) {
                        ++r.ofItsShape[l][t];
                        r.mostValues[l][t] = std::max(r.mostValues[l][t], values.size());
                    }
                    if (fitsTableWhole[at] || (withMore && !fitsOneWhole)) ++fittingIt[l];
                    if (ask && indexes[l] && confirmedByItsTable(indexes[l]->fit(c.rowid, values)))
                        ++r.listedRows[l][t];
                }
            }
        r.holdsNone[t] = records == 0;
        r.mostlyDefinitions[t] = 2 * defined > records;
        for (std::size_t l = 0; l < lost.size(); ++l) {
            r.mostFitIt[l][t] =
                records > 0 && !r.mostlyDefinitions[t] && 2 * fittingIt[l] > records;
            r.mayStandAtItsPlace[l][t] =
                !r.mostlyDefinitions[t] && (records == 0 || 2 * r.ofItsShape[l][t] > records);
            r.mostListed[l][t] = asked > 0 && 2 * r.listedRows[l][t] > asked;
            // As many of its rows as the rows asked tell.
            if (asked > 0) r.listedRows[l][t] = r.listedRows[l][t] * records / asked;
            r.listedByALostTable[t] = r.listedByALostTable[t] || r.mostListed[l][t];
        }
        for (std::size_t at = 0; at < layouts.size(); ++at)
            r.mostFitWhole[at][t] = records > 0 && 2 * fittingWhole[at] > records;
    }
    return r;
}

// The trees given to the lost tables, as the evidence is asked.
struct TreesGiven {
    TreesGiven(std::size_t lost, std::size_t trees)
        : tableOf(trees, -1), toCheck(lost, true), rootGone(lost, false), moreOf(lost) {}
    std::vector<int> tableOf;           // of each tree: the lost table given it, or -1
    std::vector<bool> toCheck;          // of each lost table: its records alone placed its tree
    std::vector<bool> rootGone;         // of each lost table: its own root page may be gone
    std::vector<std::size_t> unplaced;  // lost tables the order gives no tree
    std::vector<std::vector<std::size_t>> moreOf;  // of each lost table: its further trees
};

// Whether a tree may be a lost table's: where its indexes speak, a tree most
// of whose rows they list, or an empty one where they list none; else where
// the other evidence says so (others), a tree no lost table's indexes list.
bool mayBeItsTree(const IndexesSay& say, const TreeRecords& records, std::size_t l, std::size_t t,
                  bool others) {
    if (say.speak) return records.holdsNone[t] ? !say.listsAny : records.mostListed[l][t];
    return others && !records.listedByALostTable[t];
}

// The order: each run of lost tables the order tells, where every tree it
// places may be its table's, takes them; the others are left unplaced, their
// root gone where the order puts a gone root at their place.
void giveByOrder(const OrderPlaces& order, const TreeRecords& records,
                 const std::vector<IndexesSay>& say, TreesGiven& given) {
    const std::size_t lost = order.placed.size();
    for (std::size_t l = 0; l < lost;) {
        std::size_t end = l + 1;
        while (end < lost && order.run[end] == l) ++end;
        bool orderHolds = true;
        for (std::size_t i = l; i < end && orderHolds; ++i)
            if (order.placed[i] && order.tree[i])
                orderHolds = mayBeItsTree(say[i], records, i, *order.tree[i],
                                          records.mayStandAtItsPlace[i][*order.tree[i]]);
        for (std::size_t i = l; i < end; ++i) {
            if (orderHolds && order.placed[i] && order.tree[i]) {
                given.tableOf[*order.tree[i]] = int(i);
                given.toCheck[i] = false;
                continue;
            }
            given.unplaced.push_back(i);
            given.rootGone[i] = order.placed[i] ? !order.tree[i] : order.rootGone[i];
        }
        l = end;
    }
}

// Where the order tells nothing: a tree the table's indexes list, else a
// tree whose records fit, never an empty one; the one whose rows are most
// listed, else most of its shape, first.
void giveByRecords(const TreeRecords& records, const std::vector<IndexesSay>& say,
                   TreesGiven& given) {
    const std::size_t count = given.tableOf.size();
    std::vector<std::vector<std::size_t>> candidates(given.unplaced.size());
    for (std::size_t i = 0; i < given.unplaced.size(); ++i) {
        const std::size_t l = given.unplaced[i];
        for (std::size_t t = 0; t < count; ++t)
            if (given.tableOf[t] < 0 && !records.holdsNone[t] &&
                mayBeItsTree(say[l], records, l, t, records.mostFitIt[l][t]))
                candidates[i].push_back(t);
        std::stable_sort(
            candidates[i].begin(), candidates[i].end(), [&](std::size_t a, std::size_t b) {
                const auto& listed = records.listedRows[l];
                return listed[a] != listed[b] ? listed[a] > listed[b]
                                              : records.ofItsShape[l][a] > records.ofItsShape[l][b];
            });
    }
    std::vector<int> taken;
    mostGiven(candidates, count, taken);
    for (std::size_t t = 0; t < count; ++t)
        if (taken[t] >= 0) {
            const std::size_t l = given.unplaced[std::size_t(taken[t])];
            given.tableOf[t] = int(l);
            if (say[l].speak) given.toCheck[l] = false;
        }
}

// A table whose root is gone: the trees of its rows, those its indexes list
// or, with none to read, whose records fit it and no other table of the
// program's, the most that hold ids apart; the one with the most rows is the
// tree it takes, the others more of its rows. The trees below a root hold
// ids that follow one another; a table of the user's made of some of its
// rows holds ids they hold too.
void giveBelowGoneRoots(const TreeRecords& records, const std::vector<IndexesSay>& say,
                        const std::vector<std::size_t>& lost, TreesGiven& given) {
    const std::size_t count = given.tableOf.size();
    for (const std::size_t l : given.unplaced) {
        if (!given.rootGone[l]) continue;
        std::vector<std::size_t> itsTrees;
        for (std::size_t t = 0; t < count; ++t) {
            if (given.tableOf[t] >= 0 && given.tableOf[t] != int(l)) continue;
            if (say[l].speak) {
                if (records.mostListed[l][t]) itsTrees.push_back(t);
                continue;
            }
            if (!records.mostFitIt[l][t] || records.listedByALostTable[t]) continue;
            bool another = false;
            for (std::size_t at = 0; at < records.mostFitWhole.size() && !another; ++at)
                another = at != lost[l] && records.mostFitWhole[at][t];
            for (std::size_t k = 0; k < lost.size() && !another; ++k)
                another = k != l && records.mostFitIt[k][t];
            if (!another) itsTrees.push_back(t);
        }
        // None of its own: the tree it was given, if any, as where the order
        // tells nothing.
        if (itsTrees.empty()) continue;
        const auto rows = [&](std::size_t t) {
            return say[l].speak ? records.listedRows[l][t] : records.ofItsShape[l][t];
        };
        // Where its indexes speak, the trees holding the most rows they list
        // (a tree of rows deleted holds old copies of some of them too).
        const std::vector<std::size_t> chosen = mostApart(
            std::move(itsTrees), records.idRange,
            [&](std::size_t t) { return std::uint64_t(rows(t)); }, say[l].speak);
        const std::size_t first =
            *std::max_element(chosen.begin(), chosen.end(),
                              [&](std::size_t a, std::size_t b) { return rows(a) < rows(b); });
        for (std::size_t t = 0; t < count; ++t)
            if (given.tableOf[t] == int(l)) given.tableOf[t] = -1;
        given.tableOf[first] = int(l);
        if (say[l].speak) given.toCheck[l] = false;
        for (const std::size_t t : chosen)
            if (t != first) {
                given.tableOf[t] = int(l);
                given.moreOf[l].push_back(t);
            }
    }
}

LostTrees treesOfLostTables(BtreeReader& reader, Database& reference,
                            const std::vector<SchemaObject>& wanted,
                            const QHash<QString, const SchemaObject*>& foundByName,
                            const QHash<QString, std::uint32_t>& knownIndexes,
                            const std::vector<std::uint32_t>& schemaRoots) {
    std::vector<const SchemaObject*> tables;  // the program's, in the order it makes them
    std::vector<TableLayout> layouts;
    std::vector<std::size_t> lost;     // of tables, those whose schema row was lost
    std::vector<std::uint32_t> roots;  // of each table, its root where the schema names one
    QSet<QString> program;
    QByteArray texts;  // the program's definitions, each after a zero byte
    for (const SchemaObject& o : wanted) {
        texts += '\0' + o.sql.toUtf8();
        if (o.type != QLatin1String("table")) continue;
        program.insert(o.name.toLower());
        const SchemaObject* f = foundByName.value(o.name.toLower());
        const bool isLost = !f || f->type != QLatin1String("table");
        if (isLost) lost.push_back(tables.size());
        roots.push_back(isLost ? 0 : f->root);
        tables.push_back(&o);
        layouts.push_back(layoutOf(reference, o.name));
    }
    // By rising root.
    std::vector<BtreeReader::UnreachedTree> trees = reader.unreachedTrees();
    const std::size_t count = trees.size();
    QHash<std::uint32_t, std::size_t> treeAt;
    for (std::size_t t = 0; t < count; ++t) treeAt.insert(trees[t].root, t);
    // The lowest root of a table of the user's the schema still names: the
    // trees past it were made after it, none the program made at once.
    std::uint32_t usersLowest = std::numeric_limits<std::uint32_t>::max();
    for (auto f = foundByName.cbegin(); f != foundByName.cend(); ++f)
        if (f.value()->type == QLatin1String("table") && f.value()->root != 0 &&
            !program.contains(f.key()))
            usersLowest = std::min(usersLowest, f.value()->root);
    const std::vector<MadeObject> made = madeInOrder(reference, tables);
    const OrderPlaces order = placesInOrder(reader, tables, lost, roots, made, knownIndexes, treeAt,
                                            usersLowest, schemaRoots, texts);
    std::vector<IndexesSay> say;
    LostTrees result;
    std::vector<std::uint32_t> indexRead;  // of each lost table: the root of the index asked
    const std::vector<std::unique_ptr<TableEvidence>> indexes =
        lostTablesIndexes(reader, reference, tables, layouts, lost, made, knownIndexes,
                          order.indexRoots, say, result.indexRoots, indexRead);
    const TreeRecords records = readTreeRecords(reader, trees, layouts, lost, indexes);
    // What they list is read once: the copy of the tables' rows asks it again.
    for (std::size_t l = 0; l < lost.size(); ++l)
        if (indexes[l]) result.indexesRead.emplace(indexRead[l], indexes[l]->takeIndexes().front());

    // The evidence asked in the order of its weight: the tables' indexes
    // speak wherever the order or the records are asked.
    TreesGiven given(lost.size(), count);
    giveByOrder(order, records, say, given);
    giveByRecords(records, say, given);
    giveBelowGoneRoots(records, say, lost, given);

    std::vector<std::size_t> retakenAt(lost.size(), 0);
    std::vector<bool> further(count, false);
    for (std::size_t l = 0; l < lost.size(); ++l)
        for (const std::size_t t : given.moreOf[l]) further[t] = true;
    for (std::size_t t = 0; t < count; ++t) {
        if (further[t]) continue;
        if (given.tableOf[t] < 0) {
            // A tree that holds no row leaves nothing to seek.
            if (!records.holdsNone[t]) result.untaken.push_back(std::move(trees[t]));
            continue;
        }
        const std::size_t l = std::size_t(given.tableOf[t]);
        retakenAt[l] = result.retaken.size();
        result.retaken.push_back(*tables[lost[l]]);
        result.retaken.back().root = trees[t].root;
        result.toCheck.push_back(given.toCheck[l]);
        result.rootGone.push_back(given.rootGone[l]);
        result.byIndexes.push_back(say[l].speak);
        result.widest.push_back(records.mostValues[l][t]);
    }
    for (std::size_t l = 0; l < lost.size(); ++l)
        for (const std::size_t t : given.moreOf[l]) {
            result.more.emplace_back(retakenAt[l], std::move(trees[t]));
            result.widest[retakenAt[l]] =
                std::max(result.widest[retakenAt[l]], records.mostValues[l][t]);
        }
    return result;
}

// The text of one of the program's tables with a column of no type for each
// value its records hold past the program's columns, named by its place
// ("4"), where a user's columns stand: the file's own text of them was lost.
QString withValuesPast(const ProgramTable& table, std::size_t widest) {
    if (!table.text || widest <= std::size_t(table.columns.size())) return table.sql;
    const TableText& text = *table.text;
    QStringList parts = text.parts;
    QStringList added;
    for (std::size_t v = std::size_t(table.columns.size()); v < widest; ++v)
        added << QStringLiteral(" \"%1\"").arg(v + 1);
    // Before the table's constraints, as columns are added.
    for (qsizetype k = 0; k < added.size(); ++k) parts.insert(table.columns.size() + k, added[k]);
    return text.head + parts.join(QLatin1Char(',')) + text.tail;
}

// Keeps a row of a page no tree of its table reaches for the table, but one
// whose id an index that lists every row of the table omits (no index lists
// it): a row deleted, whose page kept its bytes.
void keepUnlessDeleted(std::vector<BtreeReader::Stray>& rows, const BtreeReader::Stray& row) {
    if (row.fit != RowFit::Unlisted) rows.push_back(row);
}

// Whether one of a table's sound indexes lists every row of it.
bool listsEveryRow(const TableEvidence& evidence) {
    return std::any_of(evidence.indexes().begin(), evidence.indexes().end(),
                       [](const IndexCheck& i) { return i.contents.whole && !i.partial; });
}

// Of each table one of whose indexes lists every row: the ids its indexes
// list that lie in the stretches skipped names it lost, rising.
std::map<std::size_t, std::vector<std::int64_t>> listedInLostStretches(
    const std::vector<TableToCopy>& tables, const FileEvidence& evidence,
    const std::vector<SkippedRows>& skipped) {
    std::map<std::size_t, std::vector<std::int64_t>> listed;
    for (std::size_t at = 0; at < tables.size(); ++at) {
        if (!tables[at].found || !listsEveryRow(evidence.of(at))) continue;
        std::vector<const SkippedRows*> stretches;
        for (const SkippedRows& s : skipped)
            if (s.kind == SkippedRows::Kind::Rows && s.table == tables[at].name)
                stretches.push_back(&s);
        if (stretches.empty()) continue;
        std::sort(stretches.begin(), stretches.end(),
                  [](const SkippedRows* a, const SkippedRows* b) { return a->first < b->first; });
        // Each index's ids rise: joined to the others' as they come.
        std::vector<std::int64_t>& ids = listed[at];
        std::vector<std::int64_t> ofIndex, joined;
        for (const IndexCheck& index : evidence.of(at).indexes()) {
            if (!index.contents.whole || index.partial) continue;
            const std::vector<IndexEntry>& entries = index.contents.entries;
            ofIndex.clear();
            for (const SkippedRows* s : stretches)
                for (auto e =
                         std::lower_bound(entries.begin(), entries.end(),
                                          IndexEntry::of(std::max<std::int64_t>(s->first, 0), 0));
                     e != entries.end() && (!s->last || e->rowid() <= *s->last); ++e)
                    if (ofIndex.empty() || ofIndex.back() < e->rowid())
                        ofIndex.push_back(e->rowid());
            joined.clear();
            std::set_union(ids.begin(), ids.end(), ofIndex.begin(), ofIndex.end(),
                           std::back_inserter(joined));
            ids.swap(joined);
        }
    }
    return listed;
}

// Names of a table's rows lost only those its indexes list (ids, rising): the
// rows a table lost are the ids its indexes list that no tree kept. A row
// id they do not list held no row, or a row deleted.
void nameListedOnly(const QString& table, const std::vector<std::int64_t>& ids,
                    std::vector<SkippedRows>& skipped) {
    std::vector<std::int64_t> lost;
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < skipped.size();) {
        const SkippedRows& s = skipped[i];
        if (s.kind != SkippedRows::Kind::Rows || s.table != table) {
            ++i;
            continue;
        }
        for (auto id = std::lower_bound(ids.begin(), ids.end(), s.first);
             id != ids.end() && (!s.last || *id <= *s.last); ++id)
            lost.push_back(*id);
        if (!first) first = i;
        skipped.erase(skipped.begin() + std::ptrdiff_t(i));
    }
    if (!first) return;
    std::sort(lost.begin(), lost.end());
    lost.erase(std::unique(lost.begin(), lost.end()), lost.end());
    std::vector<SkippedRows> named;
    nameStretches(table, lost, SkippedRows::Kind::Rows, named);
    skipped.insert(skipped.begin() + std::ptrdiff_t(*first), named.begin(), named.end());
}

// Builds the new file from the program's schema and whatever the damaged one
// still holds; gives what could not be brought over.
std::vector<SkippedRows> rebuild(const EngineFile& source, Database& damaged, const fs::path& file,
                                 const fs::path& target, bool& indexesDamaged) {
    const QString templateSql = templateOf(file);
    BtreeReader reader(
        [&](std::uint64_t at, void* buffer, std::size_t n) { return source.read(at, buffer, n); },
        source.size(), !templateSql.isEmpty());
    const fs::path memory(":memory:");
    Database reference(memory, Database::Open::Create, Sharing::Scratch);
    if (!templateSql.isEmpty()) reference.execScript(templateSql);
    const std::vector<SchemaObject> wanted = schemaObjects(reference);
    QSet<QString> wantedNames;
    for (const SchemaObject& o : wanted) wantedNames.insert(o.name.toLower());
    const DamagedSchema schema = damagedSchema(reader, wanted);
    const std::vector<SchemaObject>& found = schema.objects;
    QHash<QString, const SchemaObject*> foundByName;
    for (const SchemaObject& o : found)
        if (!foundByName.contains(o.name.toLower())) foundByName.insert(o.name.toLower(), &o);
    std::vector<std::uint32_t> roots{1};
    roots.insert(roots.end(), schema.cutOff.begin(), schema.cutOff.end());
    for (const auto* objects : {&schema.objects, &schema.keyIndexes})
        for (const SchemaObject& o : *objects)
            if (o.root != 0) roots.push_back(o.root);
    reader.survey(roots);
    // A table whose schema row was lost keeps its tree where the order the
    // file's tables were made in places it, or where nothing tells and its
    // records fit the program's definition, its rows named to check; a tree
    // of the user's whose definition a lost page of the schema held is
    // named, with where it lies in the safety copy.
    const bool tableLost = std::any_of(wanted.begin(), wanted.end(), [&](const SchemaObject& o) {
        const SchemaObject* f = foundByName.value(o.name.toLower());
        return o.type == QLatin1String("table") && (!f || f->type != QLatin1String("table"));
    });
    // Where each index of the damaged file starts, by name.
    QHash<QString, std::uint32_t> indexRoots;
    for (const auto* objects : {&schema.objects, &schema.keyIndexes})
        for (const SchemaObject& o : *objects)
            if (o.type == QLatin1String("index") && o.root != 0 &&
                !indexRoots.contains(o.name.toLower()))
                indexRoots.insert(o.name.toLower(), o.root);
    LostTrees lostTrees;
    if (tableLost || schema.pagesLost) {
        std::vector<std::uint32_t> schemaRoots{1};
        schemaRoots.insert(schemaRoots.end(), schema.cutOff.begin(), schema.cutOff.end());
        lostTrees =
            treesOfLostTables(reader, reference, wanted, foundByName, indexRoots, schemaRoots);
        const std::vector<ProgramTable>& programs = programTables(schemaNameOf(file));
        for (std::size_t r = 0; r < lostTrees.retaken.size(); ++r) {
            SchemaObject& o = lostTrees.retaken[r];
            const auto p = std::find_if(programs.begin(), programs.end(),
                                        [&](const ProgramTable& t) { return t.name == o.name; });
            if (p != programs.end()) o.sql = withValuesPast(*p, lostTrees.widest[r]);
        }
        for (const SchemaObject& o : lostTrees.retaken) {
            foundByName.insert(o.name.toLower(), &o);
            roots.push_back(o.root);
        }
        // The lost indexes the order placed are read as the schema's own.
        for (auto r = lostTrees.indexRoots.cbegin(); r != lostTrees.indexRoots.cend(); ++r)
            if (!indexRoots.contains(r.key().toLower())) {
                indexRoots.insert(r.key().toLower(), r.value());
                roots.push_back(r.value());
            }
        if (!lostTrees.retaken.empty() || !lostTrees.indexRoots.isEmpty()) reader.survey(roots);
        if (!schema.pagesLost) lostTrees.untaken.clear();
    }

    Database out(target, Database::Open::Create, Sharing::Scratch);
    // The new file is on disk whole before it takes the old one's place.
    out.execScript(
        QStringLiteral("PRAGMA synchronous=FULL; PRAGMA page_size=%1").arg(reader.pageSize()));
    Transaction tx(out);
    // The rows go in on the writer's thread, whose memory the reading's
    // cannot reuse: half the usual page cache serves rows written in id order
    // until the indexes are built.
    out.execScript(QStringLiteral("PRAGMA cache_size=-8192"));
    std::vector<SkippedRows> skipped;
    bool whole = true;  // every object of the program's schema is in the new file

    std::vector<TableToCopy> tables;
    Database scratch(memory, Database::Open::Create, Sharing::Scratch);
    const std::vector<ProgramTable>& programs = programTables(schemaNameOf(file));
    // Tables: as the program's schema defines them, whatever the damaged file
    // says (seeded as it seeds them, and named as lost when the damaged file
    // no longer had them). The damaged file's rows are read by its own
    // definition of the table beside the program's, its text damaged data
    // too: a column either side lacks is named.
    for (const SchemaObject& o : wanted) {
        if (o.type != QLatin1String("table")) continue;
        const SchemaObject* f = foundByName.value(o.name.toLower());
        if (f && f->type != QLatin1String("table")) f = nullptr;
        out.execScript(o.sql);
        TableToCopy table{o.name, f, true, {}, {}};
        // A table that took back its tree: its definition is made anew, and
        // rows placed by their records alone are to check.
        for (std::size_t r = 0; f && r < lostTrees.retaken.size(); ++r) {
            if (&lostTrees.retaken[r] != f) continue;
            skipped.push_back({o.name, 0, std::nullopt, SkippedRows::Kind::Definition, o.name});
            if (lostTrees.toCheck[r])
                skipped.push_back({o.name, f->root, f->root, SkippedRows::Kind::TreeToCheck});
            // The further trees of a table whose root is gone are named, but
            // where its indexes placed them: then each row of them they do
            // not list is.
            for (const auto& [of, tree] : lostTrees.more)
                if (of == r && !lostTrees.byIndexes[r])
                    skipped.push_back(
                        {o.name, tree.root, tree.root, SkippedRows::Kind::TreeToCheck});
            // The rows its lost root held, where it was a leaf, cannot be
            // told but by its indexes, which name each row they list that no
            // tree kept.
            if (lostTrees.rootGone[r] && !lostTrees.byIndexes[r])
                skipped.push_back({o.name, 0, std::nullopt, SkippedRows::Kind::Unknown});
        }
        if (!f) {
            copySeedRows(reference, out, o.name);
            skipped.push_back({o.name, 0, std::nullopt, SkippedRows::Kind::LostTable});
            tables.push_back(std::move(table));
            continue;
        }
        const std::optional<ColumnList> stored = columnsDefinedBy(scratch, f->sql, o.name);
        const auto written = std::find_if(programs.begin(), programs.end(),
                                          [&](const ProgramTable& p) { return p.name == o.name; });
        // A text is asked of the records too: one naming fewer columns than
        // they hold has lost some.
        const auto mostStored = [&] {
            return f->root != 0 ? reader.mostValuesOfFirstLeaf(f->root) : std::nullopt;
        };
        if (written != programs.end() && !readsAsWritten(f->sql, *written, mostStored)) {
            // A text that no longer reads as the program wrote it: the
            // program's definition is made anew, and no name or place of the
            // text says where a value goes.
            QStringList unsettled;
            table.layout =
                layoutOfDamaged(reference, o.name, stored, f->sql, *written,
                                columnsIndexed(reference, o.name, indexRoots), unsettled);
            skipped.push_back({o.name, 0, std::nullopt, SkippedRows::Kind::Definition, o.name});
            for (const QString& c : unsettled)
                skipped.push_back({o.name, 0, std::nullopt, SkippedRows::Kind::ColumnToCheck, c});
            // A value that changes column is named with the name it was
            // stored under; a column of the user's stays in the safety copy.
            for (const auto& [column, storedAs] : table.layout.renamed)
                skipped.push_back(
                    {o.name, 0, std::nullopt, SkippedRows::Kind::ColumnFrom, column, storedAs});
            for (const QString& c : table.layout.restored)
                skipped.push_back({o.name, 0, std::nullopt, SkippedRows::Kind::Column, c});
            for (const QString& c : table.layout.dropped)
                skipped.push_back({o.name, 0, std::nullopt, SkippedRows::Kind::DroppedColumn, c});
            tables.push_back(std::move(table));
            continue;
        }
        table.layout = layoutOf(reference, o.name, stored, stored.has_value());
        for (const QString& c : table.layout.restored)
            skipped.push_back({o.name, 0, std::nullopt, SkippedRows::Kind::Column, c});
        for (const QString& c : table.layout.dropped)
            skipped.push_back({o.name, 0, std::nullopt, SkippedRows::Kind::DroppedColumn, c});
        tables.push_back(std::move(table));
    }
    // A table the program does not know keeps the damaged file's text.
    QSet<QString> ownTables;
    for (const TableToCopy& t : tables) ownTables.insert(t.name.toLower());
    for (const SchemaObject& o : found) {
        if (o.type != QLatin1String("table") || wantedNames.contains(o.name.toLower())) continue;
        try {
            makeFromDamagedText(out, o.sql);
            tables.push_back({o.name, &o, false, {}, {}});
        } catch (const DbError&) {
            skipped.push_back({o.name, 0, std::nullopt, SkippedRows::Kind::Unknown});
        }
    }
    // Unique indexes before the rows, so that a row the keys refuse is named;
    // the others are built after them, from the rows sorted once. Indexes,
    // views and triggers of the damaged file that the program's schema lacks
    // are made only for tables the program does not know, as the engine
    // tells which table each is made for.
    auto make = [&](bool keys) {
        static const QRegularExpression unique(QStringLiteral("^\\s*CREATE\\s+UNIQUE\\s"),
                                               QRegularExpression::CaseInsensitiveOption);
        auto now = [&](const SchemaObject& o) {
            return o.type != QLatin1String("table") &&
                   (o.type == QLatin1String("index") && unique.match(o.sql).hasMatch()) == keys;
        };
        for (const SchemaObject& o : wanted) {
            if (!now(o)) continue;
            try {
                out.execScript(o.sql);
            } catch (const DbError&) {
                whole = false;
            }
        }
        for (const SchemaObject& o : found) {
            if (!now(o) || wantedNames.contains(o.name.toLower())) continue;
            try {
                makeFromDamagedText(out, o.sql);
            } catch (const DbError&) {
                // A text refused (more than one statement, not a definition)
                // or naming what the new file lacks: not carried over, named.
                skipped.push_back(
                    {o.table, 0, std::nullopt, SkippedRows::Kind::DefinitionRefused, o.name});
                continue;
            }
            // The table the engine made it for, whatever the damaged file's
            // row of it named.
            const QString made =
                out.scalar(QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE name = ?1"),
                           {o.name})
                    .toString();
            if (made.isEmpty() || !ownTables.contains(made.toLower())) continue;
            out.execScript(QStringLiteral("DROP %1 IF EXISTS main.%2")
                               .arg(o.type == QLatin1String("view")      ? QStringLiteral("VIEW")
                                    : o.type == QLatin1String("trigger") ? QStringLiteral("TRIGGER")
                                                                         : QStringLiteral("INDEX"),
                                    quotedName(o.name)));
            skipped.push_back(
                {made, 0, std::nullopt, SkippedRows::Kind::DefinitionRemoved, o.name});
        }
    };
    make(true);

    // Each table's layout and indexes: the program's definitions, else the
    // damaged file's text of the table and its indexes.
    for (TableToCopy& t : tables) {
        if (!t.found) continue;
        Database& defs = t.ofProgram ? reference : scratch;
        if (!t.ofProgram) {
            try {
                scratch.execScript(
                    QStringLiteral("DROP TABLE IF EXISTS main.%1").arg(quotedName(t.name)));
                makeFromDamagedText(scratch, t.found->sql);
            } catch (const DbError&) {
            }
            for (const auto* objects : {&schema.objects, &schema.keyIndexes})
                for (const SchemaObject& o : *objects) {
                    if (o.type != QLatin1String("index") || o.sql.isEmpty() ||
                        o.table.compare(t.name, Qt::CaseInsensitive) != 0)
                        continue;
                    try {
                        makeFromDamagedText(scratch, o.sql);
                    } catch (const DbError&) {
                    }
                }
            t.layout = layoutOf(scratch, t.name);
        }
        // Its indexes, those the engine made for its keys too.
        QStringList indexNames;
        Statement list =
            defs.prepare(QStringLiteral("SELECT name FROM pragma_index_list(?1)"), false);
        list.bindText(1, t.name);
        while (list.step()) indexNames << list.columnText(0);
        for (const QString& name : indexNames) {
            const std::uint32_t root = indexRoots.value(name.toLower());
            if (root == 0) continue;
            if (std::optional<IndexDefinition> d = indexDefinition(defs, t.name, name, root))
                t.indexes.push_back(std::move(*d));
        }
    }
    // Of a page two trees reach: whether a record fits whole the table of
    // one of them (the one read, by its own root).
    std::map<std::uint32_t, const TableLayout*> layoutByRoot;
    for (const TableToCopy& t : tables)
        if (t.found && t.found->root != 0) layoutByRoot.emplace(t.found->root, &t.layout);
    const TableLayout* reading = nullptr;
    std::uint32_t readingRoot = 0;
    reader.setTreeFit([&](std::uint32_t root, const std::vector<StoredValue>& values) {
        if (root == readingRoot) return fitsWhole(*reading, values, reader.textEncoding());
        const auto l = layoutByRoot.find(root);
        return l != layoutByRoot.end() && fitsWhole(*l->second, values, reader.textEncoding());
    });
    std::optional<FileEvidence> evidence(std::in_place, reader, tables, indexesDamaged,
                                         std::move(lostTrees.indexesRead));
    // The rows of each table found among another's pages, by that table, and
    // what the table's evidence said of each row it kept that is named to
    // check.
    std::map<std::size_t, std::vector<BtreeReader::Stray>> strays;
    std::vector<std::map<std::int64_t, RowFit>> checked(tables.size());
    for (std::size_t at = 0; at < tables.size(); ++at) {
        const TableToCopy& t = tables[at];
        // The engine's check of one table does not see a page another tree
        // reaches too: such a table is read page by page.
        if (!t.found || (!t.ofProgram && !reader.reachesSharedPage(t.found->root) &&
                         copiedByTheEngine(damaged, out, t.name)))
            continue;
        if (!t.ofProgram && withoutRowids(out, t.name)) {
            copyByItsEntries(reader, out, t.name, t.found->root, skipped);
            continue;
        }
        reading = &t.layout;
        readingRoot = t.found->root;
        TableCopy copy(out, t.name, t.layout, reader.textEncoding(), evidence->of(at));
        std::vector<BtreeReader::Stray> ofOthers;
        copy.copy(
            reader, t.found->root,
            [&](std::int64_t id, const std::vector<StoredValue>& values, bool foreign) {
                return evidence->owner(reader, at, id, values, foreign, reader.textEncoding());
            },
            ofOthers, skipped, checked[at]);
        for (const BtreeReader::Stray& s : ofOthers) strays[std::size_t(s.owner)].push_back(s);
    }
    // A leaf no tree reaches any more is the table's whose lost row ids, or
    // the ids of rows it kept but doubts, take in each of its own, and whose
    // definition most of its records fit whole, where one table alone is:
    // its rows are kept where their ids are free or where the row kept is
    // one the table doubts and the evidence prefers the leaf's, each its
    // table's evidence does not confirm named to check.
    std::map<std::size_t, std::vector<BtreeReader::Stray>> orphans;
    std::vector<StoredValue> values;
    std::vector<std::size_t> candidates, fits, listed;
    // Of each table: the stretches of row ids it named lost or to check.
    std::vector<std::vector<const SkippedRows*>> named(tables.size());
    for (const SkippedRows& s : skipped)
        if (s.kind == SkippedRows::Kind::Rows || s.kind == SkippedRows::Kind::Check)
            for (std::size_t at = 0; at < tables.size(); ++at)
                if (tables[at].found && s.table == tables[at].name) named[at].push_back(&s);
    // The further trees of a table whose root is gone: their rows are its
    // own, each its evidence does not confirm named to check.
    std::set<std::uint32_t> furtherLeaves;
    for (const auto& [of, tree] : lostTrees.more) {
        const SchemaObject* retaken = &lostTrees.retaken[of];
        const auto owner = std::find_if(tables.begin(), tables.end(),
                                        [&](const TableToCopy& t) { return t.found == retaken; });
        if (owner == tables.end()) continue;
        const std::size_t at = std::size_t(owner - tables.begin());
        for (const auto& [page, cells] : tree.leaves) {
            furtherLeaves.insert(page);
            for (const BtreeReader::Cell& c : cells)
                if (reader.rowAt(page, c.cell, values))
                    keepUnlessDeleted(orphans[at], {c.rowid, int(at), page, c.cell,
                                                    evidence->of(at).fit(c.rowid, values)});
        }
    }
    for (const auto& [page, cells] : reader.unreachedLeaves()) {
        if (furtherLeaves.count(page)) continue;
        candidates.clear();
        for (std::size_t at = 0; at < tables.size(); ++at) {
            const auto namedThere = [&](std::int64_t id) {
                return std::any_of(named[at].begin(), named[at].end(), [&](const SkippedRows* s) {
                    return s->first <= id && (!s->last || id <= *s->last);
                });
            };
            if (!named[at].empty() &&
                std::all_of(cells.begin(), cells.end(),
                            [&](const BtreeReader::Cell& c) { return namedThere(c.rowid); }))
                candidates.push_back(at);
        }
        if (candidates.empty()) continue;
        // Each record read once, asked of every table that may take the leaf.
        // A leaf none of whose rows a table's indexes list, where one lists
        // every row, is not that table's: a table of the user's, or rows
        // deleted from it.
        fits.assign(candidates.size(), 0);
        listed.assign(candidates.size(), 0);
        for (const BtreeReader::Cell& c : cells) {
            if (!reader.rowAt(page, c.cell, values)) continue;
            for (std::size_t k = 0; k < candidates.size(); ++k) {
                if (fitsWhole(tables[candidates[k]].layout, values, reader.textEncoding()))
                    ++fits[k];
                if (listed[k] == 0 && listsEveryRow(evidence->of(candidates[k])) &&
                    confirmedByItsTable(evidence->of(candidates[k]).fit(c.rowid, values)))
                    ++listed[k];
            }
        }
        for (std::size_t k = 0; k < candidates.size(); ++k)
            if (listed[k] == 0 && listsEveryRow(evidence->of(candidates[k]))) fits[k] = 0;
        // A table whose storage the program models, where several fit: a
        // record fits another only by the number of its values.
        constexpr std::size_t kNone = std::size_t(-1);
        std::size_t owner = kNone;
        for (const bool modelledOnly : {false, true}) {
            owner = kNone;
            bool several = false;
            for (std::size_t k = 0; k < candidates.size(); ++k) {
                if (2 * fits[k] <= cells.size() ||
                    (modelledOnly && !tables[candidates[k]].layout.modelled))
                    continue;
                several = several || owner != kNone;
                owner = candidates[k];
            }
            if (several) owner = kNone;
            if (owner != kNone || !several) break;
        }
        if (owner == kNone) continue;
        for (const BtreeReader::Cell& c : cells)
            if (reader.rowAt(page, c.cell, values))
                keepUnlessDeleted(orphans[owner], {c.rowid, int(owner), page, c.cell,
                                                   evidence->of(owner).fit(c.rowid, values)});
    }
    const std::map<std::size_t, std::vector<std::int64_t>> listedLost =
        listedInLostStretches(tables, *evidence, skipped);
    evidence.reset();
    // A tree no table took is a table whose definition went with a page of
    // the schema, whether or not its rows went elsewhere: its rows stay in
    // the safety copy. Definitions of the user's empty tables, indexes, views
    // and triggers may have gone with the page too: such a run never reads as
    // nothing lost.
    for (const BtreeReader::UnreachedTree& tree : lostTrees.untaken)
        skipped.push_back({QString(), tree.root, tree.root, SkippedRows::Kind::DefinitionLost});
    if (schema.pagesLost && lostTrees.untaken.empty())
        skipped.push_back({QString(), 0, std::nullopt, SkippedRows::Kind::Unknown});
    for (auto& [at, rows] : strays)
        takeBackStrays(out, tables[at].name, tables[at].layout, reader.textEncoding(), reader,
                       std::move(rows), checked[at], skipped);
    for (auto& [at, rows] : orphans)
        takeBackStrays(out, tables[at].name, tables[at].layout, reader.textEncoding(), reader,
                       std::move(rows), checked[at], skipped, true);
    for (const auto& [at, ids] : listedLost) nameListedOnly(tables[at].name, ids, skipped);
    // Views, triggers and the other indexes after the rows: a trigger changes
    // no copied row.
    // The indexes are built from the rows sorted in pieces as large as the
    // page cache: the usual one again, now that every table's evidence is
    // given back.
    out.execScript(QStringLiteral("PRAGMA cache_size=-16384"));
    make(false);
    // Every index, view and trigger the damaged file did not define as the
    // program does is named as restored.
    for (const SchemaObject& o : wanted) {
        if (o.type == QLatin1String("table")) continue;
        const SchemaObject* f = foundByName.value(o.name.toLower());
        if (!f || f->type != o.type || f->sql != o.sql)
            skipped.push_back({o.table, 0, std::nullopt, SkippedRows::Kind::Definition, o.name});
    }
    out.execScript(QStringLiteral("PRAGMA user_version=%1").arg(whole ? reader.userVersion() : 0));
    tx.commit();
    // The engine built every page of the new file itself just now: the check
    // of its pages and their order is enough.
    if (out.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok"))
        throwDamaged(target);
    return skipped;
}

// What the engine finds in a file as the program opens it: its header and
// schema read as written (the connection that repairs a file takes a schema
// that names what the file lacks, and a page count past its end), every page
// checked, and every table of the program's schema for the file there with
// every column the program reads.
QStringList findingsAsOpened(const fs::path& file) {
    QStringList findings;
    try {
        Database opened(file, Database::Open::ExistingOnly, Sharing::Scratch);
        // The check of the pages finds a subset of what the whole check finds,
        // in a fraction of its time: only a file whose pages are sound needs
        // its indexes compared with its tables. A file with any damaged page
        // is built anew whatever else is found, and no finding of the pages
        // is about an index: the first one tells all the repair asks.
        findings = opened.integrityCheck(Database::Check::Pages, 1);
        if (findings == QStringList{QStringLiteral("ok")}) findings = opened.integrityCheck();
        const QString templateSql = templateOf(file);
        if (templateSql.isEmpty()) return findings;
        Database reference(fs::path(":memory:"), Database::Open::Create, Sharing::Scratch);
        reference.execScript(templateSql);
        // Every index, view and trigger as the program defines it, and none
        // of the file's own on the program's tables.
        const std::vector<SchemaObject> wanted = schemaObjects(reference);
        QSet<QString> tables, names;
        for (const SchemaObject& o : wanted) {
            names.insert(o.name.toLower());
            if (o.type == QLatin1String("table")) tables.insert(o.name.toLower());
        }
        std::map<QString, SchemaObject> present;
        for (SchemaObject& o : schemaObjects(opened)) present[o.name.toLower()] = std::move(o);
        for (const SchemaObject& o : wanted) {
            if (o.type == QLatin1String("table")) continue;
            const auto p = present.find(o.name.toLower());
            if (p == present.end() || p->second.type != o.type || p->second.sql != o.sql)
                findings << QStringLiteral("Definizione %1 diversa").arg(o.name);
        }
        for (const auto& [name, o] : present)
            if (!names.contains(name) && o.type != QLatin1String("table") &&
                tables.contains(o.table.toLower()))
                findings << QStringLiteral("Definizione %1 in piu'").arg(o.name);
        for (const SchemaObject& o : wanted) {
            if (o.type != QLatin1String("table")) continue;
            if (!opened.tableExists(o.name)) {
                findings << QStringLiteral("Tabella %1 mancante").arg(o.name);
                continue;
            }
            const QStringList present = opened.columnNames(o.name);
            for (const QString& column : reference.columnNames(o.name))
                if (!present.contains(column, Qt::CaseInsensitive))
                    findings << QStringLiteral("Colonna %1.%2 mancante").arg(o.name, column);
        }
        for (const QString& table : damagedDefinitions(opened, schemaNameOf(file)))
            findings << QStringLiteral("Definizione %1 danneggiata").arg(table);
    } catch (const DbError& e) {
        findings << e.description();
    }
    return findings;
}

// Of a file the engine finds sound: the program's tables a record of which
// neither the program's definition of the table nor the file's could have
// stored. The engine's check reads no record against its table's
// definition: a leaf of another table written in the place of one of the
// table's passes it where its row ids stand in order.
QStringList tablesHoldingRecordsTheyCannotStore(const EngineFile& source, Database& opened,
                                                const fs::path& file) {
    QStringList tables;
    const QString templateSql = templateOf(file);
    if (templateSql.isEmpty()) return tables;
    const fs::path memory(":memory:");
    Database reference(memory, Database::Open::Create, Sharing::Scratch);
    reference.execScript(templateSql);
    Database scratch(memory, Database::Open::Create, Sharing::Scratch);
    BtreeReader reader(
        [&](std::uint64_t at, void* buffer, std::size_t n) { return source.read(at, buffer, n); },
        source.size(), true);
    for (const SchemaObject& o : schemaObjects(opened)) {
        if (o.type != QLatin1String("table") || o.root == 0 || !reference.tableExists(o.name))
            continue;
        const TableLayout layout =
            layoutOf(reference, o.name, columnsDefinedBy(scratch, o.sql, o.name));
        bool cannot = false;
        reader.readTable(
            o.root,
            [&](std::int64_t, const std::vector<StoredValue>& values) {
                cannot = cannot || cannotBeStoredIn(layout, values, reader.textEncoding());
                return RowFit::Plausible;
            },
            [](std::int64_t, const std::vector<StoredValue>&, bool) {});
        if (cannot) tables << o.name;
    }
    return tables;
}

std::vector<SkippedRows> repairFile(const fs::path& file, const fs::path& safetyCopy,
                                    const fs::path& copyTemporary, fs::path* copyMade) {
    std::optional<Database> db;
    try {
        db.emplace(file, Database::Open::Damaged, Sharing::Exclusive);
    } catch (const DbError& e) {
        if (e.isLocked() || e.number() == err::InUse) throwInUse(file);
        throw;
    }
    // Judged before the engine's lock: the program's hold keeps every other
    // workstation out already.
    QStringList findings = findingsAsOpened(file);
    // The engine refuses to lock a file whose header it cannot read (a broken
    // page size): no connection of any workstation can then read or write it,
    // and the program's own hold of the file keeps every other one out.
    bool engineLock = true;
    try {
        db->execScript(QStringLiteral("BEGIN EXCLUSIVE"));
    } catch (const DbError& e) {
        if (e.isLocked() || e.number() == err::InUse) throwInUse(file);
        engineLock = false;
    }
    // A repair has the file alone, its write-ahead log included: the opening
    // leaves that mode, writing the log into the file, unless another
    // program still holds the log. An exclusive transaction keeps no reader
    // of a log out, and the file holds none of the log's rows: while the
    // file is still in that mode, the repair refuses and changes nothing.
    if (engineLock && writesAheadOfTheFile(*db)) throwInUse(file);
    // The safety copy keeps the file's bytes, whatever the engine could read
    // of them; the lock keeps every writer out meanwhile.
    const EngineFile source(*db);
    // Every repair keeps a copy of the bytes it found, and no copy replaces
    // another: a copy taken earlier under the same name (a repair a moment
    // ago, the same minute of another day) may be the only copy of other
    // bytes. It is written on a thread of its own while the file is read
    // for the new one; the repair answers, and the file is replaced, only once
    // the copy is in place, and a copy that failed is the answer.
    std::future<fs::path> copying =
        std::async(std::launch::async, [&] { return source.copyTo(safetyCopy, copyTemporary); });
    auto copied = [&] {
        const fs::path copy = copying.get();
        if (copyMade) *copyMade = copy;
    };

    if (findings == QStringList{QStringLiteral("ok")}) {
        try {
            const QStringList tables = tablesHoldingRecordsTheyCannotStore(source, *db, file);
            for (const QString& table : tables)
                findings << QStringLiteral("Righe estranee in %1").arg(table);
        } catch (const DbError& e) {
            findings << e.description();
        }
        if (findings.size() > 1) findings.removeFirst();
    }
    if (findings == QStringList{QStringLiteral("ok")}) {
        copied();
        return {};
    }

    const fs::path fresh = newFileOf(file);
    removeNewFile(fresh);
    std::vector<SkippedRows> skipped;
    bool indexesDamaged = false;
    try {
        skipped = rebuild(source, *db, file, fresh, indexesDamaged);
        copied();
    } catch (...) {
        removeNewFile(fresh);
        if (copying.valid()) copied();
        throw;
    }
    // The engine found damage that lost no row the reading could tell:
    // whatever it was is named, so the run never reads as plain success.
    if (skipped.empty())
        skipped.push_back({QString(), 0, std::nullopt,
                           indexesDamaged || onlyIndexesDisagree(findings)
                               ? SkippedRows::Kind::Indexes
                               : SkippedRows::Kind::Unknown});
    // Replaced only while the lock still stands; every user who could write
    // the old file writes the new one.
    std::error_code ec;
    if (engineLock && !db->inTransaction())
        ec = std::make_error_code(std::errc::device_or_resource_busy);
    else
        fs::permissions(fresh, fs::status(file).permissions(), ec);
    if (!ec) fs::rename(fresh, file, ec);
    if (ec) {
        removeNewFile(fresh);
        throw DbError(err::CannotOpen,
                      QStringLiteral("Impossibile sostituire %1").arg(pathText(file)),
                      QStringLiteral("Cannot replace %1").arg(pathText(file)));
    }
    syncFolder(file.parent_path());
    return skipped;
}

}  // namespace

bool isSound(Database& db) {
    try {
        const QStringList findings = db.integrityCheck();
        return findings.size() == 1 && findings.front() == QLatin1String("ok");
    } catch (const DbError&) {
        return false;
    }
}

void throwDamaged(const fs::path& file) {
    throw DbError(err::CannotOpen,
                  QStringLiteral("Il database %1 e' danneggiato").arg(pathText(file)),
                  QStringLiteral("The database %1 is damaged").arg(pathText(file)));
}

void throwInUse(const fs::path& file) {
    throw DbError(err::InUse,
                  QStringLiteral("Impossibile utilizzare '%1'; file gia' in uso. "
                                 "Chiudere le finestre aperte sulla ditta")
                      .arg(pathText(file)),
                  QStringLiteral("Cannot use '%1': the file is already in use. "
                                 "Close the windows open on the company")
                      .arg(pathText(file)));
}

std::vector<SkippedRows> repair(const fs::path& file, const fs::path& safetyCopy,
                                const fs::path& copyTemporary, fs::path* copyMade) {
    try {
        return repairFile(file, safetyCopy, copyTemporary, copyMade);
    } catch (const std::system_error&) {
        // A thread the system could not start: the file is as it was.
        throw DbError(err::CannotOpen,
                      QStringLiteral("Riparazione di %1 non riuscita: il sistema non ha potuto "
                                     "avviare i lavori")
                          .arg(pathText(file)),
                      QStringLiteral("Repair of %1 failed: the system could not start its work")
                          .arg(pathText(file)));
    } catch (const std::bad_alloc&) {
        // No memory for a thread or for what the repair reads: the file is as
        // it was.
        throw DbError(err::CannotOpen,
                      QStringLiteral("Riparazione di %1 non riuscita: memoria insufficiente")
                          .arg(pathText(file)),
                      QStringLiteral("Repair of %1 failed: out of memory").arg(pathText(file)));
    }
}

void removeRepairLeftovers(const fs::path& file) {
    const fs::path fresh = newFileOf(file);
    std::error_code ec;
    bool any = false;
    for (const char* suffix : {"", "-journal", "-lock"})
        any = any || fs::exists(withSuffix(fresh, suffix), ec);
    if (!any) return;
    try {
        // While this connection holds the file, no repair of it can run: a
        // repair holds its file alone.
        Database held(file, Database::Open::Damaged);
        removeNewFile(fresh);
    } catch (const DbError&) {
    }
}

}  // namespace data
