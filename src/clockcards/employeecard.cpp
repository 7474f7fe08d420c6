/*
 * Builds the employee card inside one CardWrite. It reads the matching clock movements, lays them
 * into card rows with RiempiCartellino, adds the day rows, sorts them and writes them to
 * Cartellino. For each row it looks up the OreLavoro hours pair, forms the grid cells and a
 * printed row, and adds the totals. The printed rows are written and everything is committed at
 * the end. readCardMovements and hoursOf are the only queries made here. The two early exits still
 * write both tables empty and commit, so no rows from an earlier card remain.
 */
#include "clockcards/employeecard.h"

#include <algorithm>

#include "calculation/orderhours.h"
#include "clockcards/printedrows.h"
#include "data/regional.h"

namespace clockcards {

namespace {

QString yearCell(std::int64_t year) {
    // Two-digit year: 5 shows "05", and 0 shows nothing.
    return year == 0 ? QString() : QString::number(year).rightJustified(2, QLatin1Char('0'));
}
QString numberCell(std::int64_t n) {
    return n == 0 ? QString() : QString::number(n);
}
std::optional<std::int64_t> shownNumber(std::int64_t n) {
    return n == 0 ? std::nullopt : std::optional<std::int64_t>(n);
}

std::vector<ClockMovement> readCardMovements(data::Database& db, const EmployeeCardSelection& s) {
    QString sql = QStringLiteral("SELECT ") + movementColumns() +
                  QStringLiteral(" FROM Movimenti WHERE Data BETWEEN ? AND ? AND Dipendente = ?");
    const QString progressive = calculation::movementProgressive();
    // With one order chosen, three more parameters (4 to 6) follow the employee, bound in the same
    // order below.
    if (s.order)
        sql += QStringLiteral(" AND Anno = ? AND Ordine = ? AND ") + progressive +
               QStringLiteral(" = ?");
    // Sorted by day, order key, time and reason, so the movements reach RiempiCartellino in time
    // order within each day and order.
    sql += QStringLiteral(" ORDER BY Data, Anno, Ordine, ") + progressive +
           QStringLiteral(", Ora, Minuti, Causale, Progr");
    data::Statement query = db.prepare(sql, false);
    query.bindText(1, data::isoDate(s.from));
    query.bindText(2, data::isoDate(s.to));
    query.bindInt(3, s.employee);
    if (s.order) {
        query.bindInt(4, s.order->year);
        query.bindInt(5, s.order->number);
        query.bindInt(6, s.order->progressive);
    }
    return readMovements(query);
}

// Ora1 and Min1 of the row's OreLavoro row (Null when there is none).
std::pair<QVariant, QVariant> hoursOf(data::Database& db, const CardRow& r) {
    data::Statement& st = db.cached(
        QStringLiteral("SELECT Ora1, Min1 FROM OreLavoro WHERE Dipend = ? AND Data = ? AND Anno = "
                       "? AND Ordine = ? AND Progressivo = ?"));
    st.bindInt(1, r.employee);
    st.bindText(2, data::isoDate(r.day));
    st.bindInt(3, r.year);
    st.bindInt(4, r.order);
    st.bindInt(5, r.progressive);
    std::pair<QVariant, QVariant> h;
    // No OreLavoro row leaves both values invalid, which cardHours treats as Null: no hours, empty
    // cell, not counted.
    if (st.step()) h = {st.columnValue(0), st.columnValue(1)};
    // The cached statement is reset after each lookup so that it can be bound again for the next
    // card row.
    st.reset();
    return h;
}

}  // namespace

QStringList employeeCardHeaders() {
    QStringList h = {QStringLiteral("Giorno"), QStringLiteral("GdS"), QStringLiteral("An"),
                     QStringLiteral("Ordine"), QStringLiteral("Pr")};
    // Five entry/exit pairs give ten columns. Together with five before them and three after, the
    // grid has 18 columns.
    for (int k = 0; k < 5; ++k) h << QStringLiteral("Inizio") << QStringLiteral("Fine");
    h << QStringLiteral("Ore") << QStringLiteral("Rep.") << QStringLiteral("Note");
    return h;
}

std::vector<int> employeeCardWidths() {
    std::vector<int> w = {500, 420, 300, 700, 200};
    // Ten slot columns of 600 twips each, matching the ten Inizio/Fine captions.
    w.insert(w.end(), 10, 600);
    w.insert(w.end(), {650, 400, 600});
    return w;
}

EmployeeCard buildEmployeeCard(CardDatabase& cards, const EmployeeCardSelection& s) {
    data::Database& db = cards.db();
    EmployeeCard card;
    CardWrite write(cards);
    const std::vector<ClockMovement> movements = readCardMovements(db, s);
    if (movements.empty()) {
        // Writing empty row lists clears both tables before the commit, even when there is nothing
        // to show.
        writeCardRows(db, {});
        writePrintedRows(db, {});
        write.commit();
        card.outcome = EmployeeCard::Outcome::NoMarks;
        return card;
    }
    std::vector<CardRow> rows;
    SlotRules rules;
    rules.kind = CardKind::Employee;
    rules.cardEmployee = s.employee;
    RiempiCartellino(rows, movements, rules);
    addDayRows(rows, s.from, s.to, s.employee);
    // Rows are ordered by day and then by order key, so two orders of one day sit next to each
    // other.
    sortCardRows(rows, [](const CardRow& a, const CardRow& b) {
        return std::tie(a.day, a.year, a.order, a.progressive) <
               std::tie(b.day, b.year, b.order, b.progressive);
    });
    writeCardRows(db, rows);
    if (rows.empty()) {
        writePrintedRows(db, {});
        write.commit();
        card.outcome = EmployeeCard::Outcome::NoRows;
        return card;
    }

    const CardEmployee employee = lookUpEmployee(db, s.employee);
    const QString ownDepartment = s.employeeDepartment.trimmed();
    std::vector<PrintedRow> printed;
    printed.reserve(rows.size());
    for (const CardRow& r : rows) {
        EmployeeCardLine line;
        line.row = r;
        PrintedRow p = dayRowPrint(employee, r);
        // The printed row carries the selected employee, whatever dayRowPrint returned.
        p.employee = s.employee;
        // The printout shows what the card's cells show: blank for 0.
        p.year = shownNumber(r.year);
        p.order = shownNumber(r.order);
        p.progressive = shownNumber(r.progressive);
        // weekday and each entry and exit text are dereferenced here, so dayRowPrint must have set
        // all of them.
        line.cells << QString::number(r.day.day()) << *p.weekday << yearCell(r.year)
                   << numberCell(r.order) << numberCell(r.progressive);
        for (size_t k = 0; k < 5; ++k) line.cells << *p.entries[k] << *p.exits[k];
        const auto [ora1, min1] = hoursOf(db, r);
        line.hours = cardHours(ora1, min1);
        line.cells << line.hours.text;
        p.code = line.hours.kind == CardHours::Kind::Code ? line.hours.text : QString();
        // Only Kind::Hours adds to the totals. A code such as "N " or an empty cell is shown but
        // not summed.
        if (line.hours.counts()) {
            p.hours = line.hours.value;
            ++card.rowsWithHours;
            // Summed in single precision one row at a time, as totalHoursText expects.
            card.hoursSum += float(line.hours.value);
        }
        // An empty department prints a single blank and leaves both the department and note cells
        // empty, so every line still has 18 cells.
        if (isEmptyDepartment(r.department)) {
            p.rowDepartment = QStringLiteral(" ");
            line.cells << QString() << QString();
        } else {
            p.rowDepartment = *r.department;
            line.cells << *r.department
                       << (r.department->trimmed() != ownDepartment ? QStringLiteral("!!!")
                                                                    : QString());
        }
        printed.push_back(std::move(p));
        card.lines.push_back(std::move(line));
    }
    writePrintedRows(db, printed);
    write.commit();
    card.outcome = EmployeeCard::Outcome::Built;
    return card;
}

}  // namespace clockcards
