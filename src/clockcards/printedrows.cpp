/*
 * Makes and writes the printed rows of the time cards and looks up a card's employee in
 * Dipendenti. The optional fields of PrintedRow decide which StaCart columns are Null, through
 * bindOptional.
 */
#include "clockcards/printedrows.h"

#include "clockcards/cardslots.h"
#include "clockcards/cardtexts.h"
#include "data/database.h"
#include "data/regional.h"

namespace clockcards {

namespace {

void bindOptional(data::Statement& st, int index, const std::optional<QString>& v) {
    if (v)
        st.bindText(index, *v);
    else
        st.bindNull(index);
}

void bindOptional(data::Statement& st, int index, const std::optional<std::int64_t>& v) {
    if (v)
        st.bindInt(index, *v);
    else
        st.bindNull(index);
}

}  // namespace

// StaCart is emptied and refilled row by row with no transaction of its own; the caller's write
// scope holds it.
void writePrintedRows(data::Database& scratch, std::span<const PrintedRow> rows) {
    scratch.exec(QStringLiteral("DELETE FROM main.StaCart"));
    data::Statement insert = scratch.prepare(
        QStringLiteral(
            "INSERT INTO main.StaCart (Dipendente, Cognome, Nome, RepTest, Data, GioSet, "
            "Anno, Ordine, Progressivo, Inizio1, Fine1, Inizio2, Fine2, Inizio3, Fine3, "
            "Inizio4, Fine4, Inizio5, Fine5, OraErr, TotOre, RepRiga) VALUES (?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        false);
    for (const PrintedRow& r : rows) {
        insert.bindInt(1, r.employee);
        insert.bindText(2, r.surname);
        insert.bindText(3, r.name);
        insert.bindText(4, r.headingDepartment);
        insert.bindText(5, data::isoDate(r.day));
        bindOptional(insert, 6, r.weekday);
        bindOptional(insert, 7, r.year);
        bindOptional(insert, 8, r.order);
        bindOptional(insert, 9, r.progressive);
        // Pairs go to parameters 10+2k and 11+2k, e.g. k=2 binds Inizio3 to 14 and Fine3 to 15,
        // ending at 19.
        for (int k = 0; k < 5; ++k) {
            bindOptional(insert, 10 + 2 * k, r.entries[size_t(k)]);
            bindOptional(insert, 11 + 2 * k, r.exits[size_t(k)]);
        }
        bindOptional(insert, 20, r.code);
        insert.bindDouble(21, r.hours);
        bindOptional(insert, 22, r.rowDepartment);
        insert.run();
    }
}

CardEmployee lookUpEmployee(data::Database& db, std::int64_t number) {
    CardEmployee e;
    e.number = number;
    data::Statement& st = db.cached(
        QStringLiteral("SELECT Cognome, Nome, Reparto FROM Dipendenti WHERE NumOrdine = ?"));
    st.bindInt(1, number);
    // Only the first matching row is read; with none, the number comes back with empty texts and
    // found false.
    if (st.step()) {
        e.found = true;
        e.surname = st.columnText(0);
        e.name = st.columnText(1);
        e.department = st.columnText(2);
    }
    // Reset so the cached statement can be bound again on the next lookup.
    st.reset();
    return e;
}

// Only the employee, the day, the weekday and the ten times are set; year, order, progressive,
// code and row department stay Null and hours 0.
PrintedRow dayRowPrint(const CardEmployee& employee, const CardRow& row) {
    PrintedRow p;
    p.employee = employee.number;
    p.surname = employee.surname;
    p.name = employee.name;
    p.headingDepartment = employee.department;
    p.day = row.day;
    p.weekday = SiglaGiorno(row.day);
    for (int pair = 1; pair <= 5; ++pair) {
        const Slot& in = row.entry(pair);
        const Slot& out = row.exit(pair);
        // Pairs count from 1 for row.entry and row.exit, the arrays from 0.
        p.entries[size_t(pair - 1)] = FormatoOre(in.hour, in.minute, employeeCardTime);
        p.exits[size_t(pair - 1)] = FormatoOre(out.hour, out.minute, employeeCardTime);
    }
    return p;
}

}  // namespace clockcards
