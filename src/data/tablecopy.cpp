#include "data/tablecopy.h"

#include <algorithm>

#include "data/database.h"
#include "data/rowwriter.h"

namespace data::repairing {

TableCopy::TableCopy(Database& target, const QString& table, const TableLayout& layout,
                     int encoding, const TableEvidence& evidence)
    : target_(target), table_(table), layout_(layout), encoding_(encoding), evidence_(evidence) {}

void TableCopy::copy(BtreeReader& reader, std::uint32_t root, const BtreeReader::OwnerCheck& owner,
                     std::vector<BtreeReader::Stray>& strays, std::vector<SkippedRows>& skipped,
                     std::map<std::int64_t, RowFit>& checked) {
    std::vector<std::int64_t> refused, toCheck;
    std::vector<RowIdStretch> lost;
    std::size_t widest = 0;  // the most values a row kept holds
    {
        RowWriter writer(target_, table_, layout_, encoding_);
        lost = reader.readTable(
            root,
            [&](std::int64_t id, const std::vector<StoredValue>& values) {
                return evidence_.fit(id, values);
            },
            [&](std::int64_t id, const std::vector<StoredValue>& values, bool check) {
                writer.add(id, values, check);
                widest = std::max(widest, values.size());
                if (check) checked[id] = evidence_.fit(id, values);
            },
            owner, &strays, &kept_, evidence_.entries());
        writer.finish(refused, toCheck);
    }
    // The rows the new file's keys refused are not kept.
    std::sort(refused.begin(), refused.end());
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(),
                               [&](std::int64_t id) {
                                   return std::binary_search(refused.begin(), refused.end(), id);
                               }),
                kept_.end());
    // Row ids an index lists that no row kept has, those with no row kept
    // between them in one stretch, as they are named in the end: a table
    // whose root is gone reads one of its trees here, and its indexes list
    // every row of the others.
    for (const IndexCheck& index : evidence_.indexes()) {
        // Both rise by row id: one walk through each.
        auto k = kept_.begin();
        bool joined = false;  // the last stretch is this index's, no row kept past it
        for (const IndexEntry& entry : index.contents.entries) {
            const std::int64_t id = entry.rowid();
            const auto from = k;
            while (k != kept_.end() && *k < id) ++k;
            if (k != kept_.end() && *k == id) {
                joined = false;
            } else if (joined && k == from) {
                lost.back().last = id;
            } else {
                lost.push_back({id, id});
                joined = true;
            }
        }
    }
    for (const std::int64_t id : refused) lost.push_back({id, id});
    name(lost, skipped);
    // Columns the program's definition puts past the file's text: restored
    // where no row kept reaches them; values past every column read are not
    // foreseen, and stay in the safety copy.
    for (std::size_t c = 0; c < layout_.from.size(); ++c) {
        const int s = layout_.from[c];
        if (s >= 0 && std::size_t(s) >= layout_.fileWidth && widest <= std::size_t(s))
            skipped.push_back(
                {table_, 0, std::nullopt, SkippedRows::Kind::Column, layout_.columns[int(c)]});
    }
    for (std::size_t s = layout_.stored.size(); s < widest; ++s)
        skipped.push_back(
            {table_, 0, std::nullopt, SkippedRows::Kind::DroppedColumn, QString::number(s + 1)});
    std::sort(toCheck.begin(), toCheck.end());
    nameStretches(table_, toCheck, SkippedRows::Kind::Check, skipped);
}

// Turns the row ids left behind into the stretches the repair names: in
// order, joined where no row kept lies between them. The engine gives a
// table's rows ids from 1 up, and nothing in the program sets them, so a
// stretch that runs to the start of the table starts at 1.
void TableCopy::name(std::vector<RowIdStretch>& lost, std::vector<SkippedRows>& skipped) const {
    std::vector<SkippedRows> named;
    for (const RowIdStretch& s : lost) {
        // A damaged page's stretch may hold rows kept from elsewhere.
        std::int64_t first = s.first.value_or(1);
        for (auto k = std::lower_bound(kept_.begin(), kept_.end(), first);
             k != kept_.end() && (!s.last || *k <= *s.last); ++k) {
            if (*k > first) named.push_back({table_, first, *k - 1, SkippedRows::Kind::Rows});
            first = *k + 1;
        }
        if (s.last && *s.last < first) continue;
        named.push_back({table_, first, s.last, SkippedRows::Kind::Rows});
    }
    std::sort(named.begin(), named.end(),
              [](const SkippedRows& a, const SkippedRows& b) { return a.first < b.first; });
    std::vector<SkippedRows> joined;
    for (const SkippedRows& s : named) {
        if (!joined.empty()) {
            SkippedRows& previous = joined.back();
            if (!previous.last) continue;
            const auto keptAfter = std::upper_bound(kept_.begin(), kept_.end(), *previous.last);
            if (keptAfter == kept_.end() || *keptAfter > s.first) {
                if (!s.last || *s.last > *previous.last) previous.last = s.last;
                continue;
            }
        }
        joined.push_back(s);
    }
    skipped.insert(skipped.end(), joined.begin(), joined.end());
}

void nameStretches(const QString& table, const std::vector<std::int64_t>& ids,
                   SkippedRows::Kind kind, std::vector<SkippedRows>& skipped) {
    for (std::size_t i = 0; i < ids.size();) {
        std::size_t j = i + 1;
        while (j < ids.size() && ids[j] == ids[j - 1] + 1) ++j;
        skipped.push_back({table, ids[i], ids[j - 1], kind});
        i = j;
    }
}

namespace {

// Takes id out of the stretches of kind of table that skipped names.
void unname(const QString& table, SkippedRows::Kind kind, std::int64_t id,
            std::vector<SkippedRows>& skipped) {
    for (std::size_t i = 0; i < skipped.size(); ++i) {
        SkippedRows s = skipped[i];
        if (s.kind != kind || s.table != table || id < s.first || (s.last && id > *s.last))
            continue;
        if (s.first == id && s.last == id) {
            skipped.erase(skipped.begin() + std::ptrdiff_t(i));
        } else if (s.first == id) {
            skipped[i].first = id + 1;
        } else if (s.last == id) {
            skipped[i].last = id - 1;
        } else {
            skipped[i].last = id - 1;
            s.first = id + 1;
            skipped.insert(skipped.begin() + std::ptrdiff_t(i) + 1, s);
        }
        return;
    }
}

bool named(const QString& table, SkippedRows::Kind kind, std::int64_t id,
           const std::vector<SkippedRows>& skipped) {
    return std::any_of(skipped.begin(), skipped.end(), [&](const SkippedRows& s) {
        return s.kind == kind && s.table == table && id >= s.first && (!s.last || id <= *s.last);
    });
}

}  // namespace

void takeBackStrays(Database& target, const QString& table, const TableLayout& layout, int encoding,
                    BtreeReader& reader, std::vector<BtreeReader::Stray> strays,
                    const std::map<std::int64_t, RowFit>& checked,
                    std::vector<SkippedRows>& skipped, bool toCheck,
                    std::vector<BtreeReader::Stray>* passedOver,
                    std::vector<std::int64_t>* refusedIds,
                    const std::set<std::uint32_t>* freedLeaves) {
    // Rows of a tree come in rising ids already: sorted only where they do
    // not, since sorting takes room for half of them.
    const auto byId = [](const BtreeReader::Stray& a, const BtreeReader::Stray& b) {
        return a.rowid < b.rowid;
    };
    if (!std::is_sorted(strays.begin(), strays.end(), byId))
        std::stable_sort(strays.begin(), strays.end(), byId);
    Statement present = target.prepare(
        QStringLiteral("SELECT 1 FROM main.%1 WHERE rowid = ?1").arg(quotedName(table)), false);
    Statement remove = target.prepare(
        QStringLiteral("DELETE FROM main.%1 WHERE rowid = ?1").arg(quotedName(table)), false);
    // A row that replaces one held is written in a savepoint of its own, so
    // that the one held comes back where the new file's keys refuse it; any
    // other row refused leaves the file as it was (the writer ignores what
    // its keys refuse). The statements are made once.
    Statement savepoint = target.prepare(QStringLiteral("SAVEPOINT stray"), false);
    Statement release = target.prepare(QStringLiteral("RELEASE stray"), false);
    Statement rollback = target.prepare(QStringLiteral("ROLLBACK TO stray"), false);
    std::vector<std::int64_t> written, refused;
    RowWriter writer(target, table, layout, encoding, RowWriter::Mode::Here);
    std::vector<StoredValue> values;
    // A row not written where another copy of its id is held stays in the
    // safety copy, for the caller to name or to call an old copy.
    const auto passOver = [&](const BtreeReader::Stray& s) {
        if (passedOver) passedOver->push_back(s);
    };
    std::vector<RowCopy> copies;
    for (std::size_t next = 0; next < strays.size();) {
        // Of the copies of one id found apart, the one copyKept keeps; the
        // others are passed over.
        const std::int64_t id = strays[next].rowid;
        const std::size_t first = next;
        copies.clear();
        for (; next < strays.size() && strays[next].rowid == id; ++next)
            copies.push_back({strays[next].fit, strays[next].contradictions, false,
                              freedLeaves && freedLeaves->count(strays[next].page) > 0});
        const std::size_t kept = first + copyKept(copies.data(), copies.size());
        for (std::size_t k = first; k < next; ++k)
            if (k != kept) passOver(strays[k]);
        const BtreeReader::Stray& stray = strays[kept];
        present.reset();
        present.bindInt(1, id);
        const bool held = present.step();
        present.reset();
        // A row kept that is not named to check was confirmed by the table.
        const auto heldFit = checked.find(id);
        const bool heldToCheck = held && named(table, SkippedRows::Kind::Check, id, skipped);
        const bool replaces =
            held && strayReplaces(heldToCheck && heldFit != checked.end() ? heldFit->second
                                                                          : RowFit::Confirmed,
                                  stray.fit);
        if (held && !replaces) {
            passOver(stray);
            continue;
        }
        if (!reader.rowAt(stray.page, stray.cell, values)) continue;
        if (replaces) {
            savepoint.run();
            remove.reset();
            remove.bindInt(1, id);
            remove.run();
        }
        if (writer.add(id, values, false)) {
            if (replaces) release.run();
            unname(table, SkippedRows::Kind::Rows, id, skipped);
            if (heldToCheck) unname(table, SkippedRows::Kind::Check, id, skipped);
            // A row one of its table's indexes omits or lists otherwise is
            // one to check, whatever another index says.
            if (toCheck && stray.fit != RowFit::Confirmed) written.push_back(id);
        } else if (replaces) {
            rollback.run();
            release.run();
        } else {
            // Refused by the new file's keys where it replaces nothing: the
            // row is lost, and named so where no stretch names its id yet.
            // It stays in the safety copy, named with the rest no table took
            // (it may be a table of the user's, taken for this one).
            if (!named(table, SkippedRows::Kind::Rows, id, skipped)) refused.push_back(id);
            if (refusedIds) refusedIds->push_back(id);
            passOver(stray);
        }
    }
    nameStretches(table, written, SkippedRows::Kind::Check, skipped);
    nameStretches(table, refused, SkippedRows::Kind::Rows, skipped);
}

}  // namespace data::repairing
