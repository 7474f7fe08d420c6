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
#include "data/losttrees.h"
#include "data/repairledger.h"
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
    // A further tree of a table's rows: the lowest and highest row ids it
    // holds, and its root.
    struct FurtherTree {
        std::int64_t first = 0, last = 0;
        std::uint32_t root = 0;
    };
    // read: indexes read already, by root, before the trees retaken were
    // surveyed. One that was sound stands as read. One that was not reads
    // the same now unless its tree reaches a page another tree reaches too:
    // the later survey only adds trees, and a reading leaves such pages out.
    // further: of each table, the further trees of its rows (a table whose
    // root is gone), by rising ids.
    FileEvidence(const BtreeReader& reader, const std::vector<TableToCopy>& tables,
                 bool& indexesDamaged, std::map<std::uint32_t, IndexCheck> read,
                 std::vector<std::vector<FurtherTree>> further)
        : tables_(tables), further_(std::move(further)) {
        for (auto r = read.begin(); r != read.end();)
            if ((!r->second.contents.whole || !r->second.contents.ordered) &&
                reader.reachesSharedPage(r->first))
                r = read.erase(r);
            else
                ++r;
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
    // where none of its own trees holds a row of that id they confirm (a
    // row on a tree of a table whose definition and root stand stays that
    // table's whatever another's indexes list, but where the other table
    // holds the id nowhere: a leaf of its written in the wrong place); else, of a row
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
            // A row the other table's own trees (its further trees too, where
            // its root is gone) already hold on another leaf as they list it
            // is what they list: this one is no stray of that table, but a
            // copy of it (a table the user made so, or a leaf written in the
            // place of one of this table's).
            const std::uint32_t holder = heldBy(reader, at, id);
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
    // The leaf of one of the table's trees that holds a row of the id, its
    // record in held_; 0 where none does.
    std::uint32_t heldBy(BtreeReader& reader, std::size_t table, std::int64_t id) {
        std::uint32_t holder = reader.rowOf(tables_[table].found->root, id, record_, held_);
        // The further trees hold ids apart: the one whose ids hold it.
        const std::vector<FurtherTree>& trees = further_[table];
        for (auto t = std::partition_point(trees.begin(), trees.end(),
                                           [&](const FurtherTree& f) { return f.last < id; });
             holder == 0 && t != trees.end() && t->first <= id; ++t)
            holder = reader.rowOf(t->root, id, record_, held_);
        return holder;
    }

    const std::vector<TableToCopy>& tables_;
    std::vector<std::vector<FurtherTree>> further_;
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

// What the steps of a rebuild share: the damaged file as they read it, and
// the new file as they build it.
struct RebuildState {
    const fs::path& file;
    const fs::path& target;
    Database& damaged;  // as the engine reads it
    bool& indexesDamaged;
    const fs::path& memory;
    BtreeReader& reader;  // the damaged file's pages
    Database& reference;  // the program's schema for the file

    std::vector<SchemaObject> wanted;                 // the program's schema
    QSet<QString> wantedNames;                        // lower case
    DamagedSchema schema;                             // what the damaged file's schema still says
    QHash<QString, const SchemaObject*> foundByName;  // lower case
    std::vector<std::uint32_t> roots;                 // of the trees surveyed
    QHash<QString, std::uint32_t> indexRoots;         // where each index starts, by name
    LostTrees lostTrees;

    Database out;  // the new file
    std::optional<Transaction> tx;
    std::vector<SkippedRows> skipped;
    bool whole = true;  // every object of the program's schema is in the new file
    std::vector<TableToCopy> tables;
    Database scratch;         // where the damaged file's texts are read
    QSet<QString> ownTables;  // the program's, lower case
    // The layout of each table, by its root; the one whose tree is read.
    std::map<std::uint32_t, const TableLayout*> layoutByRoot;
    const TableLayout* reading = nullptr;
    std::uint32_t readingRoot = 0;
    std::optional<FileEvidence> evidence;  // while the rows are read
    // The rows of each table found among another's pages, by that table, and
    // what the table's evidence said of each row it kept that is named to
    // check.
    std::map<std::size_t, std::vector<BtreeReader::Stray>> strays;
    std::vector<std::map<std::int64_t, RowFit>> checked;
    // The rows of leaves no tree reaches that a table takes, by that table.
    std::map<std::size_t, std::vector<BtreeReader::Stray>> orphans;
    Ledger ledger;  // of the records on leaves no tree reaches
    // Of each table, whether its indexes are current: none omits a row its
    // tree holds.
    std::vector<bool> indexesCurrent;
};

// Reads the damaged file's schema beside the program's, and surveys the
// trees it names.
void surveyDamagedFile(RebuildState& state) {
    auto& reader = state.reader;
    auto& reference = state.reference;
    auto& wanted = state.wanted;
    auto& wantedNames = state.wantedNames;
    auto& schema = state.schema;
    auto& foundByName = state.foundByName;
    auto& roots = state.roots;
    wanted = schemaObjects(reference);
    for (const SchemaObject& o : wanted) wantedNames.insert(o.name.toLower());
    schema = damagedSchema(reader, wanted);
    const std::vector<SchemaObject>& found = schema.objects;
    for (const SchemaObject& o : found)
        if (!foundByName.contains(o.name.toLower())) foundByName.insert(o.name.toLower(), &o);
    roots = {1};
    roots.insert(roots.end(), schema.cutOff.begin(), schema.cutOff.end());
    for (const auto* objects : {&schema.objects, &schema.keyIndexes})
        for (const SchemaObject& o : *objects)
            if (o.root != 0) roots.push_back(o.root);
    reader.survey(roots);
}

// Gives back the trees of tables whose schema rows were lost, and reads
// where each index of the damaged file starts.
void giveBackLostTrees(RebuildState& state) {
    auto& reader = state.reader;
    auto& reference = state.reference;
    const auto& file = state.file;
    const auto& wanted = state.wanted;
    const auto& schema = state.schema;
    auto& foundByName = state.foundByName;
    auto& roots = state.roots;
    auto& indexRoots = state.indexRoots;
    auto& lostTrees = state.lostTrees;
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
    for (const auto* objects : {&schema.objects, &schema.keyIndexes})
        for (const SchemaObject& o : *objects)
            if (o.type == QLatin1String("index") && o.root != 0 &&
                !indexRoots.contains(o.name.toLower()))
                indexRoots.insert(o.name.toLower(), o.root);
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
}

// Makes the new file and begins its transaction.
void openNewFile(RebuildState& state) {
    auto& reader = state.reader;
    const auto& target = state.target;
    auto& out = state.out;
    out = Database(target, Database::Open::Create, Sharing::Scratch);
    // The new file is on disk whole before it takes the old one's place.
    out.execScript(
        QStringLiteral("PRAGMA synchronous=FULL; PRAGMA page_size=%1").arg(reader.pageSize()));
    state.tx.emplace(out);
    // The rows go in on the writer's thread, whose memory the reading's
    // cannot reuse: half the usual page cache serves rows written in id order
    // until the indexes are built.
    out.execScript(QStringLiteral("PRAGMA cache_size=-8192"));
}

// Makes the tables of the program's schema in the new file, and reads by
// what layout each takes the damaged file's rows.
void makeProgramTables(RebuildState& state) {
    auto& reader = state.reader;
    auto& reference = state.reference;
    const auto& file = state.file;
    const auto& memory = state.memory;
    const auto& wanted = state.wanted;
    const auto& foundByName = state.foundByName;
    const auto& indexRoots = state.indexRoots;
    const auto& lostTrees = state.lostTrees;
    auto& out = state.out;
    auto& skipped = state.skipped;
    auto& tables = state.tables;
    auto& scratch = state.scratch;
    scratch = Database(memory, Database::Open::Create, Sharing::Scratch);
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
}

// Makes the tables the program does not know in the new file, by the damaged
// file's text of each.
void makeUserTables(RebuildState& state) {
    const auto& found = state.schema.objects;
    const auto& wantedNames = state.wantedNames;
    auto& out = state.out;
    auto& skipped = state.skipped;
    auto& tables = state.tables;
    auto& ownTables = state.ownTables;
    // A table the program does not know keeps the damaged file's text.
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
}

// Makes the new file's unique indexes (keys), else its other indexes, views
// and triggers. Unique indexes before the rows, so that a row the keys refuse
// is named; the others are built after them, from the rows sorted once.
// Indexes, views and triggers of the damaged file that the program's schema
// lacks are made only for tables the program does not know, as the engine
// tells which table each is made for.
void makeIndexesViewsAndTriggers(RebuildState& state, bool keys) {
    const auto& wanted = state.wanted;
    const auto& found = state.schema.objects;
    const auto& wantedNames = state.wantedNames;
    const auto& ownTables = state.ownTables;
    auto& out = state.out;
    auto& skipped = state.skipped;
    auto& whole = state.whole;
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
        skipped.push_back({made, 0, std::nullopt, SkippedRows::Kind::DefinitionRemoved, o.name});
    }
}

// Reads each table's layout and indexes: the program's definitions, else the
// damaged file's text of the table and its indexes.
void readLayoutsAndIndexes(RebuildState& state) {
    auto& reference = state.reference;
    const auto& schema = state.schema;
    const auto& indexRoots = state.indexRoots;
    auto& tables = state.tables;
    auto& scratch = state.scratch;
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
}

// Of a page two trees reach: whether a record fits whole the table of
// one of them (the one read, by its own root).
void fitSharedPagesToTables(RebuildState& state) {
    auto& reader = state.reader;
    const auto& tables = state.tables;
    auto& layoutByRoot = state.layoutByRoot;
    auto& reading = state.reading;
    auto& readingRoot = state.readingRoot;
    for (const TableToCopy& t : tables)
        if (t.found && t.found->root != 0) layoutByRoot.emplace(t.found->root, &t.layout);
    reader.setTreeFit([&](std::uint32_t root, const std::vector<StoredValue>& values) {
        if (root == readingRoot) return fitsWhole(*reading, values, reader.textEncoding());
        const auto l = layoutByRoot.find(root);
        return l != layoutByRoot.end() && fitsWhole(*l->second, values, reader.textEncoding());
    });
}

// Reads the evidence of every table the damaged file still has.
void readEvidence(RebuildState& state) {
    auto& reader = state.reader;
    const auto& tables = state.tables;
    auto& indexesDamaged = state.indexesDamaged;
    auto& lostTrees = state.lostTrees;
    auto& evidence = state.evidence;
    // Of each table whose root is gone, the further trees of its rows.
    std::vector<std::vector<FileEvidence::FurtherTree>> further(tables.size());
    for (const auto& [of, tree] : lostTrees.more) {
        FileEvidence::FurtherTree f{std::numeric_limits<std::int64_t>::max(),
                                    std::numeric_limits<std::int64_t>::min(), tree.root};
        for (const auto& leaf : tree.leaves)
            for (const BtreeReader::Cell& c : leaf.second) {
                f.first = std::min(f.first, c.rowid);
                f.last = std::max(f.last, c.rowid);
            }
        for (std::size_t at = 0; at < tables.size(); ++at)
            if (tables[at].found == &lostTrees.retaken[of] && f.first <= f.last)
                further[at].push_back(f);
    }
    for (auto& trees : further)
        std::sort(trees.begin(), trees.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    evidence.emplace(reader, tables, indexesDamaged, std::move(lostTrees.indexesRead),
                     std::move(further));
}

// Copies each table's rows into the new file, and keeps those of other tables
// found among its pages for them.
void copyTablesRows(RebuildState& state) {
    auto& reader = state.reader;
    auto& damaged = state.damaged;
    const auto& tables = state.tables;
    auto& out = state.out;
    auto& skipped = state.skipped;
    auto& reading = state.reading;
    auto& readingRoot = state.readingRoot;
    auto& evidence = state.evidence;
    auto& strays = state.strays;
    auto& checked = state.checked;
    checked.resize(tables.size());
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
}

// What the ledger knows of each table (rootLost, where it is asked: whether
// each table's own root no longer leads to its rows), while the evidence is
// read.
std::vector<LedgerTable> ledgerTables(const RebuildState& state,
                                      const std::vector<bool>& rootLost = {}) {
    std::vector<LedgerTable> out(state.tables.size());
    for (std::size_t at = 0; at < state.tables.size(); ++at) {
        out[at].name = state.tables[at].name;
        if (!state.tables[at].found) continue;
        out[at].layout = &state.tables[at].layout;
        out[at].evidence = &state.evidence->of(at);
        out[at].rootLost = at < rootLost.size() && rootLost[at];
        out[at].indexesCurrent = state.indexesCurrent[at];
    }
    return out;
}

// Keeps for their tables the rows of leaves no tree reaches and of the
// further trees of a table whose root is gone.
void keepRowsOfUnreachedLeaves(RebuildState& state) {
    auto& reader = state.reader;
    const auto& tables = state.tables;
    const auto& lostTrees = state.lostTrees;
    const auto& skipped = state.skipped;
    const auto& evidence = state.evidence;
    auto& orphans = state.orphans;
    // A leaf no tree reaches any more is the table's whose lost row ids, or
    // the ids of rows it kept but doubts, take in each of its own, and whose
    // definition most of its records fit whole, where one table alone is:
    // its rows are kept where their ids are free or where the row kept is
    // one the table doubts and the evidence prefers the leaf's, each its
    // table's evidence does not confirm named to check.
    std::vector<StoredValue> values;
    std::vector<std::size_t> candidates, fits, confirmed;
    std::vector<BtreeReader::Stray> lastCopies;
    std::vector<FoundRows> unreached;
    // Of each table: the stretches of row ids it named lost or to check, and
    // those it named lost.
    std::vector<std::vector<const SkippedRows*>> named(tables.size()), lostIds(tables.size());
    for (const SkippedRows& s : skipped)
        if (s.kind == SkippedRows::Kind::Rows || s.kind == SkippedRows::Kind::Check)
            for (std::size_t at = 0; at < tables.size(); ++at)
                if (tables[at].found && s.table == tables[at].name) {
                    named[at].push_back(&s);
                    if (s.kind == SkippedRows::Kind::Rows) lostIds[at].push_back(&s);
                }
    // A row found for a table, its record in values: what the table's
    // evidence says of it.
    const auto copyOf = [&](std::size_t at, std::uint32_t page, const BtreeReader::Cell& c) {
        BtreeReader::Stray copy{c.rowid, int(at), page, c.cell, RowFit::Plausible};
        copy.fit = evidence->of(at).fit(c.rowid, values, &copy.contradictions);
        return copy;
    };
    const auto within = [](const std::vector<const SkippedRows*>& stretches, std::int64_t id) {
        return std::any_of(stretches.begin(), stretches.end(), [&](const SkippedRows* s) {
            return s->first <= id && (!s->last || id <= *s->last);
        });
    };
    // Whether a table's own root no longer leads to its rows.
    std::vector<bool> rootLost(tables.size(), false);
    for (std::size_t at = 0; at < tables.size(); ++at) {
        if (!tables[at].found) continue;
        const std::uint8_t type = reader.pageType(tables[at].found->root);
        rootLost[at] =
            type != BtreeReader::kTableLeafPage && type != BtreeReader::kTableInteriorPage;
        for (const SchemaObject& o : lostTrees.retaken)
            if (tables[at].found == &o) rootLost[at] = true;
    }
    // Whether each table's indexes are current: none omits a row its tree
    // holds (stale pages omit the rows entered since their last write).
    std::vector<bool>& current = state.indexesCurrent;
    current.assign(tables.size(), true);
    for (std::size_t at = 0; at < tables.size() && at < state.checked.size(); ++at)
        current[at] = std::none_of(state.checked[at].begin(), state.checked[at].end(),
                                   [](const auto& c) { return c.second == RowFit::Unlisted; });
    // Whether a leaf lies in a key range a table's standing tree lost.
    const auto inLostRange = [&](std::size_t at, const std::vector<BtreeReader::Cell>& cells) {
        return !rootLost[at] && std::any_of(cells.begin(), cells.end(), [&](const auto& c) {
            return within(lostIds[at], c.rowid);
        });
    };
    // Whether an index of a table that lists every row lists an id low-high.
    const auto listsBetween = [&](std::size_t at, std::int64_t low, std::int64_t high) {
        for (const IndexCheck& index : evidence->of(at).indexes()) {
            if (!index.contents.whole || index.partial) continue;
            const auto& entries = index.contents.entries;
            const auto e = std::lower_bound(entries.begin(), entries.end(),
                                            IndexEntry::of(std::max<std::int64_t>(low, 0), 0));
            if (e != entries.end() && e->rowid() <= high) return true;
        }
        return false;
    };
    // Whether a leaf lies where a table's indexes list no id: it may take its
    // place in the table's key order (rows entered again after their last
    // write); where the table's tree stands, it holds copies of the tree's.
    const auto betweenListedIds = [&](std::size_t at, const std::vector<BtreeReader::Cell>& cells) {
        if (cells.empty()) return false;
        const auto [low, high] = std::minmax_element(
            cells.begin(), cells.end(),
            [](const BtreeReader::Cell& a, const BtreeReader::Cell& b) { return a.rowid < b.rowid; });
        return !listsBetween(at, low->rowid, high->rowid);
    };
    // Whether the ids of a leaf a table's indexes do not list (none, where
    // they list it whole) lie past an id they list, where they list none, as
    // rows entered again do; a purge of the oldest deletes those before it.
    const auto unlistedInAGap = [&](std::size_t at, const std::vector<BtreeReader::Cell>& cells) {
        std::int64_t low = std::numeric_limits<std::int64_t>::max(), high = 0;
        for (const BtreeReader::Cell& c : cells)
            if (!listsBetween(at, c.rowid, c.rowid)) {
                low = std::min(low, c.rowid);
                high = std::max(high, c.rowid);
            }
        return !listsBetween(at, low, high) &&
               listsBetween(at, std::numeric_limits<std::int64_t>::min(), low - 1);
    };
    // Whether a leaf none of whose rows a table's indexes list is the table's
    // all the same: its rows all lie past the last id they list (entered
    // after their last write), or between ids they list; and most of its
    // records fit whole no other table that may take it: one whose root is
    // lost, or whose lost or doubted ids hold the leaf's (a table whose tree
    // stands reaches its own rows).
    std::vector<std::size_t> othersFit;
    const auto enteredAfterTheIndexes = [&](std::size_t at, std::uint32_t page,
                                            const std::vector<BtreeReader::Cell>& cells) {
        const std::int64_t last = evidence->of(at).lastListed();
        if (!std::all_of(cells.begin(), cells.end(),
                         [&](const BtreeReader::Cell& c) { return c.rowid > last; }) &&
            !betweenListedIds(at, cells))
            return false;
        othersFit.assign(tables.size(), 0);
        for (const BtreeReader::Cell& c : cells) {
            if (!reader.rowAt(page, c.cell, values)) continue;
            for (std::size_t other = 0; other < tables.size(); ++other)
                if (other != at && tables[other].found &&
                    (rootLost[other] ||
                     std::find(candidates.begin(), candidates.end(), other) != candidates.end()) &&
                    fitsWhole(tables[other].layout, values, reader.textEncoding()))
                    ++othersFit[other];
        }
        return std::none_of(othersFit.begin(), othersFit.end(),
                            [&](std::size_t n) { return mostOf(n, cells.size()); });
    };
    // The further trees of a table whose root is gone: their rows are its
    // own, each its evidence does not confirm named to check. They may be
    // most of a large table's rows: the room for them is taken at once.
    std::set<std::uint32_t> furtherLeaves;
    const auto tableOf = [&](std::size_t retakenAt) {
        const SchemaObject* retaken = &lostTrees.retaken[retakenAt];
        return std::size_t(std::find_if(tables.begin(), tables.end(),
                                        [&](const TableToCopy& t) { return t.found == retaken; }) -
                           tables.begin());
    };
    std::map<std::size_t, std::size_t> furtherRows;
    for (const auto& [of, tree] : lostTrees.more)
        for (const auto& leaf : tree.leaves) furtherRows[tableOf(of)] += leaf.second.size();
    for (const auto& [at, rows] : furtherRows)
        if (at < tables.size()) orphans[at].reserve(orphans[at].size() + rows);
    for (const auto& [of, tree] : lostTrees.more) {
        const std::size_t at = tableOf(of);
        if (at == tables.size()) continue;
        std::vector<BtreeReader::Stray>& found = orphans[at];
        unreached.push_back({at, found.size(), 0});
        for (const auto& [page, cells] : tree.leaves) {
            furtherLeaves.insert(page);
            for (const BtreeReader::Cell& c : cells)
                if (reader.rowAt(page, c.cell, values)) found.push_back(copyOf(at, page, c));
        }
        unreached.back().to = found.size();
    }
    // Their cells are not asked of again: the room goes before the rows are
    // written.
    for (auto& further : state.lostTrees.more)
        decltype(further.second.leaves)().swap(further.second.leaves);
    const std::vector<std::pair<std::uint32_t, std::vector<BtreeReader::Cell>>> leaves =
        reader.unreachedLeaves();
    // Whether the free list speaks for the pages it does not hold: read whole,
    // and where the header calls it empty (as a zeroed one does), every leaf
    // no tree reaches lies in a key range a standing tree lost, or behind a
    // lost root in its table's key order, where nothing tells a leaf freed
    // from one entered again: its rows are kept, named to check.
    const bool freeListWhole =
        reader.freeListWhole() &&
        (reader.freePageCount() > 0 || std::all_of(leaves.begin(), leaves.end(), [&](const auto& l) {
             for (std::size_t at = 0; at < tables.size(); ++at)
                 if (tables[at].found && (inLostRange(at, l.second) ||
                                          (rootLost[at] && unlistedInAGap(at, l.second))))
                     return true;
             return false;
         }));
    for (const auto& [page, cells] : leaves) {
        if (furtherLeaves.count(page)) continue;
        candidates.clear();
        for (std::size_t at = 0; at < tables.size(); ++at)
            if (!named[at].empty() &&
                std::all_of(cells.begin(), cells.end(),
                            [&](const BtreeReader::Cell& c) { return within(named[at], c.rowid); }))
                candidates.push_back(at);
        // Each record read once, asked of every table that may take the leaf.
        // A leaf none of whose rows a table's indexes list as they stand,
        // where one lists every row, is not that table's: a table of the
        // user's, or rows deleted from it. One of whose rows they list a few
        // may hold the last copies of live rows beside rows deleted.
        fits.assign(candidates.size(), 0);
        confirmed.assign(candidates.size(), 0);
        for (const BtreeReader::Cell& c : cells) {
            if (!reader.rowAt(page, c.cell, values)) continue;
            for (std::size_t k = 0; k < candidates.size(); ++k) {
                if (fitsWhole(tables[candidates[k]].layout, values, reader.textEncoding()))
                    ++fits[k];
                if (!listsEveryRow(evidence->of(candidates[k]))) continue;
                const RowFit fit = evidence->of(candidates[k]).fit(c.rowid, values);
                if (confirmedByItsTable(fit)) ++confirmed[k];
            }
        }
        // A leaf in a key range the table's standing tree lost is its own,
        // and so is one whose rows all lie past the last id its indexes list
        // (entered after their last write) that fits it and no other table.
        for (std::size_t k = 0; k < candidates.size(); ++k)
            if (const std::size_t at = candidates[k];
                confirmed[k] == 0 && listsEveryRow(evidence->of(at)) && !inLostRange(at, cells) &&
                !enteredAfterTheIndexes(at, page, cells))
                fits[k] = 0;
        // A table whose storage the program models, where several fit: a
        // record fits another only by the number of its values.
        constexpr std::size_t kNone = std::size_t(-1);
        std::size_t owner = kNone;
        for (const bool modelledOnly : {false, true}) {
            owner = kNone;
            bool several = false;
            for (std::size_t k = 0; k < candidates.size(); ++k) {
                if (!mostOf(fits[k], cells.size()) ||
                    (modelledOnly && !tables[candidates[k]].layout.modelled))
                    continue;
                several = several || owner != kNone;
                owner = candidates[k];
            }
            if (several) owner = kNone;
            if (owner != kNone || !several) break;
        }
        if (owner != kNone) {
            std::vector<BtreeReader::Stray>& found = orphans[owner];
            // A leaf the free list speaks for (it was never freed), in its
            // table's key order, is one of its own: no row of it was deleted.
            unreached.push_back({owner, found.size(), 0,
                                 freeListWhole && (inLostRange(owner, cells) ||
                                                   betweenListedIds(owner, cells))});
            for (const BtreeReader::Cell& c : cells)
                if (reader.rowAt(page, c.cell, values)) found.push_back(copyOf(owner, page, c));
            unreached.back().to = found.size();
            continue;
        }
        // A leaf no table takes whole may be a freed one whose rows a table
        // lost beside rows deleted: of a row whose id a table named lost, its
        // indexes listing it as it stands, the leaf holds the last copy.
        for (std::size_t at = 0; at < tables.size(); ++at) {
            if (lostIds[at].empty() || !listsEveryRow(evidence->of(at))) continue;
            lastCopies.clear();
            for (const BtreeReader::Cell& c : cells) {
                if (!within(lostIds[at], c.rowid) || !reader.rowAt(page, c.cell, values)) continue;
                const BtreeReader::Stray copy = copyOf(at, page, c);
                if (confirmedByItsTable(copy.fit)) lastCopies.push_back(copy);
            }
            if (lastCopies.empty()) continue;
            std::vector<BtreeReader::Stray>& found = orphans[at];
            unreached.push_back({at, found.size(), found.size() + lastCopies.size()});
            found.insert(found.end(), lastCopies.begin(), lastCopies.end());
        }
    }
    keepUnlessDeleted(orphans, unreached, rootLost, current);
    std::set<std::uint32_t> namedAlready;  // the leaves of trees named with a lost schema page
    for (const BtreeReader::UnreachedTree& tree : lostTrees.untaken)
        for (const auto& leaf : tree.leaves) namedAlready.insert(leaf.first);
    setAsideWhatNoTableTook(reader, ledgerTables(state, rootLost), freeListWhole, orphans,
                            leaves, namedAlready, state.ledger);
}

// Takes back the rows found away from their tables, and names what is lost:
// the trees no table took, and the rows lost that indexes list.
void takeBackStraysAndNameWhatIsLost(RebuildState& state) {
    auto& reader = state.reader;
    const auto& schema = state.schema;
    const auto& tables = state.tables;
    const auto& lostTrees = state.lostTrees;
    auto& out = state.out;
    auto& skipped = state.skipped;
    auto& evidence = state.evidence;
    auto& checked = state.checked;
    std::map<std::size_t, ListedLost> listedLost =
        listedInLostStretches(ledgerTables(state), skipped);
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
    // A table's own rows go in before any row of it found among another's
    // pages: such a row takes the place only of a row its table's indexes
    // do not confirm.
    // A row another copy of its id kept out (of copies standing alike, one
    // on a freed leaf is the old one) is named with the rest no table took,
    // but an old copy on a freed leaf (its table's indexes list it as it
    // stands).
    // A row the new file's keys refuse was read: its id stays named lost
    // whatever the table's indexes list.
    std::vector<BtreeReader::Stray> passedOver;
    std::map<std::size_t, std::vector<std::int64_t>> refused;
    const auto takeBack = [&](auto& found, bool toCheck) {
        for (auto& [at, rows] : found)
            takeBackStrays(out, tables[at].name, tables[at].layout, reader.textEncoding(), reader,
                           std::move(rows), checked[at], skipped, toCheck, &passedOver,
                           &refused[at], &state.ledger.freedLeaves);
    };
    takeBack(state.orphans, true);
    takeBack(state.strays, false);
    setAsidePassedOver(passedOver, state.ledger);
    nameWhatNoTableTook(reader, std::move(state.ledger), skipped);
    for (auto& [at, listed] : listedLost) {
        std::vector<std::int64_t>& ids = listed.ids;
        ids.insert(ids.end(), refused[at].begin(), refused[at].end());
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        nameListedOnly(tables[at].name, listed, skipped);
    }
}

// Views, triggers and the other indexes after the rows: a trigger changes
// no copied row.
void makeTheOtherIndexesViewsAndTriggers(RebuildState& state) {
    auto& out = state.out;
    // The indexes are built from the rows sorted in pieces as large as the
    // page cache: the usual one again, now that every table's evidence is
    // given back.
    out.execScript(QStringLiteral("PRAGMA cache_size=-16384"));
    makeIndexesViewsAndTriggers(state, false);
}

// Names the definitions restored, commits the new file and checks it.
void finishNewFile(RebuildState& state) {
    auto& reader = state.reader;
    const auto& target = state.target;
    const auto& wanted = state.wanted;
    const auto& foundByName = state.foundByName;
    auto& out = state.out;
    auto& tx = *state.tx;
    auto& skipped = state.skipped;
    const auto& whole = state.whole;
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
    RebuildState state{.file = file,
                       .target = target,
                       .damaged = damaged,
                       .indexesDamaged = indexesDamaged,
                       .memory = memory,
                       .reader = reader,
                       .reference = reference};
    surveyDamagedFile(state);
    giveBackLostTrees(state);
    openNewFile(state);
    makeProgramTables(state);
    makeUserTables(state);
    makeIndexesViewsAndTriggers(state, true);
    readLayoutsAndIndexes(state);
    fitSharedPagesToTables(state);
    readEvidence(state);
    copyTablesRows(state);
    keepRowsOfUnreachedLeaves(state);
    takeBackStraysAndNameWhatIsLost(state);
    makeTheOtherIndexesViewsAndTriggers(state);
    finishNewFile(state);
    return std::move(state.skipped);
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
