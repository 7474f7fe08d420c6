#pragma once

// The slot rule of the time cards (RiempiCartellino): clock movements, read
// in the order of a card's query, are laid into the ten clock-time slots of
// card rows (Cartellino): the n-th movement of a group fills entry (n+1)/2
// when n is odd and exit n/2 when n is even, five pairs at most. The first
// movement of a group also sets exit 1 and pairs 2 and 3 to 0; pairs 4 and 5
// keep what the row holds; the 11th and later movements write no time.
// Pairing is by position alone: the reason of a movement is not read.
//
// Three cards use the rule, each with its own grouping, row and department:
//   - the employee card: a group is one day of one order; the row is that
//     day and order; the department is the order's (RepOrd);
//   - the marks card: a group is one day; the row is the day's row (order
//     key 0); no department;
//   - the order card: a group is one day of one employee; the row is that
//     day and employee on the card's order; the department is the
//     employee's (RepDip).

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace data {
class Database;
class Statement;
}  // namespace data

namespace clockcards {

// A clock movement as a card reads it. Null fields are empty optionals.
struct ClockMovement {
    QDate day;
    std::int64_t employee = 0;
    std::optional<std::int64_t> year, order, progressive;
    std::optional<std::int64_t> hour, minute;
    std::optional<QString> orderDepartment;     // RepOrd
    std::optional<QString> employeeDepartment;  // RepDip
};

// The ten slots of a card row in clock order: slot 0 entry 1, slot 1 exit 1,
// ..., slot 9 exit 5. A slot no movement wrote is Null.
struct Slot {
    std::optional<std::int64_t> hour, minute;
    bool operator==(const Slot&) const = default;
};

// One row of Cartellino.
struct CardRow {
    QDate day;
    std::int64_t employee = 0;
    std::int64_t year = 0, order = 0, progressive = 0;
    std::optional<QString> department;  // Reparto; Null when nothing wrote it
    std::array<Slot, 10> times;

    const Slot& entry(int pair) const { return times[size_t(2 * (pair - 1))]; }  // pair 1-5
    const Slot& exit(int pair) const { return times[size_t(2 * (pair - 1) + 1)]; }
};

enum class CardKind {
    Employee,  // grouped by day and order, order department
    Marks,     // grouped by day, no department
    Order      // grouped by day and employee, employee department
};

struct SlotRules {
    CardKind kind = CardKind::Employee;
    // The employee card writes the number typed for the card into its rows;
    // the marks card the card employee's; the order card the movement's.
    std::int64_t cardEmployee = 0;
    // The order card's rows carry the card's order, whatever the movement.
    std::int64_t year = 0, order = 0, progressive = 0;
};

// Lays movements into card rows by the rule of the card. `rows` may hold
// rows already (the marks card's day rows): a group's row is looked up among
// them first, and added at the end when missing. An empty order key value of
// a movement counts as 0.
void RiempiCartellino(std::vector<CardRow>& rows, std::span<const ClockMovement> movements,
                      const SlotRules& rules);

// A row for every day from `from` to `to` (both included) that has no row
// yet: the day, the employee and order key 0, no department and no slots.
// The day rows follow the rows already there, in day order.
void addDayRows(std::vector<CardRow>& rows, const QDate& from, const QDate& to,
                std::int64_t employee);

// The rows in the order `before` gives, rows it finds equal keeping theirs.
void sortCardRows(std::vector<CardRow>& rows,
                  const std::function<bool(const CardRow&, const CardRow&)>& before);

// The movements a query returns: its columns must be movementColumns(), in
// that order.
QString movementColumns();
std::vector<ClockMovement> readMovements(data::Statement& query);

// Replaces the rows of the scratch table Cartellino with these, in order.
void writeCardRows(data::Database& scratch, std::span<const CardRow> rows);

// The rows of the scratch table Cartellino, by day, then employee number,
// then order, as the last card build left them.
std::vector<CardRow> readCardRows(data::Database& scratch);

// A department that is Null, empty or blanks is no department.
bool isEmptyDepartment(const std::optional<QString>& department);

}  // namespace clockcards
