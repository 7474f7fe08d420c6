/*
 * Lays a card's clock movements into Cartellino rows and moves those rows between memory and the
 * scratch table. SlotWalk takes the movements in the query's order and keeps the current group:
 * its day, its key fields by card kind, the movement's position in it and the department carried
 * over. Each movement's row is found through a map keyed by day, employee and order key, or added
 * at the end. The same map serves the rows a caller passed in. readMovements and movementColumns
 * must agree on column order, as must writeCardRows and readCardRows with Cartellino's columns.
 */
#include "clockcards/cardslots.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>

#include "calculation/orderhours.h"
#include "data/database.h"
#include "data/regional.h"

namespace clockcards {

namespace {

using RowKey = std::tuple<qint64, std::int64_t, std::int64_t, std::int64_t, std::int64_t>;

RowKey keyOf(const QDate& day, std::int64_t employee, std::int64_t year, std::int64_t order,
             std::int64_t progressive) {
    return {day.toJulianDay(), employee, year, order, progressive};
}

RowKey keyOf(const CardRow& r) {
    return keyOf(r.day, r.employee, r.year, r.order, r.progressive);
}

// The walk over a card's movements: the current group and the position of the
// current movement in it.
class SlotWalk {
public:
    // The index starts from the rows passed in; when two rows share a key, emplace keeps the
    // first, so only that one receives movements.
    SlotWalk(std::vector<CardRow>& rows, const SlotRules& rules) : rows_(rows), rules_(rules) {
        for (size_t i = 0; i < rows_.size(); ++i) index_.emplace(keyOf(rows_[i]), i);
    }

    void add(const ClockMovement& m) {
        // A Null year, order or progressive is taken as 0, so Null and 0 fall into the same group
        // and row.
        const std::int64_t year = m.year.value_or(0);
        const std::int64_t order = m.order.value_or(0);
        const std::int64_t progressive = m.progressive.value_or(0);
        if (startsGroup(m, year, order, progressive)) {
            started_ = true;
            day_ = m.day;
            employee_ = m.employee;
            year_ = year;
            order_ = order;
            progressive_ = progressive;
            position_ = 1;
            takeDepartment(m);
        } else if (position_ <= 10) {
            ++position_;
        }
        CardRow& row = rowFor(m, year, order, progressive);
        if (rules_.kind != CardKind::Marks) row.department = department_;
        place(row, m);
    }

private:
    bool startsGroup(const ClockMovement& m, std::int64_t year, std::int64_t order,
                     std::int64_t progressive) const {
        // The first movement of all, and any change of day, always starts a new group, whatever
        // the card kind.
        if (!started_ || m.day != day_) return true;
        switch (rules_.kind) {
            case CardKind::Employee:
                return year != year_ || order != order_ || progressive != progressive_;
            case CardKind::Marks:
                return false;
            case CardKind::Order:
                return m.employee != employee_;
        }
        // Reached only by a value outside the three kinds.
        return true;
    }

    // At the start of a group: the employee card takes the order's department
    // when it is not empty, the order card the employee's when it is not
    // Null; otherwise the group keeps the department of the group before.
    void takeDepartment(const ClockMovement& m) {
        // department_ is never reset, so it also carries across days: on the order card, an
        // employee whose RepDip is Null after one whose RepDip is "X" keeps "X".
        if (rules_.kind == CardKind::Employee && !isEmptyDepartment(m.orderDepartment))
            department_ = *m.orderDepartment;
        else if (rules_.kind == CardKind::Order && m.employeeDepartment)
            department_ = *m.employeeDepartment;
    }

    CardRow& rowFor(const ClockMovement& m, std::int64_t year, std::int64_t order,
                    std::int64_t progressive) {
        CardRow wanted;
        wanted.day = day_;
        switch (rules_.kind) {
            case CardKind::Employee:
                // The employee card's rows carry the card's employee number, not the movement's.
                wanted.employee = rules_.cardEmployee;
                wanted.year = year;
                wanted.order = order;
                wanted.progressive = progressive;
                break;
            case CardKind::Marks:
                // The marks card leaves the order key at 0, so its movements land on a day row
                // that addDayRows made for the same employee.
                wanted.employee = rules_.cardEmployee;
                break;
            case CardKind::Order:
                wanted.employee = m.employee;
                wanted.year = rules_.year;
                wanted.order = rules_.order;
                wanted.progressive = rules_.progressive;
                break;
        }
        // emplace returns the existing index when the key is known; only a new key appends the
        // row, and the index then points at it.
        const auto [it, added] = index_.emplace(keyOf(wanted), rows_.size());
        if (added) rows_.push_back(wanted);
        return rows_[it->second];
    }

    void place(CardRow& row, const ClockMovement& m) const {
        if (position_ > 10) return;
        // The position maps straight to a slot: position 3 fills slot 2 (entry 2), position 4
        // fills slot 3 (exit 2).
        const size_t slot = size_t(position_ - 1);
        row.times[slot] = Slot{m.hour, m.minute};
        // On a row reused by a later group of the same day, such as order A, then B, then A again,
        // this zeroes exit 1 and pairs 2 and 3 that the earlier group wrote; slots 6 to 9 keep
        // their times.
        if (position_ == 1)
            for (size_t s = 1; s < 6; ++s) row.times[s] = Slot{0, 0};
    }

    std::vector<CardRow>& rows_;
    const SlotRules& rules_;
    std::map<RowKey, size_t> index_;
    bool started_ = false;
    QDate day_;
    std::int64_t employee_ = 0, year_ = 0, order_ = 0, progressive_ = 0;
    int position_ = 0;
    std::optional<QString> department_;
};

}  // namespace

bool isEmptyDepartment(const std::optional<QString>& department) {
    return !department || department->trimmed().isEmpty();
}

void RiempiCartellino(std::vector<CardRow>& rows, std::span<const ClockMovement> movements,
                      const SlotRules& rules) {
    SlotWalk walk(rows, rules);
    for (const ClockMovement& m : movements) walk.add(m);
}

void sortCardRows(std::vector<CardRow>& rows,
                  const std::function<bool(const CardRow&, const CardRow&)>& before) {
    // Sorted through their positions: each row is moved once, into its place.
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorting indices with stable_sort keeps the order of rows that `before` finds equal, and each
    // row is then moved exactly once.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t i, std::size_t j) { return before(rows[i], rows[j]); });
    std::vector<CardRow> sorted;
    sorted.reserve(rows.size());
    for (std::size_t i : order) sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

void addDayRows(std::vector<CardRow>& rows, const QDate& from, const QDate& to,
                std::int64_t employee) {
    // The days already taken are collected from every row, whatever its employee, and sorted for
    // binary_search.
    std::vector<qint64> taken;
    taken.reserve(rows.size());
    for (const CardRow& r : rows) taken.push_back(r.day.toJulianDay());
    std::sort(taken.begin(), taken.end());
    // When `from` is after `to` or not valid, nothing is added; from the 1st to the 3rd, with a
    // row already on the 2nd, the 1st and the 3rd are appended.
    for (QDate d = from; d.isValid() && d <= to; d = d.addDays(1)) {
        if (std::binary_search(taken.begin(), taken.end(), d.toJulianDay())) continue;
        CardRow r;
        r.day = d;
        r.employee = employee;
        rows.push_back(r);
    }
}

QString movementColumns() {
    // readMovements reads these columns by position 0 to 8, so the list and its order must stay as
    // they are.
    return QStringLiteral("Data, Dipendente, Anno, Ordine, ") + calculation::movementProgressive() +
           QStringLiteral(", Ora, Minuti, RepOrd, RepDip");
}

std::vector<ClockMovement> readMovements(data::Statement& query) {
    auto number = [&](int col) {
        return query.isNull(col) ? std::nullopt : std::optional<std::int64_t>(query.columnInt(col));
    };
    auto text = [&](int col) {
        return query.isNull(col) ? std::nullopt : std::optional<QString>(query.columnText(col));
    };
    std::vector<ClockMovement> movements;
    while (query.step()) {
        ClockMovement m;
        // A date that does not parse becomes an invalid QDate instead of failing the read.
        m.day = data::fromIsoDate(query.columnText(0)).value_or(QDate());
        m.employee = query.columnInt(1);
        m.year = number(2);
        m.order = number(3);
        m.progressive = number(4);
        m.hour = number(5);
        m.minute = number(6);
        m.orderDepartment = text(7);
        m.employeeDepartment = text(8);
        movements.push_back(std::move(m));
    }
    return movements;
}

void writeCardRows(data::Database& scratch, std::span<const CardRow> rows) {
    // Every row is deleted first, so the table holds only these rows afterwards.
    scratch.exec(QStringLiteral("DELETE FROM main.Cartellino"));
    QString sql = QStringLiteral(
        "INSERT INTO main.Cartellino (Data, Dipend, Anno, Ordine, Progressivo, Reparto");
    // Each pair writes OraE, MinE, OraU, MinU, the same entry-then-exit order as the times slots;
    // 6 key columns plus 20 time columns give 26 placeholders, the first "?" and 25 more.
    static const char* const names[] = {"E", "U"};
    for (int pair = 1; pair <= 5; ++pair)
        for (const char* side : names)
            sql += QStringLiteral(", Ora%1%2, Min%1%2").arg(QLatin1String(side)).arg(pair);
    sql += QStringLiteral(") VALUES (?") + QStringLiteral(", ?").repeated(25) + QLatin1Char(')');
    data::Statement insert = scratch.prepare(sql, false);
    for (const CardRow& r : rows) {
        insert.bindText(1, data::isoDate(r.day));
        insert.bindInt(2, r.employee);
        insert.bindInt(3, r.year);
        insert.bindInt(4, r.order);
        insert.bindInt(5, r.progressive);
        if (r.department)
            insert.bindText(6, *r.department);
        else
            insert.bindNull(6);
        // Slot s binds its hour at 7 + 2s and its minute at 8 + 2s, so slot 9 ends on parameter
        // 26.
        int p = 7;
        for (const Slot& s : r.times) {
            if (s.hour)
                insert.bindInt(p, *s.hour);
            else
                insert.bindNull(p);
            if (s.minute)
                insert.bindInt(p + 1, *s.minute);
            else
                insert.bindNull(p + 1);
            p += 2;
        }
        // Every parameter is bound again for each row, so no value is left over from the row
        // before.
        insert.run();
    }
}

std::vector<CardRow> readCardRows(data::Database& scratch) {
    QString sql = QStringLiteral("SELECT Data, Dipend, Anno, Ordine, Progressivo, Reparto");
    for (int pair = 1; pair <= 5; ++pair)
        sql += QStringLiteral(", OraE%1, MinE%1, OraU%1, MinU%1").arg(pair);
    sql += QStringLiteral(
        " FROM main.Cartellino ORDER BY Data, Dipend, Anno, Ordine, Progressivo, rowid");
    data::Statement st = scratch.prepare(sql, false);
    auto number = [&](int col) {
        return st.isNull(col) ? std::nullopt : std::optional<std::int64_t>(st.columnInt(col));
    };
    std::vector<CardRow> rows;
    while (st.step()) {
        CardRow r;
        r.day = data::fromIsoDate(st.columnText(0)).value_or(QDate());
        r.employee = st.columnInt(1);
        r.year = st.columnInt(2);
        r.order = st.columnInt(3);
        r.progressive = st.columnInt(4);
        if (!st.isNull(5)) r.department = st.columnText(5);
        // Slot s reads its hour from column 6 + 2s and its minute from column 7 + 2s, up to
        // columns 24 and 25.
        for (int s = 0; s < 10; ++s)
            r.times[size_t(s)] = Slot{number(6 + 2 * s), number(7 + 2 * s)};
        rows.push_back(std::move(r));
    }
    return rows;
}

}  // namespace clockcards
