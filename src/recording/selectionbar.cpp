/*
 * Turns the typed boxes of the movement and order-hours selection bars into a Clause, and from it
 * two queries, one over the grid's source and one over the edit table, and keeps the small state
 * machine of the bar. Each condition goes into the clause twice: as display text with its value
 * written in, and as text with a ? placeholder and the value bound. The first box that fails to
 * convert stops the build with empty queries, its kind of failure telling the caller whether to
 * show a message.
 */
#include "recording/selectionbar.h"

#include "calculation/orderhours.h"
#include "data/regional.h"
#include "recording/entryfield.h"

namespace recording {

namespace {

const QString kAnd = QStringLiteral(" And ");
const QString kPlain = QStringLiteral(" ");

// One condition "field op value" of a bar, joined by the selection rule;
// column is the field as the statement reads it, when that differs.
void addNumber(Clause& clause, const QString& field, const QString& op, std::int64_t value,
               const QString& column = {}) {
    // Column replaces field only in the parameterised text. Example: Progr >= 120 gives "Progr >=
    // 120" for display and "Progr >= ?" with 120 bound.
    clause.add(kAnd, kPlain, field + op + QString::number(value),
               (column.isEmpty() ? field : column) + op + QLatin1Char('?'),
               {QVariant::fromValue<qlonglong>(value)});
}

SelectionQueries bothQueries(const Clause& clause, const QString& gridSource,
                             const QString& editSource) {
    // " Where" is written only when holdsEquals() reports true; otherwise the prefix ends at the
    // source name.
    const QString where = clause.holdsEquals() ? QStringLiteral(" Where") : QString();
    // Both queries use the same clause, so they differ only in the source they select from.
    return SelectionQueries{clause.after(QStringLiteral("Select * from ") + gridSource + where),
                            clause.after(QStringLiteral("Select * from ") + editSource + where)};
}

}  // namespace

SelectionOutcome movementSelection(const MovementBar& bar) {
    SelectionOutcome out;
    Clause clause;
    // An empty box adds nothing; a box that is no whole number records NotANumber and returns
    // false, which the callers turn into an early return.
    auto whole = [&](const QString& text, const QString& field, const QString& op) {
        if (text.isEmpty()) return true;
        const auto v = wholeNumber(text);
        if (!v) {
            out.failure = SelectionOutcome::Failure::NotANumber;
            return false;
        }
        addNumber(clause, field, op, *v);
        return true;
    };
    // numericValue has no failure path here, so these boxes never stop the build.
    auto numeric = [&](const QString& text, const QString& field, const QString& column = {}) {
        if (!text.isEmpty())
            addNumber(clause, field, QStringLiteral(" = "), numericValue(text), column);
    };
    // Boxes are checked in this order and the first failure wins: a bad Progr together with a bad
    // date reports NotANumber, and the date is never read.
    if (!whole(bar.progr, QStringLiteral("Progr"), QStringLiteral(" >= "))) return out;
    if (!whole(bar.employee, QStringLiteral("Dipendente"), QStringLiteral(" = "))) return out;
    numeric(bar.year, QStringLiteral("Anno"));
    if (!whole(bar.order, QStringLiteral("Ordine"), QStringLiteral(" = "))) return out;
    // The parameterised text reads the column that calculation::movementProgressive() gives, while
    // the display text keeps Progressivo.
    numeric(bar.progressive, QStringLiteral("Progressivo"), calculation::movementProgressive());
    numeric(bar.terminal, QStringLiteral("Terminale"));
    if (!bar.date.isEmpty()) {
        const auto day = dateValue(bar.date);
        if (!day) {
            // A date the parser refuses yields Rejected, the failure that stops without a message.
            out.failure = SelectionOutcome::Failure::Rejected;
            return out;
        }
        // Displayed as DateValue of the typed text, bound as the ISO form of the parsed day.
        clause.add(kAnd, kPlain,
                   QStringLiteral("Data = DateValue('") + bar.date + QStringLiteral("')"),
                   QStringLiteral("Data = ?"), {data::isoDate(*day)});
    }
    numeric(bar.reason, QStringLiteral("Causale"));
    // Appended after all conditions, so the sort stays last whichever boxes were filled.
    clause.append(QStringLiteral(" Order by Progr"));
    out.queries = bothQueries(clause, QStringLiteral("MovimentiA"), QStringLiteral("Movimenti"));
    return out;
}

SelectionOutcome orderHoursSelection(const OrderHoursBar& bar) {
    SelectionOutcome out;
    Clause clause;
    if (!bar.employee.isEmpty()) {
        const auto v = wholeNumber(bar.employee);
        if (!v) {
            out.failure = SelectionOutcome::Failure::NotANumber;
            return out;
        }
        addNumber(clause, QStringLiteral("Dipend"), QStringLiteral(" = "), *v);
    }
    if (!bar.order.isEmpty()) {
        // Shown as typed; a text that is no number is no query the engine runs.
        const auto v = wholeNumber(bar.order);
        if (!v) {
            out.failure = SelectionOutcome::Failure::Rejected;
            return out;
        }
        // The display text keeps the order box exactly as typed, while the bound value is the
        // converted number.
        clause.add(kAnd, kPlain, QStringLiteral("Ordine = ") + bar.order,
                   QStringLiteral("Ordine = ?"), {QVariant::fromValue<qlonglong>(*v)});
    }
    if (!bar.year.isEmpty())
        addNumber(clause, QStringLiteral("Year(Data)"), QStringLiteral(" = "),
                  numericValue(bar.year));
    if (!bar.month.isEmpty())
        addNumber(clause, QStringLiteral("Month(Data)"), QStringLiteral(" = "),
                  numericValue(bar.month));
    clause.append(QStringLiteral(" Order by Dipend, Ordine, Data"));
    out.queries = bothQueries(clause, QStringLiteral("OreLavoroA"), QStringLiteral("OreLavoro"));
    return out;
}

void SelectionBarState::boxChanged() {
    // Any change withdraws the list; only a bar built with okDefaultOnChange moves Enter to "OK",
    // the other keeps whatever default it had.
    state_ = State::NoSelection;
    if (okOnChange_) default_ = DefaultButton::Ok;
}

void SelectionBarState::lookupStarted() {
    // Unlike boxChanged, leaves the default button alone.
    state_ = State::NoSelection;
}

void SelectionBarState::confirmed() {
    state_ = State::SelectionShown;
    // From here Enter presses the recall button until a box change on a bar with okDefaultOnChange
    // hands it back to "OK".
    default_ = DefaultButton::Recall;
}

void SelectionBarState::rowRecalled() {
    state_ = State::RowRecalled;
}

void SelectionBarState::backToList() {
    state_ = State::SelectionShown;
}

}  // namespace recording
