/*
 * Builds the order card from the company movements. writeOrderCardRows selects the order's
 * movements, pairs them into card rows and stores them in the card table. buildOrderCard turns
 * each row's entry/exit pairs into grid lines and counts the days and hours. writeOrderCardPrint
 * reads the stored rows back and writes one print row for each pair it shows. Both writers go
 * through a CardWrite and commit at the end; the print relies on the rows a build left in the card
 * database.
 */
#include "ordercard/ordercard.h"

#include <algorithm>
#include <unordered_map>

#include "calculation/hours.h"
#include "calculation/orderhours.h"
#include "clockcards/cardtexts.h"
#include "data/regional.h"

namespace ordercard {

using namespace clockcards;

namespace {

// A slot shows a time when its hour or its minute is a number other than 0.
bool shows(const Slot& s) {
    // A missing hour or minute counts as 0, so a 00:00 slot is blank, while hour 0 with minute 30
    // shows.
    return s.hour.value_or(0) != 0 || s.minute.value_or(0) != 0;
}

// The pair's hours as decimal hours, in double precision.
double pairHours(const Slot& in, const Slot& out) {
    const std::int64_t minutes = calculation::DurataCoppia(
        in.hour.value_or(0), in.minute.value_or(0), out.hour.value_or(0), out.minute.value_or(0));
    // The minutes DurataCoppia returns become decimal hours; for example, 90 minutes gives 1.5.
    return double(minutes) / 60.0;
}

// "7 Rossi Mario": the number, then the trimmed surname and first name when
// the employee has them.
QString employeeText(data::Database& db, std::int64_t number) {
    // Employee 0 gives empty text and no lookup.
    if (number == 0) return {};
    QString text = QString::number(number);
    const CardEmployee e = lookUpEmployee(db, number);
    for (const QString& part : {e.surname.trimmed(), e.name.trimmed()})
        if (!part.isEmpty()) text += QLatin1Char(' ') + part;
    return text;
}

}  // namespace

QString OrderCard::hoursText() const {
    return data::formatNumber(hoursTotal, 2);
}

QStringList orderCardHeaders() {
    return {QStringLiteral("Data"),  QStringLiteral("GdS"),  QStringLiteral("Dipendente"),
            QStringLiteral("Dalle"), QStringLiteral("Alle"), QStringLiteral("Ore"),
            QStringLiteral("Rep"),   QStringLiteral("Note")};
}

std::vector<int> orderCardWidths() {
    // One width for each of the eight captions, in the same order.
    return {800, 400, 2300, 600, 600, 700, 400, 600};
}

std::vector<CardRow> writeOrderCardRows(CardDatabase& cards, const OrderCardSelection& s) {
    data::Database& db = cards.db();
    QString sql = QStringLiteral("SELECT ") + movementColumns() +
                  QStringLiteral(" FROM Movimenti WHERE Anno = ? AND Ordine = ? AND ") +
                  calculation::movementProgressive() + QStringLiteral(" = ? AND Dipendente <> 0");
    // The optional employee adds a fourth placeholder, which is bound further down only in the
    // same case.
    if (s.employee) sql += QStringLiteral(" AND Dipendente = ?");
    // RiempiCartellino gets each day's movements ordered by employee and then by time.
    sql += QStringLiteral(" ORDER BY Data, Dipendente, Ora, Minuti, Causale, Progr");
    data::Statement query = db.prepare(sql, false);
    query.bindInt(1, s.order.year);
    query.bindInt(2, s.order.number);
    query.bindInt(3, s.order.progressive);
    if (s.employee) query.bindInt(4, *s.employee);
    const std::vector<ClockMovement> movements = readMovements(query);
    std::vector<CardRow> rows;
    SlotRules rules;
    rules.kind = CardKind::Order;
    rules.year = s.order.year;
    rules.order = s.order.number;
    rules.progressive = s.order.progressive;
    RiempiCartellino(rows, movements, rules);
    // The filled rows are sorted again by day and then by employee.
    sortCardRows(rows, [](const CardRow& a, const CardRow& b) {
        return std::tie(a.day, a.employee) < std::tie(b.day, b.employee);
    });
    // The rows are stored in the card table, where Stampa reads them back through readCardRows.
    writeCardRows(db, rows);
    return rows;
}

OrderCard buildOrderCard(CardDatabase& cards, const OrderCardSelection& s) {
    data::Database& db = cards.db();
    OrderCard card;
    CardWrite write(cards);
    const std::vector<CardRow> rows = writeOrderCardRows(cards, s);
    // The commit comes only after the rows are written; if writeOrderCardRows throws, it is never
    // reached.
    write.commit();
    if (rows.empty()) {
        // This outcome is set before any line is built, so the card has no lines and no totals.
        card.outcome = OrderCard::Outcome::NoMovements;
        return card;
    }
    const QString orderDepartment = s.orderDepartment.trimmed();
    QDate previous;
    for (const CardRow& r : rows) {
        // The rows are ordered by day, so each change of date counts once; for example, dates A,
        // A, B give 2 days.
        if (!previous.isValid() || r.day != previous) {
            previous = r.day;
            ++card.days;
        }
        const QString employee = employeeText(db, r.employee);
        for (int pair = 1; pair <= 5; ++pair) {
            const Slot& in = r.entry(pair);
            const Slot& out = r.exit(pair);
            // Each row holds up to five pairs, and a pair without an entry is skipped even when
            // its exit shows.
            if (!shows(in)) continue;
            OrderCardLine line;
            line.day = r.day;
            line.employee = r.employee;
            line.entry = {in.hour.value_or(0), in.minute.value_or(0)};
            line.cells << data::formatShortDate(r.day) << SiglaGiorno(r.day) << employee
                       << FormatoOre(in.hour, in.minute, orderCardTime);
            if (shows(out)) {
                line.exit = LineTime{out.hour.value_or(0), out.minute.value_or(0)};
                line.cells << FormatoOre(out.hour, out.minute, orderCardTime);
                line.hours = pairHours(in, out);
            } else {
                line.cells << QString();
            }
            card.hoursTotal += line.hours;
            line.cells << data::formatNumber(line.hours, 2);
            if (r.department) {
                line.cells << *r.department
                           << (r.department->trimmed() != orderDepartment ? QStringLiteral("!!!")
                                                                          : QString());
            } else {
                line.cells << QString() << QString();
            }
            card.lines.push_back(std::move(line));
        }
    }
    card.outcome = OrderCard::Outcome::Built;
    return card;
}

std::vector<PrintedRow> writeOrderCardPrint(CardDatabase& cards, const calculation::OrderKey& order,
                                            const QString& orderDepartment,
                                            const TimeStyle& style) {
    data::Database& db = cards.db();
    CardWrite write(cards);
    const std::vector<CardRow> rows = readCardRows(db);
    std::vector<PrintedRow> printed;
    // Each employee is looked up once: the rows of a day take turns among them.
    std::unordered_map<std::int64_t, CardEmployee> employees;
    for (const CardRow& r : rows) {
        auto known = employees.find(r.employee);
        if (known == employees.end())
            known = employees
                        .emplace(r.employee,
                                 r.employee != 0 ? lookUpEmployee(db, r.employee) : CardEmployee{})
                        .first;
        const CardEmployee& employee = known->second;
        for (int pair = 1; pair <= 5; ++pair) {
            const Slot& in = r.entry(pair);
            const Slot& out = r.exit(pair);
            const QString entryText = shows(in) ? FormatoOre(in.hour, in.minute, style) : QString();
            const QString exitText =
                shows(out) ? FormatoOre(out.hour, out.minute, style) : QString();
            // Only a pair with both times blank is skipped; unlike the grid, an exit without an
            // entry is still printed.
            if (entryText.isEmpty() && exitText.isEmpty()) continue;
            PrintedRow p;
            p.year = order.year;
            p.order = order.number;
            p.progressive = order.progressive;
            p.headingDepartment = orderDepartment;
            p.day = r.day;
            p.employee = r.employee;
            p.surname = employee.surname;
            p.name = employee.name;
            p.rowDepartment = r.department;
            // Hours are computed only for a complete pair; any other pair prints 0.
            p.hours = !exitText.isEmpty() && !entryText.isEmpty() ? pairHours(in, out) : 0.0;
            // Each printed row fills only its first entry and exit slot.
            p.entries[0] = entryText;
            p.exits[0] = exitText;
            printed.push_back(std::move(p));
        }
    }
    // The print rows are written first, and the commit follows.
    writePrintedRows(db, printed);
    write.commit();
    return printed;
}

}  // namespace ordercard
