/*
 * Turns the search dialog's boxes into a refusal, a key search on Numero, Anno and Progressivo, or
 * a criteria search, and applies it to the order register. The search is either a find that moves
 * within the register's rows or an exclusive selection that replaces the register's query.
 * buildOrderSearch only builds the request. trova runs it and sets lastCriterion_ or
 * selectionMode_, and trovaSuccessivo reads these to continue with findNext or by stepping to the
 * next row. Each BoundQuery carries a shown text with the values written in, and an sql text whose
 * values are in params.
 */
#include "recording/ordersearch.h"

#include "data/datacontrol.h"
#include "data/regional.h"
#include "framework/corvanem.h"
#include "platform/messages.h"
#include "recording/entryfield.h"

namespace recording {

namespace {

// A lone blank counts as empty for the date, department and description boxes; the other boxes are
// tested with isEmpty only.
bool blankOrEmpty(const QString& text) {
    return text.isEmpty() || text == QLatin1String(" ");
}

void warn(const QString& text) {
    platform::tell(framework::corvaneM().TitoloMsg, text, platform::Icon::Exclamation);
}

// The kind is left at its default, Refused, so trova only shows the message.
OrderSearchRequest refused(const QString& message) {
    OrderSearchRequest r;
    r.message = message;
    return r;
}

const QString kSelectWhere = QStringLiteral("Select * from Ordini Where ");

}  // namespace

OrderSearchRequest buildOrderSearch(const OrderSearchBoxes& b) {
    // The refusal needs both Chiusi and Aperti ticked. With either one unticked, an otherwise
    // empty dialog still searches on the Chiuso clause alone.
    if (b.year.isEmpty() && b.number.isEmpty() && b.progressive.isEmpty() && b.date.isEmpty() &&
        b.department.isEmpty() && b.description.isEmpty() && b.closed && b.open)
        return refused(QStringLiteral("Inserire almeno un parametro di ricerca"));
    if (!b.number.isEmpty() && b.year.isEmpty())
        return refused(QStringLiteral("Inserire Anno Ordine"));

    OrderSearchRequest r;
    // A key search uses only year, number and progressive; the date, department, description and
    // the two check boxes are ignored.
    if (!b.year.isEmpty() && !b.number.isEmpty()) {
        const auto number = wholeNumber(b.number);
        if (!number) return refused(checkDataMessage());
        const qlonglong year = numericValue(b.year), progressive = numericValue(b.progressive);
        const QString shown = QStringLiteral("Numero = %1 And Anno = %2 And Progressivo = %3")
                                  .arg(*number)
                                  .arg(year)
                                  .arg(progressive);
        const QString sql = QStringLiteral("Numero = ? And Anno = ? And Progressivo = ?");
        const QVariantList values{*number, year, progressive};
        r.kind = OrderSearchRequest::Kind::Key;
        // The criterion starts with a blank, so it reads the same after Where or on its own.
        r.criterion = BoundQuery{QLatin1Char(' ') + shown, QLatin1Char(' ') + sql, values};
        r.selection = BoundQuery{QStringLiteral("Select * from Ordini Where ") + shown,
                                 QStringLiteral("Select * from Ordini Where ") + sql, values};
        return r;
    }

    // The criteria: each clause ends with a blank and takes its "And " form
    // after another.
    Clause c;
    const QString andJoin = QStringLiteral("And ");
    if (!b.year.isEmpty()) {
        const qlonglong year = numericValue(b.year);
        c.add(andJoin, {}, QStringLiteral("Anno = %1 ").arg(year), QStringLiteral("Anno = ? "),
              {year});
    }
    if (!blankOrEmpty(b.date)) {
        const auto day = dateValue(b.date);
        if (!day) return refused(invalidDataMessage());
        c.add(andJoin, {}, QStringLiteral("Data = DateValue('") + b.date + QStringLiteral("') "),
              QStringLiteral("Data = ? "), {data::isoDate(*day)});
    }
    if (!blankOrEmpty(b.department))
        c.add(andJoin, {}, QStringLiteral("Reparto = '") + b.department + QStringLiteral("' "),
              QStringLiteral("Reparto = ? "), {b.department});
    // Only Chiusi ticked gives "Chiuso = true". Chiusi unticked gives "Chiuso = false" whatever
    // Aperti is. Both ticked add no clause, so open and closed orders are both found.
    if (b.closed && !b.open)
        c.add(andJoin, {}, QStringLiteral("Chiuso = true "), QStringLiteral("Chiuso <> 0 "));
    if (!b.closed)
        c.add(andJoin, {}, QStringLiteral("Chiuso = false "), QStringLiteral("Chiuso = 0 "));
    if (!blankOrEmpty(b.description))
        c.add(andJoin, {},
              QStringLiteral("Descrizione Like '") + b.description + QStringLiteral("*' "),
              QStringLiteral("Descrizione Like ? "), {likePrefix(b.description)});
    // A search that forms no clause would be no query at all.
    if (c.text().isEmpty())
        return refused(QStringLiteral("Inserire almeno un parametro di ricerca"));
    r.kind = OrderSearchRequest::Kind::Criteria;
    r.criterion = c.after({});
    r.selection = c.after(kSelectWhere);
    return r;
}

// The same text serves as both the shown and the sql form, with no values. The base query and the
// record count follow the new source.
void OrderSearch::wholeTable(const OrderRegisterLink& reg, const QString& text) {
    reg.control->setRecordSource(text);
    reg.control->refresh();
    if (reg.setBase) reg.setBase(BoundQuery{text, text, {}});
    if (reg.contaRecord) reg.contaRecord();
}

void OrderSearch::trova(const OrderSearchBoxes& boxes, const OrderRegisterLink& reg) {
    const OrderSearchRequest req = buildOrderSearch(boxes);
    if (req.kind == OrderSearchRequest::Kind::Refused) {
        warn(req.message);
        return;
    }
    // Before a find, the register is put back on the whole table, so a find searches every order
    // even after an earlier exclusive selection.
    if (!boxes.exclusive) wholeTable(reg, QStringLiteral("Select * from Ordini"));
    // Both states are cleared, and each path below sets at most one of them. trovaSuccessivo
    // therefore follows either the criterion or the selection, never both.
    lastCriterion_ = {};
    selectionMode_ = false;
    const bool key = req.kind == OrderSearchRequest::Kind::Key;

    if (boxes.exclusive) {
        reg.control->setRecordSource(req.selection.sql, req.selection.params);
        reg.control->refresh();
        // The register keeps the selection as its base query, so its sorts stay within the
        // selected orders.
        if (reg.setBase) reg.setBase(req.selection);
        data::Recordset* rs = reg.control->recordset();
        // With no match, the whole table comes back and selectionMode_ stays false.
        if (!rs || rs->recordCount() == 0) {
            warn(key ? QStringLiteral("Nessun numero ordine corrisponde alla selezione")
                     : QStringLiteral("Nessun oedine corrisponde alla selezione"));
            wholeTable(reg, key ? QStringLiteral("Select * from ordini")
                                : QStringLiteral("Select * from Ordini"));
            return;
        }
        selectionMode_ = true;
        default_ = DefaultButton::TrovaSucc;
        if (reg.contaRecord) reg.contaRecord();
        return;
    }

    data::Recordset* rs = reg.control->recordset();
    // The current row is remembered so that a failed find leaves the register where it stood.
    const data::Bookmark kept = rs ? rs->bookmark() : data::NoBookmark;
    if (!rs || !rs->findFirst(req.criterion.sql, req.criterion.params)) {
        warn(key ? QStringLiteral("Numero ordine non presente in archivio")
                 : QStringLiteral("Nessun ordine corrisponde alla selezione"));
        if (rs && kept != data::NoBookmark) rs->setBookmark(kept);
        return;
    }
    // Only a successful find records its criterion for "Trova succ.".
    lastCriterion_ = req.criterion;
    default_ = DefaultButton::TrovaSucc;
}

void OrderSearch::trovaSuccessivo(const OrderRegisterLink& reg) {
    data::Recordset* rs = reg.control->recordset();
    // Nothing happens when there is no recordset or no current row.
    if (!rs || rs->bof() || rs->eof()) return;
    const QString none = QStringLiteral("Nessun altro ordine corrisponde alla selezione");
    if (!lastCriterion_.sql.isEmpty()) {
        const data::Bookmark kept = rs->bookmark();
        if (!rs->findNext(lastCriterion_.sql, lastCriterion_.params)) {
            warn(none);
            default_ = DefaultButton::Trova;
            // The row it started from stays current, as after "Trova".
            if (kept != data::NoBookmark) rs->setBookmark(kept);
        }
        return;
    }
    // In selection mode, "Trova succ." steps to the next selected row. Past the end, the list is
    // refreshed and the last row becomes current again, and "Trova" is the default button once
    // more.
    if (selectionMode_) {
        reg.control->moveNext();
        if (rs->eof()) {
            warn(none);
            default_ = DefaultButton::Trova;
            reg.control->refresh();
            reg.control->moveLast();
        }
    }
}

}  // namespace recording
