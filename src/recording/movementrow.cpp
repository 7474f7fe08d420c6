/*
 * Gives a new clock movement its number and checks a movement row before it is saved, correcting
 * some boxes in place.
 */
#include "recording/movementrow.h"

#include "data/database.h"
#include "recording/entryfield.h"

namespace recording {

std::int64_t nextMovementNumber(data::Database& db) {
    // Takes the maximum over every row of Movimenti; an empty table gives null, so the first
    // movement gets 1.
    const QVariant highest = db.scalar(QStringLiteral("SELECT MAX(Progr) FROM Movimenti"));
    return (highest.isNull() ? 0 : highest.toLongLong()) + 1;
}

namespace {
RowCheck refuse(const QString& message) {
    return RowCheck{false, message};
}
}  // namespace

RowCheck checkMovementRow(MovementRowBoxes& b) {
    const auto progr = wholeNumber(b.progr);
    // A zero number is refused in the same way as text that is not a number.
    if (!progr || *progr == 0) return refuse(QStringLiteral("N. Progr. non valido"));
    if (b.progrChanged && !b.adding) {
        // The stored number goes back into the box and its changed flag is cleared, so the check
        // can pass again.
        b.progr = b.storedProgr;
        b.progrChanged = false;
        return refuse(QStringLiteral("Non e' possibile variare il N. Progr."));
    }
    if (b.employee.isEmpty()) return refuse(QStringLiteral("Dipendente non valido"));
    if (b.hour.isEmpty()) return refuse(QStringLiteral("Ora non valida"));
    if (b.order.isEmpty()) return refuse(QStringLiteral("Ordine non valido"));
    const auto order = wholeNumber(b.order);
    if (!order) return refuse(QStringLiteral("Ordine non valido"));
    if (*order > 32767) return refuse(QStringLiteral("Numero ordine troppo alto"));
    if (b.year.isEmpty()) return refuse(QStringLiteral("Anno Ordine non Valido"));
    // These defaults are applied only when every earlier check has passed.
    if (b.minute.isEmpty()) b.minute = QStringLiteral("0");
    if (b.progressive.isEmpty()) b.progressive = QStringLiteral("0");
    return {};
}

}  // namespace recording
