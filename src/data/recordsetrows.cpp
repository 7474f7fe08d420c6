#include <algorithm>
#include <functional>

#include "data/recordsetimpl.h"

namespace data {

using namespace detail;

// The statement that reads rows by id: BETWEEN (contiguous ascending ids)
// or an IN list of kBatchRows ids.
Statement Recordset::Impl::prepareRows(bool inList) const {
    QString where;
    const int first = selectParams + 1;
    if (inList) {
        QStringList marks;
        for (qsizetype i = 0; i < kBatchRows; ++i) marks << QStringLiteral("?%1").arg(first + i);
        where = idExpr + QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    } else {
        where = idExpr + QStringLiteral(" BETWEEN ?%1 AND ?%2").arg(first).arg(first + 1);
    }
    const QString identity =
        identityExtra.isEmpty() ? QString() : QStringLiteral(", ") + identityExtra;
    Statement st(db,
                 QStringLiteral("SELECT ") + selectList + QStringLiteral(", ") + idExpr + identity +
                     QLatin1Char(' ') + fromClause + QStringLiteral(" WHERE ") + where,
                 false);
    for (int i = 0; i < selectParams && i < params.size(); ++i) st.bind(i + 1, params.at(i));
    return st;
}

void Recordset::Impl::invalidate() const {
    for (Batch& b : batches) b.start = -1;
}

// The row at index i (empty when the row is gone).
RowRef Recordset::Impl::row(qsizetype i) const {
    if (!dynaset) return cellsOf(snapshot, i);
    for (int k = 0; k < 2; ++k) {
        const Batch& b = batches[k];
        if (b.start >= 0 && i >= b.start && i < b.start + b.count) {
            lastBatch = k;
            return cellsOf(b, i);
        }
    }
    const int k = 1 - lastBatch;
    if (const qsizetype window = rowsEachPass(); window > 0) {
        const qsizetype start = (i / window) * window;
        load(batches[k], start, std::min(window, size() - start));
    } else {
        const qsizetype start = (i / kBatchRows) * kBatchRows;
        load(batches[k], start, std::min(rowsToRead(start), size() - start));
    }
    lastBatch = k;
    return cellsOf(batches[k], i);
}

// How many rows a read takes when each read costs the engine a pass over a
// whole table, whatever rows it asks for: its plan for rows by id scans a
// table as its outer loop, or makes a subquery's rows whole (a view the ids
// cannot reach into, such as one over a compound of a named query); 0 when
// the engine searches the rows by their ids. Such a read takes the rows of a
// read-ahead window at once, by the range of their ids, so a walk through the
// rows costs the engine a pass for each window rather than for each batch.
qsizetype Recordset::Impl::rowsEachPass() const {
    if (passRows >= 0) return passRows;
    passRows = 0;  // a table's rows are searched by their ids
    if (viewSql.isEmpty()) return passRows;
    if (!rowsBetween.isValid()) rowsBetween = prepareRows(false);
    Statement plan(db,
                   QStringLiteral("EXPLAIN QUERY PLAN ") +
                       QString::fromUtf8(sqlite3_sql(rowsBetween.handle())),
                   false);
    struct Step {
        int id, parent;
        QString detail;
    };
    std::vector<Step> steps;
    while (plan.step())
        steps.push_back({int(plan.columnInt(0)), int(plan.columnInt(1)), plan.columnText(3)});
    auto isLoop = [](const QString& d) {
        return d.startsWith(QLatin1String("SCAN ")) || d.startsWith(QLatin1String("SEARCH "));
    };
    auto isScan = [](const QString& d) {
        return d.startsWith(QLatin1String("SCAN ")) &&
               !d.startsWith(QLatin1String("SCAN CONSTANT ROW"));
    };
    // Whether a step, or one within it, scans a table.
    std::function<bool(int)> scans = [&](int id) {
        for (const Step& s : steps)
            if (s.parent == id && (isScan(s.detail) || scans(s.id))) return true;
        return false;
    };
    bool whole = false;
    for (size_t j = 0; j < steps.size() && !whole; ++j) {
        const Step& s = steps[j];
        if (s.detail.startsWith(QLatin1String("MATERIALIZE")) ||
            s.detail.startsWith(QLatin1String("CO-ROUTINE")))
            whole = scans(s.id);
        // The outer loop of its query: the first loop among its siblings.
        bool outer = isLoop(s.detail);
        for (size_t e = 0; e < j && outer; ++e)
            if (steps[e].parent == s.parent && isLoop(steps[e].detail)) outer = false;
        if (outer && isScan(s.detail)) whole = true;
    }
    passRows = whole ? std::max(kBatchRows, kReadAheadCells / std::max(columnCount, 1) /
                                                kBatchRows * kBatchRows)
                     : 0;
    return passRows;
}

// How many rows to read from start. Reading rows by id in an order of their
// own (a sort) costs a search of the table for each; read together, in id
// order, they are found close to the one before. So a walk that goes on from
// the rows read last into the next ones reads twice as many each time, up to
// a window of about four MiB of values; any other move reads one batch.
qsizetype Recordset::Impl::rowsToRead(qsizetype start) const {
    const Batch& last = batches[lastBatch];
    if (idsAscending || last.start < 0 || start != last.start + last.count) return kBatchRows;
    const qsizetype most =
        std::clamp(kReadAheadCells / std::max(columnCount, 1) / kBatchRows * kBatchRows, kBatchRows,
                   kReadAheadRows);
    return std::min(last.count * 2, most);
}

RowRef Recordset::Impl::cellsOf(const Batch& b, qsizetype i) const {
    const qsizetype r = i - b.start;
    if (!b.present[size_t(r)]) return {};
    return RowRef{b.cells.data() + r * columnCount, b.arena.data()};
}

void Recordset::Impl::load(Batch& b, qsizetype start, qsizetype count) const {
    b.start = -1;
    // Cells of rows not found are never read: only grow them.
    if (b.cells.size() < size_t(count * columnCount)) b.cells.resize(size_t(count * columnCount));
    b.present.assign(size_t(count), 0);
    b.arena.clear();
    const std::int64_t* seg = ids.data() + start;
    bool ascending = true;
    for (qsizetype i = 1; i < count && ascending; ++i) ascending = seg[i] > seg[i - 1];
    const bool dense =
        ascending && double(seg[count - 1]) - double(seg[0]) < 2.0 * double(count) + 64;
    const bool track = tracksIdentity();
    const bool extra = track && !identityExtra.isEmpty();
    std::vector<std::int64_t> identity(track ? size_t(count) : 0);
    const int idCol = columnCount;
    // Reads the engine's current row into its slot (-1: not one of ours).
    auto take = [&](sqlite3_stmt* h, qsizetype slot) {
        if (slot < 0 || b.present[size_t(slot)]) return;
        b.present[size_t(slot)] = 1;
        readCells(h, columnCount, &b.cells[size_t(slot * columnCount)], b.arena);
        if (extra) identity[size_t(slot)] = sqlite3_column_int64(h, idCol + 1);
    };
    // The ids in ascending order with their slots; repeated ids side by side.
    auto& order = loadOrder;
    order.clear();
    if (passRows > 0) {
        // One pass for the rows between the least id and the greatest.
        order.reserve(size_t(count));
        for (qsizetype i = 0; i < count; ++i) order.emplace_back(seg[i], i);
        std::sort(order.begin(), order.end());
        Statement& st = rowsBetween;
        st.bindInt(selectParams + 1, order.front().first);
        st.bindInt(selectParams + 2, order.back().first);
        ResetGuard guard{st};
        sqlite3_stmt* h = st.handle();
        while (st.step()) {
            const std::int64_t id = sqlite3_column_int64(h, idCol);
            const auto at =
                std::lower_bound(order.begin(), order.end(), std::make_pair(id, qsizetype(-1)));
            take(h, at != order.end() && at->first == id ? at->second : -1);
        }
    } else if (dense) {
        if (!rowsBetween.isValid()) rowsBetween = prepareRows(false);
        Statement& st = rowsBetween;
        st.bindInt(selectParams + 1, seg[0]);
        st.bindInt(selectParams + 2, seg[count - 1]);
        ResetGuard guard{st};
        const bool contiguous = seg[count - 1] - seg[0] == count - 1;
        sqlite3_stmt* h = st.handle();
        while (st.step()) {
            const std::int64_t id = sqlite3_column_int64(h, idCol);
            qsizetype slot = -1;
            if (contiguous) {
                slot = qsizetype(id - seg[0]);
                if (slot >= count) slot = -1;
            } else {
                const auto* p = std::lower_bound(seg, seg + count, id);
                if (p != seg + count && *p == id) slot = p - seg;
            }
            take(h, slot);
        }
    } else {
        order.reserve(size_t(count));
        for (qsizetype i = 0; i < count; ++i) order.emplace_back(seg[i], i);
        std::sort(order.begin(), order.end());
        if (!rowsIn.isValid()) rowsIn = prepareRows(true);
        Statement& st = rowsIn;
        sqlite3_stmt* h = st.handle();
        // One IN list of kBatchRows ids at a time, in id order.
        for (qsizetype from = 0; from < count; from += kBatchRows) {
            const auto first = order.begin() + from;
            const auto last = order.begin() + std::min(from + kBatchRows, count);
            for (qsizetype j = 0; j < kBatchRows; ++j) {
                if (first + j < last)
                    st.bindInt(int(selectParams + 1 + j), first[j].first);
                else
                    st.bindNull(int(selectParams + 1 + j));
            }
            ResetGuard guard{st};
            // The engine gives the rows in id order: follow them along the list.
            auto next = first;
            while (st.step()) {
                const std::int64_t id = sqlite3_column_int64(h, idCol);
                if (next != last && next->first > id)
                    next = std::lower_bound(first, last, std::make_pair(id, qsizetype(-1)));
                while (next != last && next->first < id) ++next;
                take(h, next != last && next->first == id ? next->second : -1);
            }
        }
    }
    // With repeated ids (a view that repeats a base row) every position shows the row.
    for (size_t j = 1; j < order.size(); ++j) {
        if (order[j].first != order[j - 1].first) continue;
        const qsizetype from = order[j - 1].second, to = order[j].second;
        if (b.present[size_t(from)] && !b.present[size_t(to)]) {
            std::copy_n(&b.cells[size_t(from * columnCount)], columnCount,
                        &b.cells[size_t(to * columnCount)]);
            b.present[size_t(to)] = 1;
            if (extra) identity[size_t(to)] = identity[size_t(from)];
        }
    }
    if (track) {
        if (!extra)
            for (qsizetype r = 0; r < count; ++r)
                if (b.present[size_t(r)])
                    identity[size_t(r)] =
                        identityOfCells(&b.cells[size_t(r * columnCount)], b.arena.data());
        // A row whose identity is not the one read with its id is gone.
        for (qsizetype r = 0; r < count; ++r)
            if (b.present[size_t(r)] && identity[size_t(r)] != identities[size_t(start + r)])
                b.present[size_t(r)] = 0;
    }
    b.start = start;
    b.count = count;
}

}  // namespace data
