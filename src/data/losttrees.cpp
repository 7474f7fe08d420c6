#include "data/losttrees.h"

#include <QByteArray>
#include <QSet>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "data/damagedschema.h"
#include "data/database.h"

namespace data::repairing {

namespace {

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

// Whether a lost table's own indexes speak of its trees: an index of it that
// lists every row is sound, and whether one lists any row.
struct IndexesSay {
    bool speak = false;       // an index of the table lists every row, sound
    bool listsAny = false;    // and one lists rows
    std::size_t entries = 0;  // the most rows one such index lists
};

// Of each lost table, every index of it that lists every row, sound, where
// the schema names it or the order places it: the program's definition of it
// read at its root, its entries fitting that definition, whole and in order.
// They are read at once and asked together: a row any of them lists as it
// stands is confirmed, and none of them alone tells which rows are the
// table's. Gives the evidence of each table that has one; the placed ones
// taken, by name (a placed index is the schema's own only where it read
// whole and in order); the roots of each table's sound ones, in the order of
// its evidence; and what the ones the schema names that are not sound list,
// by root (the copy of the tables' rows asks them too).
std::vector<std::unique_ptr<TableEvidence>> lostTablesIndexes(
    BtreeReader& reader, Database& reference, const std::vector<const SchemaObject*>& tables,
    const std::vector<TableLayout>& layouts, const std::vector<std::size_t>& lost,
    const std::vector<MadeObject>& made, const QHash<QString, std::uint32_t>& knownIndexes,
    const QHash<QString, std::uint32_t>& placedIndexes, std::vector<IndexesSay>& say,
    QHash<QString, std::uint32_t>& placedTaken, std::vector<std::vector<std::uint32_t>>& roots,
    std::map<std::uint32_t, IndexCheck>& unsound) {
    struct Candidate {
        std::size_t lost = 0;
        QString name;
        bool placed = false;
    };
    std::vector<IndexDefinition> definitions;
    std::vector<Candidate> candidates;
    for (std::size_t l = 0; l < lost.size(); ++l)
        for (const MadeObject& o : made) {
            if (o.kind == MadeObject::Kind::Table || o.table != lost[l]) continue;
            const QString key = o.name.toLower();
            const bool placed = !knownIndexes.contains(key);
            const std::uint32_t root =
                placed ? placedIndexes.value(o.name) : knownIndexes.value(key);
            if (root == 0) continue;
            std::optional<IndexDefinition> d =
                indexDefinition(reference, tables[lost[l]]->name, o.name, root);
            if (!d || d->partial) continue;
            definitions.push_back(std::move(*d));
            candidates.push_back({l, o.name, placed});
        }
    std::vector<IndexCheck> checks = indexChecks(reader, definitions);
    // An index that reaches a page a lost table's tree leads to was written
    // over that tree's own page, or that page over the index's: it does not
    // list the rows as they stand.
    const std::vector<bool>& strangers = reader.strangersBelow();
    if (std::find(strangers.begin(), strangers.end(), true) != strangers.end())
        for (std::size_t i = 0; i < checks.size(); ++i)
            if (checks[i].contents.whole && reader.indexReaches(definitions[i].root, strangers))
                checks[i].contents.whole = false;
    say.assign(lost.size(), {});
    roots.assign(lost.size(), {});
    std::vector<std::vector<IndexCheck>> sound(lost.size());
    for (std::size_t i = 0; i < checks.size(); ++i) {
        const Candidate& c = candidates[i];
        const std::uint32_t root = definitions[i].root;
        if (!checks[i].contents.ordered || !checks[i].contents.whole) {
            if (!c.placed) unsound.emplace(root, std::move(checks[i]));
            continue;
        }
        say[c.lost].speak = true;
        say[c.lost].listsAny = say[c.lost].listsAny || !checks[i].contents.entries.empty();
        say[c.lost].entries = std::max(say[c.lost].entries, checks[i].contents.entries.size());
        roots[c.lost].push_back(root);
        if (c.placed) placedTaken.insert(c.name, root);
        sound[c.lost].push_back(std::move(checks[i]));
    }
    std::vector<std::unique_ptr<TableEvidence>> evidence(lost.size());
    for (std::size_t l = 0; l < lost.size(); ++l)
        if (!sound[l].empty())
            evidence[l] = std::make_unique<TableEvidence>(layouts[lost[l]], std::move(sound[l]),
                                                          reader.textEncoding());
    return evidence;
}

// What the records of the trees no schema row reaches say, asked once of
// every record: of each tree, and of each lost table and each tree.
struct TreeRecords {
    explicit TreeRecords(std::size_t lost, std::size_t tables, std::size_t trees)
        : holdsNone(trees, false),
          mostlyDefinitions(trees, false),
          records(trees, 0),
          idRange(trees),
          ofItsShape(lost, std::vector<std::size_t>(trees, 0)),
          mostValues(lost, std::vector<std::size_t>(trees, 0)),
          mostFitIt(lost, std::vector<bool>(trees, false)),
          mayStandAtItsPlace(lost, std::vector<bool>(trees, false)),
          listedRows(lost, std::vector<std::size_t>(trees, 0)),
          idsListed(lost, std::vector<std::size_t>(trees, 0)),
          mostListed(lost, std::vector<bool>(trees, false)),
          fewListed(lost, std::vector<bool>(trees, false)),
          pastListed(lost, std::vector<bool>(trees, false)),
          mostFitWhole(tables, std::vector<bool>(trees, false)),
          listedByALostTable(trees, false) {}
    // Of each tree: it holds no record; most of its records are definitions
    // (a copy of the schema); the lowest and highest row ids it holds.
    std::vector<bool> holdsNone, mostlyDefinitions;
    std::vector<std::size_t> records;  // of each tree: the records read
    std::vector<std::pair<std::int64_t, std::int64_t>> idRange;
    // Of each lost table and each tree: how many records could be the
    // table's (its columns, perhaps followed by a user's), and the most
    // values such a record holds; whether most of them fit it where no
    // table of the program's could hold them whole; whether it may stand at
    // the table's place in the order (empty, or most records of its shape);
    // how many rows the table's indexes list as they stand (any of them), and
    // how many of their ids they list at all (with these values or others),
    // counted over every row; whether they list most rows as they stand, and
    // whether they list hardly any id, of the rows whose ids are not past
    // every id they list (they are silent on rows entered after their last
    // write); and whether every id of the tree lies past every id they list.
    std::vector<std::vector<std::size_t>> ofItsShape, mostValues;
    std::vector<std::vector<bool>> mostFitIt, mayStandAtItsPlace;
    std::vector<std::vector<std::size_t>> listedRows, idsListed;
    std::vector<std::vector<bool>> mostListed, fewListed, pastListed;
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
    // Of each lost table: the last id its indexes list, and the records of a
    // tree whose ids are not past it.
    std::vector<std::int64_t> lastListed(lost.size(), 0);
    std::vector<std::size_t> withinReach(lost.size());
    for (std::size_t l = 0; l < lost.size(); ++l)
        if (indexes[l]) lastListed[l] = indexes[l]->lastListed();
    // The indexes are asked of every row: a sample could line up with a
    // pattern of the ids purged.
    for (std::size_t t = 0; t < trees.size(); ++t) {
        std::size_t records = 0, defined = 0;
        fittingIt.assign(lost.size(), 0);
        fittingWhole.assign(layouts.size(), 0);
        withinReach.assign(lost.size(), 0);
        r.idRange[t] = {std::numeric_limits<std::int64_t>::max(),
                        std::numeric_limits<std::int64_t>::min()};
        for (const auto& [page, cells] : trees[t].leaves)
            for (const BtreeReader::Cell& c : cells) {
                r.idRange[t].first = std::min(r.idRange[t].first, c.rowid);
                r.idRange[t].second = std::max(r.idRange[t].second, c.rowid);
                if (!reader.rowAt(page, c.cell, values)) continue;
                ++records;
                for (std::size_t l = 0; l < lost.size(); ++l)
                    if (c.rowid <= lastListed[l]) ++withinReach[l];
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
                    // Its indexes are asked of the records that could be its
                    // rows: they list no other.
                    if (!indexes[l] || !(fitsTableWhole[at] || withMore)) continue;
                    // Most rows are confirmed by the first index asked.
                    const RowFit fit = indexes[l]->confirms(c.rowid, values)
                                           ? RowFit::Confirmed
                                           : indexes[l]->fit(c.rowid, values);
                    if (confirmedByItsTable(fit)) ++r.listedRows[l][t];
                    if (confirmedByItsTable(fit) || fit == RowFit::Contradicted)
                        ++r.idsListed[l][t];
                }
            }
        r.holdsNone[t] = records == 0;
        r.records[t] = records;
        r.mostlyDefinitions[t] = mostOf(defined, records);
        for (std::size_t l = 0; l < lost.size(); ++l) {
            r.mostFitIt[l][t] =
                records > 0 && !r.mostlyDefinitions[t] && mostOf(fittingIt[l], records);
            r.mayStandAtItsPlace[l][t] =
                !r.mostlyDefinitions[t] && (records == 0 || mostOf(r.ofItsShape[l][t], records));
            // Indexes that list no row omit every row.
            const std::size_t asked = lastListed[l] > 0 ? withinReach[l] : records;
            r.mostListed[l][t] = asked > 0 && mostOf(r.listedRows[l][t], asked);
            r.fewListed[l][t] = hardlyAnyOf(r.idsListed[l][t], asked);
            r.pastListed[l][t] = lastListed[l] > 0 && records > 0 && withinReach[l] == 0;
            r.listedByALostTable[t] = r.listedByALostTable[t] || r.mostListed[l][t];
        }
        for (std::size_t at = 0; at < layouts.size(); ++at)
            r.mostFitWhole[at][t] = records > 0 && mostOf(fittingWhole[at], records);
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

// Whether a tree whose ids all lie past every id a lost table's indexes list
// holds rows entered after their last write: most of its records are of the
// table's shape, no other lost table's indexes list most of them and most of
// them fit no other table of the program's whole. Such a tree is the
// table's, its rows named to check.
bool enteredAfterItsIndexes(const TreeRecords& records, const std::vector<std::size_t>& lost,
                            std::size_t l, std::size_t t) {
    if (!records.pastListed[l][t] || !records.mayStandAtItsPlace[l][t] ||
        records.listedByALostTable[t])
        return false;
    for (std::size_t at = 0; at < records.mostFitWhole.size(); ++at)
        if (at != lost[l] && records.mostFitWhole[at][t]) return false;
    return true;
}

// Whether a lost table's indexes say nothing of a tree the order places at
// its place: they list no row, or hardly as many rows as the tree holds and
// hardly any of its ids, where most of its records fit the table (pages put
// back from the time it held a few of its rows, its first page alone). They
// were written before the tree's rows. Anywhere else their silence leaves
// the tree to another: a table of the user's of its shape, made later.
bool silentOn(const IndexesSay& say, const TreeRecords& records, std::size_t l, std::size_t t) {
    return say.speak && !records.holdsNone[t] && records.mostFitIt[l][t] &&
           (!say.listsAny ||
            (hardlyAnyOf(say.entries, records.records[t]) && records.fewListed[l][t]));
}

// Whether a tree may be a lost table's: where its indexes speak, a tree most
// of whose rows they list, or an empty one where they list none, or one past
// every id they list holding rows entered after their last write, and not a
// tree they list hardly any id of (but where they are silent on a tree the
// order places, byOrder); where they do not tell (no index to read, or they
// list a part of the tree), where the other evidence says so (others), a
// tree no lost table's indexes list.
bool mayBeItsTree(const IndexesSay& say, const TreeRecords& records,
                  const std::vector<std::size_t>& lost, std::size_t l, std::size_t t, bool others,
                  bool byOrder = false) {
    if (say.speak && !(byOrder && silentOn(say, records, l, t))) {
        if (records.holdsNone[t]) return !say.listsAny;
        if (records.mostListed[l][t]) return true;
        if (records.fewListed[l][t]) return false;
        if (records.pastListed[l][t]) return enteredAfterItsIndexes(records, lost, l, t);
    }
    return others && !records.listedByALostTable[t];
}

// The order: each run of lost tables the order tells, where every tree it
// places may be its table's, takes them; the others are left unplaced, their
// root gone where the order puts a gone root at their place.
void giveByOrder(const OrderPlaces& order, const TreeRecords& records,
                 const std::vector<IndexesSay>& say, const std::vector<std::size_t>& lost,
                 TreesGiven& given) {
    const std::size_t count = order.placed.size();
    for (std::size_t l = 0; l < count;) {
        std::size_t end = l + 1;
        while (end < count && order.run[end] == l) ++end;
        bool orderHolds = true;
        for (std::size_t i = l; i < end && orderHolds; ++i)
            if (order.placed[i] && order.tree[i])
                orderHolds = mayBeItsTree(say[i], records, lost, i, *order.tree[i],
                                          records.mayStandAtItsPlace[i][*order.tree[i]], true);
        for (std::size_t i = l; i < end; ++i) {
            if (orderHolds && order.placed[i] && order.tree[i]) {
                const std::size_t t = *order.tree[i];
                given.tableOf[t] = int(i);
                given.toCheck[i] = records.pastListed[i][t] || silentOn(say[i], records, i, t);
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
                   const std::vector<std::size_t>& lost, TreesGiven& given) {
    const std::size_t count = given.tableOf.size();
    std::vector<std::vector<std::size_t>> candidates(given.unplaced.size());
    for (std::size_t i = 0; i < given.unplaced.size(); ++i) {
        const std::size_t l = given.unplaced[i];
        for (std::size_t t = 0; t < count; ++t)
            if (given.tableOf[t] < 0 && !records.holdsNone[t] &&
                mayBeItsTree(say[l], records, lost, l, t, records.mostFitIt[l][t]))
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
            if (records.mostListed[l][t]) given.toCheck[l] = false;
        }
}

// A table whose root is gone: the trees of its rows, those of whose ids its
// indexes list more than a few or, with none to read, whose records fit it
// and no other table of the program's, the most that hold ids apart; the one
// with the most rows is the tree it takes, the others more of its rows. The
// trees below a root hold ids that follow one another; a table of the
// user's made of some of its rows holds ids they hold too, and of trees
// holding the same ids the table's is the one holding the most rows its
// indexes list.
void giveBelowGoneRoots(const TreeRecords& records, const std::vector<IndexesSay>& say,
                        const std::vector<std::size_t>& lost, TreesGiven& given) {
    const std::size_t count = given.tableOf.size();
    for (const std::size_t l : given.unplaced) {
        if (!given.rootGone[l]) continue;
        std::vector<std::size_t> itsTrees;
        for (std::size_t t = 0; t < count; ++t) {
            if (given.tableOf[t] >= 0 && given.tableOf[t] != int(l)) continue;
            if (say[l].speak) {
                if (!records.holdsNone[t] && !records.fewListed[l][t] &&
                    (!records.pastListed[l][t] || enteredAfterItsIndexes(records, lost, l, t)))
                    itsTrees.push_back(t);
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
        // as they stand (a tree of rows deleted holds old copies of some of
        // them too; a user's copy of some rows, or an archive of rows purged,
        // holds some ids they list, and the table's own trees hold more).
        const std::vector<std::size_t> chosen = mostApart(
            std::move(itsTrees), records.idRange,
            [&](std::size_t t) { return std::uint64_t(rows(t)); }, say[l].speak);
        const std::size_t first =
            *std::max_element(chosen.begin(), chosen.end(),
                              [&](std::size_t a, std::size_t b) { return rows(a) < rows(b); });
        for (std::size_t t = 0; t < count; ++t)
            if (given.tableOf[t] == int(l)) given.tableOf[t] = -1;
        given.tableOf[first] = int(l);
        // One tree alone is no tree below a gone root, which leads to two at
        // least: the root was a leaf, gone with its rows, and the tree is
        // another's made of them (a copy of the user's), its rows to check.
        given.toCheck[l] = !say[l].speak || chosen.size() == 1 || records.pastListed[l][first];
        for (const std::size_t t : chosen)
            if (t != first) {
                given.tableOf[t] = int(l);
                given.moreOf[l].push_back(t);
            }
    }
}

}  // namespace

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
        // The order is asked of no place past the file's last page: a root
        // the schema gives past it is the place of nothing.
        roots.push_back(isLost || f->root > reader.pageCount() ? 0 : f->root);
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
    // Of each lost table: the roots of the indexes asked.
    std::vector<std::vector<std::uint32_t>> indexRead;
    const std::vector<std::unique_ptr<TableEvidence>> indexes =
        lostTablesIndexes(reader, reference, tables, layouts, lost, made, knownIndexes,
                          order.indexRoots, say, result.indexRoots, indexRead, result.indexesRead);
    const TreeRecords records = readTreeRecords(reader, trees, layouts, lost, indexes);
    // What they list is read once: the copy of the tables' rows asks it again.
    for (std::size_t l = 0; l < lost.size(); ++l) {
        if (!indexes[l]) continue;
        std::vector<IndexCheck> read = indexes[l]->takeIndexes();
        for (std::size_t i = 0; i < read.size(); ++i)
            result.indexesRead.emplace(indexRead[l][i], std::move(read[i]));
    }

    // The evidence asked in the order of its weight: the tables' indexes
    // speak wherever the order or the records are asked.
    TreesGiven given(lost.size(), count);
    giveByOrder(order, records, say, lost, given);
    giveByRecords(records, say, lost, given);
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

}  // namespace data::repairing
