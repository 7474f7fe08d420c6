/*
 * Builds the SQL for the three order lists, reads each result row into an OrderListRow, and turns
 * rows into the grid's headers, widths and cells. pickedRow goes the other way, from a shown row's
 * cells back to the dialog's values. orderListSql picks the query, and readOrderList binds the
 * department pattern as its only parameter. Column 6 of the result means different things per
 * list: the open-work flag for open and closed orders, the employee for running work. listCells
 * then fills the last two cells according to the same list kind.
 */
#include "orderstatus/orderlists.h"

#include "data/jetsql.h"
#include "data/regional.h"

namespace orderstatus {

namespace {

// Orders in one state with the open-work test of each, one query: the
// marker rows are found through their own index.
QString ordersQuery(OrderList list) {
    // One flag chooses both placeholders. Open gets the EXISTS test on h.Ora1 as its sixth column
    // and "o.Chiuso = 0". Closed gets the constant 0 and "o.Chiuso <> 0", so its openWork is
    // always false.
    const bool open = list == OrderList::Open;
    return QStringLiteral(
               "SELECT o.Anno, o.Numero, o.Progressivo, o.Data, o.Reparto, o.Descrizione, %1 "
               "FROM Ordini AS o WHERE o.Chiuso %2 0 AND o.Reparto LIKE ? "
               "ORDER BY o.Anno, o.Numero, o.Progressivo")
        .arg(open ? QStringLiteral("EXISTS (SELECT 1 FROM OreLavoro AS h WHERE h.Anno = o.Anno "
                                   "AND h.Ordine = o.Numero AND h.Progressivo = o.Progressivo "
                                   "AND %1)")
                        .arg(openWorkCondition(QStringLiteral("h.Ora1")))
                  : QStringLiteral("0"),
             open ? QStringLiteral("=") : QStringLiteral("<>"));
}

// Marker rows on open orders of the department whose employee exists.
QString runningWorkQuery() {
    // The inner joins drop marker rows whose order or employee row is missing. The department's
    // LIKE pattern is the only parameter, as in ordersQuery.
    return QStringLiteral(
               "SELECT o.Anno, o.Numero, o.Progressivo, h.Data, o.Reparto, d.Cognome, h.Dipend "
               "FROM OreLavoro AS h "
               "JOIN Ordini AS o ON o.Anno = h.Anno AND o.Numero = h.Ordine AND "
               "o.Progressivo = h.Progressivo "
               "JOIN Dipendenti AS d ON d.NumOrdine = h.Dipend "
               "WHERE %1 AND o.Chiuso = 0 AND o.Reparto LIKE ? "
               // Sorted after reading, so that the few marker rows are read
               // through their index rather than every row in day order.
               "ORDER BY +h.Data, o.Anno, o.Numero, o.Progressivo")
        .arg(openWorkCondition(QStringLiteral("h.Ora1")));
}

}  // namespace

// Open and Closed share ordersQuery. Running has its own query, with the employee in place of the
// work flag.
QString orderListSql(OrderList list) {
    return list == OrderList::Running ? runningWorkQuery() : ordersQuery(list);
}

namespace {

// A value of 0 gives an empty cell, for example progressive 0. pickedRow turns an empty
// progressive cell back into "0".
QString digitsOrEmpty(std::int64_t value) {
    return value == 0 ? QString() : QString::number(value);
}

}  // namespace

std::vector<OrderListRow> readOrderList(data::Database& db, OrderList list,
                                        const QString& department) {
    const bool running = list == OrderList::Running;
    data::Statement st = db.prepare(orderListSql(list));
    // Both queries have exactly one placeholder, the department's LIKE, so index 1 is the only
    // binding.
    st.bindText(1, data::jetLikePrefix(department));
    std::vector<OrderListRow> rows;
    while (st.step()) {
        OrderListRow r;
        r.order = {st.columnInt(0), st.columnInt(1), st.columnInt(2)};
        r.day = st.columnText(3);
        r.department = st.columnText(4);
        r.description = st.columnText(5);
        // Column 6 is read as the employee number for running work, and otherwise as the 0 or 1
        // result of the EXISTS test.
        if (running)
            r.employee = st.columnInt(6);
        else
            r.openWork = st.columnInt(6) != 0;
        rows.push_back(std::move(r));
    }
    return rows;
}

QStringList listHeaders(OrderList list) {
    return {QStringLiteral("Anno"),
            QStringLiteral("Numero"),
            QStringLiteral("Progr"),
            QStringLiteral("Data"),
            QStringLiteral("Rep."),
            QStringLiteral("Descrizione"),
            list == OrderList::Running ? QStringLiteral("Cod") : QStringLiteral("Chiuso"),
            QStringLiteral("InLav")};
}

const std::vector<int>& listColumnWidths() {
    static const std::vector<int> widths{500, 1000, 600, 900, 600, 3000, 800, 800};
    return widths;
}

QStringList listCells(OrderList list, const OrderListRow& row) {
    // The day is stored as ISO text. When it does not parse, the cell shows the stored text
    // unchanged rather than an empty cell.
    const auto day = data::fromIsoDate(row.day);
    // The year is padded to at least two digits with zeros: 5 gives "05", while 2024 stays "2024".
    QStringList cells{QStringLiteral("%1").arg(row.order.year, 2, 10, QLatin1Char('0')),
                      digitsOrEmpty(row.order.number),
                      digitsOrEmpty(row.order.progressive),
                      day ? data::formatShortDate(*day) : row.day,
                      row.department,
                      row.description};
    // Only the last two columns differ by list. The first six are the same for every list.
    switch (list) {
        case OrderList::Open:
            cells << QStringLiteral("No")
                  << (row.openWork ? QStringLiteral("S") : QStringLiteral(" "));
            break;
        case OrderList::Closed:
            cells << QStringLiteral("SI") << QString();
            break;
        case OrderList::Running:
            cells << QString::number(row.employee) << QStringLiteral("S");
            break;
    }
    return cells;
}

QString emptyListMessage(OrderList list) {
    switch (list) {
        case OrderList::Open:
            return QStringLiteral("Non ci sono ordini aperti");
        case OrderList::Closed:
            return QStringLiteral("Non ci sono ordini chiusi");
        case OrderList::Running:
            return QStringLiteral("Non ci sono ordini in lavorazione");
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

PickedRow pickedRow(const QStringList& cells) {
    // A missing index gives an empty string, so a row with fewer cells than expected still yields
    // a PickedRow.
    const auto cell = [&](int c) { return c < cells.size() ? cells.at(c) : QString(); };
    PickedRow p;
    p.year = cell(0);
    p.number = cell(1);
    // Undoes digitsOrEmpty. A progressive shown blank because it was 0 goes back as "0".
    p.progressive = cell(2).isEmpty() ? QStringLiteral("0") : cell(2);
    p.department = cell(4);
    p.description = cell(5);
    p.employee = cell(6);
    p.day = data::parseShortDate(cell(3));
    return p;
}

}  // namespace orderstatus
