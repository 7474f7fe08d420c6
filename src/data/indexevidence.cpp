#include "data/indexevidence.h"

#include <algorithm>
#include <array>
#include <exception>
#include <system_error>
#include <utility>

#include "data/database.h"
#include "data/dberror.h"
#include "data/jetsql.h"

namespace data::repairing {

namespace {

// The evidence of an index: what its pages list, read by its definition,
// into room's memory.
IndexCheck indexCheck(BtreeReader& reader, const IndexDefinition& definition,
                      std::vector<IndexEntry> room) {
    const auto& keys = definition.keys;
    // Named once: every entry is compared with the one before it.
    std::vector<Collation> collations;
    for (const IndexDefinition::Key& key : keys)
        collations.push_back(collationNamed(key.collation));
    const auto order = [&](const std::vector<StoredValue>& a, const std::vector<StoredValue>& b) {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const int c = compareStored(a[k], b[k], collations[k]);
            if (c != 0) return keys[k].descending ? -c : c;
        }
        return 0;
    };
    IndexCheck check;
    check.columns = definition.columns;
    check.partial = definition.partial;
    check.contents = reader.readIndex(definition.root, keys.size(), order, std::move(room));
    return check;
}

// The place of the first entry not below key, looked for from place on
// when every entry before place is below it (rows come mostly in rising
// ids, each a few entries past the last), else among all.
std::size_t firstFrom(const std::vector<IndexEntry>& entries, std::size_t place, IndexEntry key) {
    const std::size_t n = entries.size();
    if (place > n || (place > 0 && !(entries[place - 1] < key)))
        return std::size_t(std::lower_bound(entries.begin(), entries.end(), key) - entries.begin());
    std::size_t low = place, step = 1;
    while (low + step <= n && entries[low + step - 1] < key) {
        low += step;
        step *= 2;
    }
    const std::size_t high = std::min(n, low + step);
    return std::size_t(std::lower_bound(entries.begin() + std::ptrdiff_t(low),
                                        entries.begin() + std::ptrdiff_t(high), key) -
                       entries.begin());
}

}  // namespace

Collation collationNamed(const QString& name) {
    if (name.compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0) return Collation::NoCase;
    if (name.compare(QLatin1String("RTRIM"), Qt::CaseInsensitive) == 0) return Collation::RTrim;
    return Collation::Binary;
}

int compareStored(const StoredValue& a, const StoredValue& b, Collation collation) {
    using Type = StoredValue::Type;
    const auto rank = [](Type t) {
        return t == Type::Null                         ? 0
               : t == Type::Integer || t == Type::Real ? 1
               : t == Type::Text                       ? 2
                                                       : 3;
    };
    if (rank(a.type) != rank(b.type)) return rank(a.type) < rank(b.type) ? -1 : 1;
    switch (rank(a.type)) {
        case 0:
            return 0;
        case 1: {
            if (a.type == Type::Integer && b.type == Type::Integer)
                return a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
            const double x = a.type == Type::Integer ? double(a.integer) : a.real;
            const double y = b.type == Type::Integer ? double(b.integer) : b.real;
            return x < y ? -1 : x > y ? 1 : 0;
        }
        case 2:
            if (collation == Collation::NoCase)
                return compareNoCase(QString::fromUtf8(a.bytes.data(), qsizetype(a.bytes.size())),
                                     QString::fromUtf8(b.bytes.data(), qsizetype(b.bytes.size())));
            if (collation == Collation::RTrim) {
                std::string_view x = a.bytes, y = b.bytes;
                while (!x.empty() && x.back() == ' ') x.remove_suffix(1);
                while (!y.empty() && y.back() == ' ') y.remove_suffix(1);
                return x.compare(y);
            }
            break;
        default:
            break;
    }
    return a.bytes.compare(b.bytes);
}

std::optional<IndexDefinition> indexDefinition(Database& defs, const QString& table,
                                               const QString& name, std::uint32_t root) {
    IndexDefinition definition;
    definition.root = root;
    try {
        Statement info = defs.prepare(
            QStringLiteral("SELECT cid, coll, desc FROM pragma_index_xinfo(?1) WHERE key = 1 "
                           "ORDER BY seqno"),
            false);
        info.bindText(1, name);
        while (info.step()) {
            definition.columns.push_back(int(info.columnInt(0)));
            definition.keys.push_back({info.columnText(1), info.columnInt(2) != 0});
        }
        Statement partial = defs.prepare(
            QStringLiteral("SELECT partial FROM pragma_index_list(?1) WHERE name = ?2"), false);
        partial.bindText(1, table).bindText(2, name);
        if (!partial.step()) return std::nullopt;
        definition.partial = partial.columnInt(0) != 0;
    } catch (const DbError&) {
        return std::nullopt;
    }
    if (definition.columns.empty() ||
        std::any_of(definition.columns.begin(), definition.columns.end(),
                    [](int c) { return c < -1; }))
        return std::nullopt;
    return definition;
}

namespace {

ThreadStart& threadStart() {
    static ThreadStart start;
    return start;
}

}  // namespace

ThreadStart replaceThreadStart(ThreadStart start) {
    std::swap(threadStart(), start);
    return start;
}

void runEach(std::size_t count, const std::function<void(std::size_t)>& work,
             const ThreadStart& start) {
    const ThreadStart& begin = start ? start : threadStart();
    std::vector<std::exception_ptr> failures(count);
    const auto piece = [&](std::size_t i) {
        try {
            work(i);
        } catch (...) {
            failures[i] = std::current_exception();
        }
    };
    // No thread started here outlives the call: each runs a piece that refers
    // to this frame, and a thread left joinable would end the program.
    std::vector<std::thread> threads;
    threads.reserve(count);
    std::vector<std::size_t> here;  // the pieces no thread could be started for
    here.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        try {
            auto run = [&piece, i] { piece(i); };
            threads.push_back(begin ? begin(run) : std::thread(run));
        } catch (const std::system_error&) {
            here.push_back(i);
        } catch (...) {
            for (std::thread& t : threads)
                if (t.joinable()) t.join();
            throw;
        }
    }
    for (const std::size_t i : here) piece(i);
    for (std::thread& t : threads)
        if (t.joinable()) t.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

std::vector<IndexCheck> indexChecks(const BtreeReader& reader,
                                    const std::vector<IndexDefinition>& definitions) {
    std::vector<IndexCheck> checks(definitions.size());
    std::vector<std::vector<IndexEntry>> rooms(definitions.size());
    for (std::size_t i = 0; i < definitions.size(); ++i)
        rooms[i].reserve(reader.entriesSurveyed(definitions[i].root));
    runEach(definitions.size(), [&](std::size_t i) {
        BtreeReader own = reader;
        checks[i] = indexCheck(own, definitions[i], std::move(rooms[i]));
    });
    return checks;
}

TableEvidence::TableEvidence(const TableLayout& layout, std::vector<IndexCheck> indexes,
                             int encoding)
    : layout_(layout), indexes_(std::move(indexes)), encoding_(encoding) {}

std::int64_t TableEvidence::lastListed() const {
    std::int64_t last = 0;
    for (const IndexCheck& index : indexes_)
        if (index.contents.whole && !index.partial && !index.contents.entries.empty())
            last = std::max(last, index.contents.entries.back().rowid());
    return last;
}

std::size_t TableEvidence::entries() const {
    std::size_t most = 0;
    for (const IndexCheck& index : indexes_) most = std::max(most, index.contents.entries.size());
    return most;
}

std::uint64_t TableEvidence::hashFor(const IndexCheck& index, std::int64_t id,
                                     const std::vector<StoredValue>& values) const {
    std::uint64_t hash = 0;
    for (const int column : index.columns) {
        if (column == -1 || column == layout_.rowidAlias)
            hash = valueHash(hash, StoredValue{StoredValue::Type::Integer, id, 0, {}});
        else
            hash = valueHash(hash, layout_.valueOf(values, std::size_t(column)));
    }
    return hash;
}

std::pair<std::size_t, std::size_t> TableEvidence::entriesOf(std::size_t index,
                                                             std::int64_t id) const {
    // No entry lists a row id outside the range entries hold.
    if (id < 0 || id > IndexEntry::kMostRowid) return {0, 0};
    const auto& entries = indexes_[index].contents.entries;
    // Rows asked of in rising ids: mostly the id is listed once, just where
    // the last look ended.
    const std::size_t place = places_[index];
    if (place < entries.size() && entries[place].rowid() == id &&
        (place == 0 || entries[place - 1].rowid() < id) &&
        (place + 1 == entries.size() || entries[place + 1].rowid() > id)) {
        places_[index] = place + 1;
        return {place, place + 1};
    }
    const std::size_t from = firstFrom(entries, place, IndexEntry::of(id, 0));
    const std::size_t to = id == IndexEntry::kMostRowid
                               ? entries.size()
                               : firstFrom(entries, from, IndexEntry::of(id + 1, 0));
    places_[index] = to;
    return {from, to};
}

bool TableEvidence::confirms(std::int64_t id, const std::vector<StoredValue>& values) const {
    if (places_.size() != indexes_.size()) places_.assign(indexes_.size(), 0);
    for (std::size_t i = 0; i < indexes_.size(); ++i) {
        const auto [from, to] = entriesOf(i, id);
        if (from == to) continue;
        const std::uint64_t hash = hashFor(indexes_[i], id, values);
        const auto& entries = indexes_[i].contents.entries;
        if (std::any_of(entries.begin() + std::ptrdiff_t(from),
                        entries.begin() + std::ptrdiff_t(to),
                        [&](const IndexEntry& e) { return e.lists(hash); }))
            return true;
    }
    return false;
}

RowFit TableEvidence::fit(std::int64_t id, const std::vector<StoredValue>& values,
                          std::uint8_t* contradictionsBy) const {
    bool confirmed = false, contradicted = false, omitted = false, silent = false;
    std::uint8_t contradictions = 0;
    if (places_.size() != indexes_.size()) places_.assign(indexes_.size(), 0);
    // What each index says, where some disagrees: its entries of the id.
    enum class Says : std::uint8_t { Nothing, Confirms, Contradicts, Omits, Silent };
    constexpr std::size_t kMostTold = 16;
    // Each index's is set as it is looked at: a row is asked of many times.
    std::array<Says, kMostTold> says;
    std::array<std::pair<std::size_t, std::size_t>, kMostTold> listed;
    for (std::size_t i = 0; i < indexes_.size(); ++i) {
        const IndexCheck& index = indexes_[i];
        const auto& entries = index.contents.entries;
        const bool listsEveryRow = index.contents.whole && !index.partial;
        const auto tell = [&](Says what) {
            if (i < kMostTold) says[i] = what;
        };
        tell(Says::Nothing);
        if (i < kMostTold) listed[i] = {0, 0};
        const auto [first, last] = entriesOf(i, id);
        const auto from = entries.begin() + std::ptrdiff_t(first);
        const auto to = entries.begin() + std::ptrdiff_t(last);
        if (from == to) {
            // An index is silent past the last row id it lists: rows entered
            // after its last write (a lost write, pages put back from a copy)
            // are not rows it omits. One that lists no row omits every row.
            if (listsEveryRow && (entries.empty() || id < entries.back().rowid()))
                omitted = true, tell(Says::Omits);
            else if (listsEveryRow)
                silent = true, tell(Says::Silent);
            continue;
        }
        if (i < kMostTold)
            listed[i] = {std::size_t(from - entries.begin()), std::size_t(to - entries.begin())};
        const std::uint64_t hash = hashFor(index, id, values);
        if (std::any_of(from, to, [&](const IndexEntry& e) { return e.lists(hash); })) {
            confirmed = true;
            tell(Says::Confirms);
        } else {
            contradicted = true;
            if (contradictions < 255) ++contradictions;
            tell(Says::Contradicts);
        }
    }
    // Pages exchanged between two indexes of the table: an entry of one that
    // lists the row with the values another is made of is the other's entry
    // out of its place, where the other lacks its entry of the row or holds
    // the first one's in turn (each holds a page of the other's), or lists
    // the row as it stands beside the first one's entry. Such an entry says
    // nothing against the row but confirms it, and the index that lacks it
    // where it should be neither omits the row nor is silent on it.
    if ((contradicted || omitted || (confirmed && silent)) && indexes_.size() <= kMostTold) {
        // Whether index holder's entries of the id list the values of index of.
        const auto holds = [&](std::size_t holder, std::size_t of) {
            if (holder == of || listed[holder].first == listed[holder].second ||
                indexes_[holder].columns.size() != indexes_[of].columns.size())
                return false;
            const auto& entries = indexes_[holder].contents.entries;
            const std::uint64_t hash = hashFor(indexes_[of], id, values);
            return std::any_of(entries.begin() + std::ptrdiff_t(listed[holder].first),
                               entries.begin() + std::ptrdiff_t(listed[holder].second),
                               [&](const IndexEntry& e) { return e.lists(hash); });
        };
        contradicted = omitted = silent = false;
        contradictions = 0;
        for (std::size_t i = 0; i < indexes_.size(); ++i) {
            bool exchanged = false;
            for (std::size_t j = 0; j < indexes_.size() && !exchanged; ++j) {
                if (says[i] == Says::Contradicts)
                    exchanged = holds(i, j) && (says[j] == Says::Omits || holds(j, i));
                else if (says[i] == Says::Omits || says[i] == Says::Silent)
                    exchanged = says[j] == Says::Confirms && holds(j, i);
            }
            // The other's entry lists the row as it stands.
            if (says[i] == Says::Contradicts && exchanged) confirmed = true;
            if (says[i] == Says::Contradicts && !exchanged) {
                contradicted = true;
                if (contradictions < 255) ++contradictions;
            }
            if (says[i] == Says::Omits && !exchanged) omitted = true;
            if (says[i] == Says::Silent && !exchanged) silent = true;
        }
    }
    if (contradictionsBy) *contradictionsBy = contradictions;
    // The storage rules are asked only of a row no index confirms. A row one
    // index lists as it stands and another is silent on past the last id it
    // lists (pages put back from a copy of other times) is disputed: which
    // one is stale nothing tells.
    const Storage storage = confirmed ? Storage::Fits : storageOf(layout_, values, encoding_);
    const RowFit fit = fitOf(storage, confirmed, contradicted, omitted || (confirmed && silent));
    return fit == RowFit::Plausible && silent ? RowFit::Unheard : fit;
}

}  // namespace data::repairing
