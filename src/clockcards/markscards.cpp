/*
 * Builds the marks-and-hours cards in the card database. employeesInRange lists the employees of a
 * number range, buildMarksCard fills one card's day rows from Movimenti and expands each day by
 * its OreLavoro rows into StaCart, and runMarksCards chains a build and a print for each employee.
 * Every build replaces the StaCart rows, so the print callback has to read StaCart before the next
 * employee is built.
 */
#include "clockcards/markscards.h"

#include "clockcards/cardslots.h"
#include "clockcards/cardtexts.h"
#include "data/regional.h"

namespace clockcards {

// BETWEEN includes both ends; with first greater than last the vector comes back empty.
std::vector<CardEmployee> employeesInRange(CardDatabase& cards, std::int64_t first,
                                           std::int64_t last) {
    data::Statement st = cards.db().prepare(
        QStringLiteral("SELECT NumOrdine, Cognome, Nome, Reparto FROM Dipendenti WHERE NumOrdine "
                       "BETWEEN ? AND ? ORDER BY NumOrdine"),
        false);
    st.bindInt(1, first);
    st.bindInt(2, last);
    std::vector<CardEmployee> employees;
    while (st.step()) {
        CardEmployee e;
        e.number = st.columnInt(0);
        e.surname = st.columnText(1);
        e.name = st.columnText(2);
        e.department = st.columnText(3);
        e.found = true;
        employees.push_back(std::move(e));
    }
    return employees;
}

std::vector<PrintedRow> buildMarksCard(CardDatabase& cards, const CardEmployee& employee,
                                       const QDate& from, const QDate& to) {
    data::Database& db = cards.db();
    // The writes of both tables stay under write until commit, reached only after StaCart is
    // written; an error thrown earlier skips the commit.
    CardWrite write(cards);
    std::vector<CardRow> rows;
    addDayRows(rows, from, to, employee.number);
    data::Statement& query = db.cached(
        QStringLiteral("SELECT ") + movementColumns() +
        QStringLiteral(" FROM Movimenti WHERE Data BETWEEN ? AND ? AND Dipendente = ? ORDER BY "
                       "Data, Ordine, Ora, Minuti, Causale, Progr"));
    query.bindText(1, data::isoDate(from));
    query.bindText(2, data::isoDate(to));
    query.bindInt(3, employee.number);
    const std::vector<ClockMovement> movements = readMovements(query);
    SlotRules rules;
    rules.kind = CardKind::Marks;
    rules.cardEmployee = employee.number;
    // Slots are filled under the marks-card rules for this employee.
    RiempiCartellino(rows, movements, rules);
    writeCardRows(db, rows);

    data::Statement& hours = db.cached(
        QStringLiteral("SELECT Ora1, Min1 FROM OreLavoro WHERE Dipend = ? AND Data = ? ORDER BY "
                       "Anno, Ordine, Progressivo"));
    std::vector<PrintedRow> printed;
    printed.reserve(rows.size());
    // Each card row yields one printed row per OreLavoro row of that employee and day: hours on 3
    // orders give 3 rows repeating the marks, no hours give one row with hours 0.
    for (const CardRow& r : rows) {
        PrintedRow p = dayRowPrint(employee, r);
        // An empty text rather than nothing, so OraErr is written as empty text and not Null.
        p.code = QString();
        // The cached statement is reset before each rebinding, and after the loop so it is not
        // left mid-step.
        hours.reset();
        hours.bindInt(1, r.employee);
        hours.bindText(2, data::isoDate(r.day));
        bool any = false;
        while (hours.step()) {
            any = true;
            const CardHours h = cardHours(hours.columnValue(0), hours.columnValue(1));
            PrintedRow withHours = p;
            if (h.kind == CardHours::Kind::Code)
                withHours.code = h.text;
            else if (h.counts())
                withHours.hours = h.value;
            printed.push_back(std::move(withHours));
        }
        if (!any) printed.push_back(std::move(p));
    }
    hours.reset();
    writePrintedRows(db, printed);
    write.commit();
    return printed;
}

void runMarksCards(CardDatabase& cards, const std::vector<CardEmployee>& employees,
                   const QDate& from, const QDate& to,
                   const std::function<void(const CardEmployee&)>& print) {
    for (const CardEmployee& e : employees) {
        buildMarksCard(cards, e, from, to);
        // An empty print function just builds the cards.
        if (print) print(e);
    }
}

}  // namespace clockcards
