#pragma once

// The lists of the order-status window: the open orders of a department
// (with whether work still runs on each), its closed orders, and the work
// still running on its open orders, one row per employee and day. The
// department is a prefix: the orders whose department begins with it, every
// department when it is empty. Its characters match as typed, Like's
// wildcards included.

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "calculation/orderhours.h"
#include "data/database.h"

namespace orderstatus {

enum class OrderList { Open, Closed, Running };

// The condition on OreLavoro.Ora1 that finds the open-work marker ("N " or
// "N"), as the lists, the order checks and the index of marker rows write it.
inline QString openWorkCondition(const QString& hoursField = QStringLiteral("Ora1")) {
    return QStringLiteral("rtrim(%1) = 'N'").arg(hoursField);
}

// One row of a list as read; its cells are built when shown.
struct OrderListRow {
    calculation::OrderKey order;
    QString day;                // Ordini.Data (running work: OreLavoro.Data), as stored
    QString department;         // Ordini.Reparto
    QString description;        // Ordini.Descrizione (running work: Dipendenti.Cognome)
    std::int64_t employee = 0;  // running work: OreLavoro.Dipend
    bool openWork = false;      // open orders: an hours row of the order marks open work
};

// The query of a list; its one parameter is the department's Like pattern
// (data::jetLikePrefix). Columns: year, number, progressive, day, department,
// description (running work: surname), then whether work is open (running
// work: the employee).
QString orderListSql(OrderList list);

// The rows of a list, in the list's order: orders by year, number and
// progressive; running work by day, then order. Throws data::DbError.
std::vector<OrderListRow> readOrderList(data::Database& db, OrderList list,
                                        const QString& department);

// The grid's columns: "Anno" "Numero" "Progr" "Data" "Rep." "Descrizione"
// "Chiuso" ("Cod" for running work) "InLav".
constexpr int kListColumns = 8;
QStringList listHeaders(OrderList list);
// Column widths in twips.
const std::vector<int>& listColumnWidths();

// The eight cells of a row: the year on two digits, number and progressive
// without leading zeros (0 gives an empty cell), the day as a short date,
// department and description as stored; then "No" with "S" or " " for open
// work (open orders), "SI" and an empty cell (closed orders), the employee
// number and "S" (running work).
QStringList listCells(OrderList list, const OrderListRow& row);

// The warning of a list that finds nothing.
QString emptyListMessage(OrderList list);

// What a picked row hands on to the frames, from its cells: the order boxes
// (an empty progressive cell gives "0"), department, description, the
// employee cell and the day (nullopt when the cell holds no date).
struct PickedRow {
    QString year, number, progressive;
    QString department, description;
    QString employee;
    std::optional<QDate> day;
};
PickedRow pickedRow(const QStringList& cells);

}  // namespace orderstatus
