#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "data/database.h"

namespace calculation {

// An order as the movement and hour tables carry it: (Anno, Ordine,
// Progressivo) = (Anno, Numero, Progressivo) of Ordini.
struct OrderKey {
    std::int64_t year = 0;
    std::int64_t number = 0;
    std::int64_t progressive = 0;
    bool operator==(const OrderKey&) const = default;
};

// The reopening counter of a movement as every reader of Movimenti takes it:
// a movement stored without one belongs to counter 0. `table` qualifies the
// column ("m" gives "IFNULL(m.Progressivo, 0)").
QString movementProgressive(const QString& table = {});

// What a rebuild of order hours covers: the OreLavoro rows it deletes and the
// movements it reads. An absent part does not narrow the scope.
//   - the hours calculation: a range of days, every employee;
//   - one employee on one day (after movements of that day changed);
//   - one employee on one order, every day (after hand entry on the order).
struct Scope {
    std::optional<QDate> from;  // first day, included
    std::optional<QDate> to;    // last day, included
    std::optional<std::int64_t> employee;
    std::optional<OrderKey> order;

    static Scope days(const QDate& from, const QDate& to);
    static Scope employeeDay(std::int64_t employee, const QDate& day);
    static Scope employeeOrder(std::int64_t employee, const OrderKey& order);
};

// A movement of a group: its clock time, and its reason, which only orders
// two movements of the same minute (the lower first). A movement without an
// hour or minute, or with one that is not a whole number within the range of
// the clock fields (kClockFieldMin to kClockFieldMax), is not valid: it
// belongs to no pair.
struct GroupMovement {
    std::int64_t hour = 0;
    std::int64_t minute = 0;
    std::int64_t reason = 0;
    bool valid = true;
};
inline constexpr std::int64_t kClockFieldMin = -32768;
inline constexpr std::int64_t kClockFieldMax = 32767;

// A group (one employee, order and day) with an odd number of movements, or
// with a movement that is not valid: it gets the open-work marker instead of
// hours. Movements in time order (those without an hour first).
struct OpenGroup {
    std::int64_t employee = 0;
    OrderKey order;
    QString day;  // the movements' Data as stored (ISO text)
    std::span<const GroupMovement> movements;
};
using OpenGroupSink = std::function<void(const OpenGroup&)>;

// A movement of an employee that belongs to no group: it has no order year,
// no order number or no day.
struct UnplacedMovement {
    std::int64_t progr = 0;  // Progr
    std::int64_t employee = 0;
    bool noYear = false;
    bool noOrder = false;
    bool noDay = false;
};
using UnplacedSink = std::function<void(const UnplacedMovement&)>;

struct RebuildCounts {
    std::int64_t hoursDeleted = 0;   // OreLavoro rows of the scope deleted
    std::int64_t movementsRead = 0;  // employee movements walked
    std::int64_t hoursWritten = 0;   // OreLavoro rows written (groups)
    std::int64_t openGroups = 0;     // of which open-work markers
    std::int64_t unplaced = 0;       // movements that belong to no group
};

// The rule by which movements become hours, for a scope: deletes the scope's
// OreLavoro rows, reads the scope's movements of employees (Dipendente not 0)
// ordered by Dipendente, Anno, Ordine, Progressivo, Data, Ora, Minuti,
// Causale, and writes one OreLavoro row per employee, order and day: the sum
// of DurataCoppia of the pairs 1-2, 3-4, ... in hours and hundredths, or the
// open-work marker for an odd count or a movement that is not valid
// (reported to `openGroups`). A movement without a reopening counter counts
// as counter 0. A movement without an order year, an order number or a day
// belongs to no group: it is counted and reported to `unplaced` (those
// without a day whatever days the scope covers).
//
// Runs inside the caller's transaction when one is open, else in its own: it
// happens whole or not at all.
RebuildCounts RicalcoloOreLavoro(data::Database& db, const Scope& scope,
                                 const OpenGroupSink& openGroups = {},
                                 const UnplacedSink& unplaced = {});

// The two halves of RicalcoloOreLavoro, for a caller that does other work
// between them inside its own transaction.
std::int64_t deleteScopeHours(data::Database& db, const Scope& scope);
RebuildCounts rebuildScopeHours(data::Database& db, const Scope& scope,
                                const OpenGroupSink& openGroups = {},
                                const UnplacedSink& unplaced = {});

}  // namespace calculation
