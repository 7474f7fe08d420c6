/*
 * Turns the typed boxes of the two search dialogs into a Criterion: a WHERE text with '?'
 * placeholders plus the typed values bound to them, marked Key when the table's key decides the
 * search and Other otherwise.
 */
#include "masterdata/searchcriteria.h"

#include <cmath>

#include "data/jetsql.h"

namespace masterdata {

namespace {

bool blank(const QString& box) {
    return box.trimmed().isEmpty();
}

// A typed whole number, leading zeros dropped; Null (which equals nothing)
// when the text is not one.
QVariant wholeNumber(const QString& text) {
    bool ok = false;
    // The text is trimmed and read with toLongLong: " 007" gives 7, while "7a" or "1.5" fails and
    // binds Null, so the search finds no row.
    const qlonglong n = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

}  // namespace

std::optional<Criterion> employeeCriterion(const EmployeeSearch& boxes) {
    if (!blank(boxes.number))
        return Criterion{
            Criterion::Kind::Key, QStringLiteral("NumOrdine = ?"), {wholeNumber(boxes.number)}};
    QStringList conditions;
    QVariantList params;
    if (!blank(boxes.surname)) {
        conditions << QStringLiteral("Cognome Like ?");
        // The surname is matched by its beginning, as the header states, not exactly.
        params << data::jetLikePrefix(boxes.surname);
    }
    if (!blank(boxes.department)) {
        conditions << QStringLiteral("Reparto = ?");
        params << boxes.department;
    }
    if (!blank(boxes.personnel)) {
        conditions << QStringLiteral("Matricola = ?");
        params << wholeNumber(boxes.personnel);
    }
    // With every box blank there is no criterion at all, rather than an empty WHERE text.
    if (conditions.isEmpty()) return std::nullopt;
    return Criterion{Criterion::Kind::Other, conditions.join(QStringLiteral(" And ")), params};
}

std::optional<Criterion> scheduleCriterion(const ScheduleSearch& boxes) {
    if (!blank(boxes.code)) {
        const double value = data::vbVal(boxes.code);
        // The code is the number vbVal reads from the box: "12.5" is not whole and binds Null,
        // matching no schedule. The bound under 9e18 keeps the cast to qlonglong inside its range.
        const bool whole = std::trunc(value) == value && std::fabs(value) < 9.0e18;
        const QVariant code = whole ? QVariant(qlonglong(value)) : QVariant();
        return Criterion{Criterion::Kind::Key, QStringLiteral("CodOr = ?"), {code}};
    }
    if (!blank(boxes.description))
        return Criterion{Criterion::Kind::Other,
                         QStringLiteral("Descrizione Like ?"),
                         {data::jetLikePrefix(boxes.description)}};
    return std::nullopt;
}

}  // namespace masterdata
