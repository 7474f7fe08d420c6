#include "calculation/orderhours.h"

#include <algorithm>
#include <string>
#include <vector>

#include "calculation/hours.h"
#include "data/regional.h"
#include "data/wholenumber.h"

namespace calculation {

namespace {

// The scope as a condition on one table. Only fixed texts become SQL; the
// values are bound in the order the parts were added.
class ScopeFilter {
public:
    // dayField: the day as the conditions name it, empty when the scope's
    // days do not narrow the rows (a reader of the rows without a day).
    ScopeFilter(const Scope& scope, const QString& employeeField, const QString& orderField,
                const QString& progressiveField, const QString& dayField = QStringLiteral("Data")) {
        if (!dayField.isEmpty() && scope.from)
            add(dayField + QStringLiteral(" >= ?"), data::isoDate(*scope.from));
        if (!dayField.isEmpty() && scope.to)
            add(dayField + QStringLiteral(" <= ?"), data::isoDate(*scope.to));
        if (scope.employee) add(employeeField + QStringLiteral(" = ?"), qlonglong(*scope.employee));
        if (scope.order) {
            add(QStringLiteral("Anno = ?"), qlonglong(scope.order->year));
            add(orderField + QStringLiteral(" = ?"), qlonglong(scope.order->number));
            add(progressiveField + QStringLiteral(" = ?"), qlonglong(scope.order->progressive));
        }
    }

    // " AND a AND b ..." or nothing.
    QString conditions() const { return conditions_; }

    void bind(data::Statement& st) const {
        for (int i = 0; i < int(values_.size()); ++i) st.bind(i + 1, values_[size_t(i)]);
    }
    // The parameters it binds (1 to count()).
    int count() const { return int(values_.size()); }

private:
    void add(const QString& condition, const QVariant& value) {
        conditions_ += QStringLiteral(" AND ") + condition;
        values_.push_back(value);
    }

    QString conditions_;
    std::vector<QVariant> values_;
};

// The walk over the scope's movements: the current group and its slots.
class GroupWalk {
public:
    GroupWalk(data::Database& db, const OpenGroupSink& sink)
        : insert_(db.prepare(QStringLiteral("INSERT INTO OreLavoro (Dipend, Data, Anno, Ordine, "
                                            "Progressivo, Ora1, Min1, Ora2, Min2, Ora3, Min3, "
                                            "Ora4, Min4) VALUES (?, ?, ?, ?, ?, ?, ?, '0', '0', "
                                            "'0', '0', '0', '0')"),
                             false)),
          sink_(sink) {
        slots_.reserve(64);
    }

    void add(std::int64_t employee, const OrderKey& order, std::string_view day,
             GroupMovement time) {
        if (!collecting_ || employee != employee_ || !(order == order_) || day != day_) {
            if (collecting_) write();
            collecting_ = true;
            employee_ = employee;
            order_ = order;
            day_.assign(day);
            slots_.clear();
            invalid_ = false;
        }
        invalid_ = invalid_ || !time.valid;
        slots_.push_back(time);
        ++counts_.movementsRead;
    }

    void finish() {
        if (collecting_) write();
        collecting_ = false;
    }

    const RebuildCounts& counts() const { return counts_; }

private:
    // Every parameter is bound again before each run, so the texts are bound
    // without a copy: the day, the literals and the digits stay in place until
    // the insert has run. They end with a NUL, which the open-work index's
    // rtrim needs.
    void write() {
        // The employee and the order keep their bindings from the previous
        // group while they stay the same.
        if (!keyBound_ || boundEmployee_ != employee_) insert_.bindInt(1, employee_);
        if (!keyBound_ || !(boundOrder_ == order_)) {
            insert_.bindInt(3, order_.year);
            insert_.bindInt(4, order_.number);
            insert_.bindInt(5, order_.progressive);
        }
        keyBound_ = true;
        boundEmployee_ = employee_;
        boundOrder_ = order_;
        insert_.bindCStringNoCopy(2, day_.c_str());
        if (slots_.size() % 2 != 0 || invalid_) {
            insert_.bindCStringNoCopy(6, "N ");
            insert_.bindCStringNoCopy(7, "");
            insert_.run();
            ++counts_.openGroups;
            if (sink_)
                sink_(OpenGroup{employee_, order_,
                                QString::fromUtf8(day_.data(), qsizetype(day_.size())),
                                std::span<const GroupMovement>(slots_)});
        } else {
            std::int64_t total = 0;
            for (size_t k = 0; k + 1 < slots_.size(); k += 2)
                total += DurataCoppia(slots_[k].hour, slots_[k].minute, slots_[k + 1].hour,
                                      slots_[k + 1].minute);
            const HoursHundredths h = minutesToHours(total);
            const data::Digits hours(h.hours), hundredths(h.hundredths);
            insert_.bindCStringNoCopy(6, hours.c_str());
            insert_.bindCStringNoCopy(7, hundredths.c_str());
            insert_.run();
        }
        ++counts_.hoursWritten;
    }

    data::Statement insert_;
    const OpenGroupSink& sink_;
    bool collecting_ = false;
    std::int64_t employee_ = 0;
    OrderKey order_;
    std::string day_;
    std::vector<GroupMovement> slots_;
    bool invalid_ = false;   // a movement of the group is not valid
    bool keyBound_ = false;  // the insert holds the bindings below
    std::int64_t boundEmployee_ = 0;
    OrderKey boundOrder_;
    RebuildCounts counts_;
};

// The movements of the read that belong to no group, reported in the read's
// order with their numbers (Progr). They come in runs: an employee's
// movements without a year first among the employee's rows, those of a year
// without an order first among the year's. The read carries neither their
// numbers nor their row ids, which would cost every row; at the first row of a
// run this reads the run's numbers, in the read's order, and the read passes
// over the rest of the run.
class UnplacedRuns {
public:
    // orderOfCounter: the reopening counter as the read orders by it.
    UnplacedRuns(data::Database& db, const Scope& scope, const QString& orderOfCounter,
                 const UnplacedSink& report)
        : db_(db),
          filter_(scope, QStringLiteral("Dipendente"), QStringLiteral("Ordine"),
                  movementProgressive(), QStringLiteral("+Data")),
          orderOfCounter_(orderOfCounter),
          report_(report) {}

    // The read's current row (Dipendente, Anno first), which has no year or
    // no order.
    void meet(const data::Statement& read, bool noYear) {
        if (rest_ > 0) {
            --rest_;
            return;
        }
        if (!withoutYear_.isValid()) prepare();
        data::Statement& run = noYear ? withoutYear_ : withoutOrder_;
        run.bindColumn(filter_.count() + 1, read, 0);
        if (!noYear) run.bindColumn(filter_.count() + 2, read, 1);
        const std::int64_t employee = read.columnInt(0);
        std::int64_t rows = 0;
        while (run.step()) {
            ++rows;
            report_({run.columnInt(0), employee, noYear, run.isNull(1), false});
        }
        run.reset();
        rest_ = std::max<std::int64_t>(rows - 1, 0);
    }

private:
    // Most reads meet no such movement: the statements are made at the first.
    void prepare() {
        // The days as stored ("+") keep the engine on Movimenti_Calcolo, sought
        // by employee and year.
        const QString where = QStringLiteral(" FROM Movimenti WHERE +Data IS NOT NULL") +
                              filter_.conditions() + QStringLiteral(" AND Dipendente = ? AND ");
        const QString order = orderOfCounter_ + QStringLiteral(", Data, Ora, Minuti, Causale");
        withoutYear_ = db_.prepare(QStringLiteral("SELECT Progr, Ordine") + where +
                                       QStringLiteral("Anno IS NULL ORDER BY Ordine, ") + order,
                                   false);
        withoutOrder_ =
            db_.prepare(QStringLiteral("SELECT Progr, Ordine") + where +
                            QStringLiteral("Anno = ? AND Ordine IS NULL ORDER BY ") + order,
                        false);
        filter_.bind(withoutYear_);
        filter_.bind(withoutOrder_);
    }

    data::Database& db_;
    ScopeFilter filter_;
    QString orderOfCounter_;
    const UnplacedSink& report_;
    data::Statement withoutYear_;
    data::Statement withoutOrder_;
    std::int64_t rest_ = 0;  // rows of the current run the read has still to pass
};

// Whether the file stores every reopening counter (its triggers turn an empty
// one into 0): then the stored counter orders the movements as the counter
// taken as 0 does. A file from before those triggers may still hold empty ones.
bool countersStored(data::Database& db) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' "
                                    "AND name = 'Movimenti_NullCounterInserted'"))
               .toInt() > 0;
}

// Reading every movement through Movimenti_Calcolo, which holds the read's
// columns in the read's order, costs about what reading a tenth of them by
// day and sorting them does (measured on a million movements). So a range of
// days that covers at least this share of the days from the first movement to
// the last is read that way, a narrower one by day.
constexpr double kWholeReadShare = 0.125;

bool readsMostMovements(data::Database& db, const Scope& scope) {
    if (!scope.from || !scope.to || scope.employee || scope.order) return false;
    data::Statement span = db.prepare(
        QStringLiteral("SELECT (SELECT min(Data) FROM Movimenti), (SELECT max(Data) FROM "
                       "Movimenti)"),
        false);
    if (!span.step() || span.isNull(0) || span.isNull(1)) return false;
    const std::optional<QDate> first = data::fromIsoDate(span.columnText(0));
    const std::optional<QDate> last = data::fromIsoDate(span.columnText(1));
    if (!first || !last || *last < *first) return false;
    const QDate from = std::max(*first, *scope.from), to = std::min(*last, *scope.to);
    if (to < from) return false;
    const double covered = double(from.daysTo(to) + 1), all = double(first->daysTo(*last) + 1);
    return covered >= kWholeReadShare * all;
}

}  // namespace

QString movementProgressive(const QString& table) {
    return table.isEmpty() ? QStringLiteral("IFNULL(Progressivo, 0)")
                           : QStringLiteral("IFNULL(%1.Progressivo, 0)").arg(table);
}

Scope Scope::days(const QDate& from, const QDate& to) {
    Scope s;
    s.from = from;
    s.to = to;
    return s;
}

Scope Scope::employeeDay(std::int64_t employee, const QDate& day) {
    Scope s = days(day, day);
    s.employee = employee;
    return s;
}

Scope Scope::employeeOrder(std::int64_t employee, const OrderKey& order) {
    Scope s;
    s.employee = employee;
    s.order = order;
    return s;
}

std::int64_t deleteScopeHours(data::Database& db, const Scope& scope) {
    const ScopeFilter filter(scope, QStringLiteral("Dipend"), QStringLiteral("Ordine"),
                             QStringLiteral("Progressivo"));
    data::Statement del = db.prepare(
        QStringLiteral("DELETE FROM OreLavoro WHERE 1 = 1") + filter.conditions(), false);
    filter.bind(del);
    del.run();
    return db.changes();
}

RebuildCounts rebuildScopeHours(data::Database& db, const Scope& scope,
                                const OpenGroupSink& openGroups, const UnplacedSink& unplaced) {
    const QString progressive = movementProgressive();
    // The read takes only columns of Movimenti_Calcolo, in its order where the
    // file stores every counter; a wide range of days is read through it whole
    // (the "+" keeps the engine off the day's index), a narrow one by day and
    // sorted.
    const bool stored = countersStored(db);
    const bool whole = stored && readsMostMovements(db, scope);
    const ScopeFilter filter(scope, QStringLiteral("Dipendente"), QStringLiteral("Ordine"),
                             progressive, whole ? QStringLiteral("+Data") : QStringLiteral("Data"));
    // Movements without a year or an order come first in each employee's
    // rows; they are reported, not grouped. A counter stored empty reads as
    // 0, as the engine gives a column without value.
    const QString orderOfCounter = stored ? QStringLiteral("Progressivo") : progressive;
    data::Statement read = db.prepare(
        QStringLiteral("SELECT Dipendente, Anno, Ordine, Progressivo, Data, Ora, Minuti, Causale "
                       "FROM Movimenti WHERE Dipendente <> 0 AND Data IS NOT NULL") +
            filter.conditions() + QStringLiteral(" ORDER BY Dipendente, Anno, Ordine, ") +
            orderOfCounter + QStringLiteral(", Data, Ora, Minuti, Causale"),
        false);
    filter.bind(read);
    GroupWalk walk(db, openGroups);
    std::int64_t unplacedCount = 0;
    const UnplacedSink report = [&](const UnplacedMovement& m) {
        ++unplacedCount;
        if (unplaced) unplaced(m);
    };
    UnplacedRuns unplacedRuns(db, scope, orderOfCounter, report);
    // Each column of a row is asked for once.
    const auto clockField = [&](int col, std::int64_t& value) {
        const std::optional<std::int64_t> field = read.columnIfInteger(col);
        value = field.value_or(0);
        return field && value >= kClockFieldMin && value <= kClockFieldMax;
    };
    while (read.step()) {
        // A field without value reads as 0: only a 0 is asked whether it is one.
        const std::int64_t year = read.columnInt(1), number = read.columnInt(2);
        const bool noYear = year == 0 && read.isNull(1), noOrder = number == 0 && read.isNull(2);
        if (noYear || noOrder) {
            unplacedRuns.meet(read, noYear);
            continue;
        }
        const OrderKey order{year, number, read.columnInt(3)};
        GroupMovement time;
        time.valid = clockField(5, time.hour) && clockField(6, time.minute);
        if (!time.valid) time.hour = time.minute = 0;
        time.reason = read.columnInt(7);
        walk.add(read.columnInt(0), order, read.columnTextView(4), time);
    }
    walk.finish();

    // Movements without a day fall in no range of days: they are reported by
    // every rebuild of their employee and order.
    const ScopeFilter undatedFilter(scope, QStringLiteral("Dipendente"), QStringLiteral("Ordine"),
                                    progressive, QString());
    data::Statement undated = db.prepare(
        QStringLiteral("SELECT Progr, Dipendente, Anno, Ordine FROM Movimenti WHERE Dipendente <> "
                       "0 AND Data IS NULL") +
            undatedFilter.conditions() + QStringLiteral(" ORDER BY Dipendente, Progr"),
        false);
    undatedFilter.bind(undated);
    while (undated.step())
        report({undated.columnInt(0), undated.columnInt(1), undated.isNull(2), undated.isNull(3),
                true});

    RebuildCounts counts = walk.counts();
    counts.unplaced = unplacedCount;
    return counts;
}

RebuildCounts RicalcoloOreLavoro(data::Database& db, const Scope& scope,
                                 const OpenGroupSink& openGroups, const UnplacedSink& unplaced) {
    std::optional<data::Transaction> own;
    if (!db.inTransaction()) own.emplace(db);
    const std::int64_t deleted = deleteScopeHours(db, scope);
    RebuildCounts counts = rebuildScopeHours(db, scope, openGroups, unplaced);
    counts.hoursDeleted = deleted;
    if (own) own->commit();
    return counts;
}

}  // namespace calculation
