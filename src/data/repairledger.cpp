#include "data/repairledger.h"

#include <algorithm>
#include <iterator>

#include "data/tablecopy.h"

namespace data::repairing {

void keepUnlessDeleted(std::map<std::size_t, std::vector<BtreeReader::Stray>>& rows,
                       const std::vector<FoundRows>& found, const std::vector<bool>& rootLost,
                       const std::vector<bool>& current) {
    for (auto& [table, ofTable] : rows) {
        // The ids of rows the indexes confirm, once for each leaf.
        std::vector<std::int64_t> ids;
        for (const BtreeReader::Stray& r : ofTable)
            if (confirmedByItsTable(r.fit)) ids.push_back(r.rowid);
        // A tree's rows come in rising ids.
        if (!std::is_sorted(ids.begin(), ids.end())) std::sort(ids.begin(), ids.end());
        std::size_t keptSoFar = 0;  // the rows kept so far, at the start of ofTable
        for (const FoundRows& f : found) {
            if (f.table != table) continue;
            bool adds = false;  // a row the indexes list that the leaf alone holds
            for (std::size_t i = f.from; i < f.to && rootLost[table] && !adds; ++i) {
                const BtreeReader::Stray& r = ofTable[i];
                const bool confirmed = confirmedByItsTable(r.fit);
                if (!confirmed && r.fit != RowFit::Contradicted) continue;
                const auto [first, last] = std::equal_range(ids.begin(), ids.end(), r.rowid);
                adds = (last - first) - (confirmed ? 1 : 0) == 0;
            }
            const bool own = f.own || (rootLost[table] && adds);
            for (std::size_t i = f.from; i < f.to; ++i)
                if (own || !disowned(ofTable[i].fit, current[table]))
                    ofTable[keptSoFar++] = ofTable[i];
        }
        ofTable.resize(keptSoFar);
    }
}

bool listsEveryRow(const TableEvidence& evidence) {
    return std::any_of(evidence.indexes().begin(), evidence.indexes().end(),
                       [](const IndexCheck& i) { return i.contents.whole && !i.partial; });
}

std::map<std::size_t, ListedLost> listedInLostStretches(const std::vector<LedgerTable>& tables,
                                                        const std::vector<SkippedRows>& skipped) {
    std::map<std::size_t, ListedLost> listed;
    for (std::size_t at = 0; at < tables.size(); ++at) {
        if (!tables[at].evidence || !tables[at].indexesCurrent ||
            !listsEveryRow(*tables[at].evidence))
            continue;
        std::vector<const SkippedRows*> stretches;
        for (const SkippedRows& s : skipped)
            if (s.kind == SkippedRows::Kind::Rows && s.table == tables[at].name)
                stretches.push_back(&s);
        if (stretches.empty()) continue;
        std::sort(stretches.begin(), stretches.end(),
                  [](const SkippedRows* a, const SkippedRows* b) { return a->first < b->first; });
        // Each index's ids rise: joined to the others' as they come.
        listed[at].lastListed = tables[at].evidence->lastListed();
        std::vector<std::int64_t>& ids = listed[at].ids;
        std::vector<std::int64_t> ofIndex, joined;
        for (const IndexCheck& index : tables[at].evidence->indexes()) {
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

void nameListedOnly(const QString& table, const ListedLost& listed,
                    std::vector<SkippedRows>& skipped) {
    const std::vector<std::int64_t>& ids = listed.ids;
    std::vector<std::int64_t> lost;
    std::vector<SkippedRows> past;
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
        if (!s.last || *s.last > listed.lastListed) {
            SkippedRows after = s;
            after.first = std::max(s.first, listed.lastListed + 1);
            past.push_back(after);
        }
        if (!first) first = i;
        skipped.erase(skipped.begin() + std::ptrdiff_t(i));
    }
    if (!first) return;
    std::sort(lost.begin(), lost.end());
    lost.erase(std::unique(lost.begin(), lost.end()), lost.end());
    lost.erase(std::upper_bound(lost.begin(), lost.end(), listed.lastListed), lost.end());
    std::vector<SkippedRows> named;
    nameStretches(table, lost, SkippedRows::Kind::Rows, named);
    named.insert(named.end(), past.begin(), past.end());
    skipped.insert(skipped.begin() + std::ptrdiff_t(*first), named.begin(), named.end());
}

void setAsideWhatNoTableTook(
    BtreeReader& reader, const std::vector<LedgerTable>& tables, bool freeListWhole,
    const std::map<std::size_t, std::vector<BtreeReader::Stray>>& kept,
    const std::vector<std::pair<std::uint32_t, std::vector<BtreeReader::Cell>>>& leaves,
    const std::set<std::uint32_t>& namedAlready, Ledger& ledger) {
    // The cells kept: one bit for each cell of each leaf, the bits of the
    // leaf at place i of leaves from firstBit[i] on. A kept row's leaf is
    // found by its page: leaves come in rising page order (unreachedLeaves).
    std::vector<std::size_t> firstBit(leaves.size() + 1, 0);
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        std::size_t span = 0;
        for (const BtreeReader::Cell& c : leaves[i].second)
            span = std::max(span, std::size_t(c.cell) + 1);
        firstBit[i + 1] = firstBit[i] + span;
    }
    std::vector<bool> keptCells(firstBit.back(), false);
    for (const auto& [at, rows] : kept)
        for (const BtreeReader::Stray& r : rows) {
            const auto leaf =
                std::lower_bound(leaves.begin(), leaves.end(), r.page,
                                 [](const auto& l, std::uint32_t page) { return l.first < page; });
            if (leaf == leaves.end() || leaf->first != r.page) continue;
            const std::size_t i = std::size_t(leaf - leaves.begin());
            if (firstBit[i] + r.cell < firstBit[i + 1]) keptCells[firstBit[i] + r.cell] = true;
        }
    std::vector<StoredValue> values;
    std::vector<std::size_t> fitting;  // the tables a record fits whole
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        const auto& [page, cells] = leaves[i];
        if (namedAlready.count(page)) continue;
        // Of each record not kept: deleted outright, an old copy of a row,
        // or neither. Old copies are deleted where the leaf is a freed one,
        // holding a record deleted outright: the table holds the live copy,
        // or names the id lost (its indexes list it).
        std::int64_t copies = 0, neither = 0;
        bool freed = false;
        for (const BtreeReader::Cell& c : cells) {
            if (keptCells[firstBit[i] + c.cell] || !reader.rowAt(page, c.cell, values)) continue;
            // A record that could be the row of a table whose root no longer
            // leads to its rows is never deleted by another's word.
            fitting.clear();
            bool ofALostRoot = false;
            for (std::size_t at = 0; at < tables.size(); ++at)
                if (tables[at].layout &&
                    fitsWhole(*tables[at].layout, values, reader.textEncoding())) {
                    fitting.push_back(at);
                    ofALostRoot = ofALostRoot || tables[at].rootLost;
                }
            bool deleted = false, copy = false;
            for (const std::size_t at : fitting) {
                if (ofALostRoot || !tables[at].evidence || !listsEveryRow(*tables[at].evidence))
                    continue;
                const RowFit fit = tables[at].evidence->fit(c.rowid, values);
                deleted = deleted || calledDeleted(fit, tables[at].indexesCurrent, freeListWhole);
                copy = copy || confirmedByItsTable(fit);
            }
            freed = freed || deleted;
            if (!deleted) ++(copy ? copies : neither);
        }
        if (freed) ledger.freedLeaves.insert(page);
        const std::int64_t left = neither + (freed ? 0 : copies);
        if (left > 0) ledger.unaccounted[page] += left;
    }
}

void nameWhatNoTableTook(BtreeReader& reader, Ledger ledger, std::vector<SkippedRows>& skipped) {
    std::map<std::uint32_t, std::int64_t>& unaccounted = ledger.unaccounted;
    if (unaccounted.empty()) return;
    std::map<std::uint32_t, std::int64_t> byTree;
    for (const BtreeReader::UnreachedTree& tree : reader.unreachedTrees())
        for (const auto& leaf : tree.leaves)
            if (const auto u = unaccounted.find(leaf.first); u != unaccounted.end()) {
                byTree[tree.root] += u->second;
                unaccounted.erase(u);
            }
    for (const auto& [page, rows] : unaccounted) byTree[page] += rows;
    for (const auto& [root, rows] : byTree)
        skipped.push_back({QString(), root, rows, SkippedRows::Kind::SetAside});
}

void setAsidePassedOver(const std::vector<BtreeReader::Stray>& passedOver, Ledger& ledger) {
    // The ledger's rule for old copies: one its table's indexes list as it
    // stands, on a freed leaf, went with the leaf.
    for (const BtreeReader::Stray& s : passedOver)
        if (!confirmedByItsTable(s.fit) || !ledger.freedLeaves.count(s.page))
            ++ledger.unaccounted[s.page];
}

}  // namespace data::repairing
