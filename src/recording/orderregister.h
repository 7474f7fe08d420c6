#pragma once

// The order register's own rules: the guard of the order number before the
// register moves to another order, and its sorts over the base query.

#include <QString>
#include <optional>

#include "recording/boundquery.h"
#include "recording/movementrow.h"

namespace recording {

// The number box as the guard reads and corrects it.
struct OrderNumberBox {
    bool adding = false;   // a new row being added
    QString number;        // FNum
    bool changed = false;  // typed over since the row was shown
    QString stored;        // the row's Numero as stored
};

// Controlli of the order register: an empty or 0 number is refused ("Numero
// non valido"); a number typed over on a stored order is put back ("Non e'
// possibile variare il numero").
RowCheck checkOrderNumber(OrderNumberBox& box);

// The base query sorted by a field of Ordini: base + " Order By " + field,
// its values kept. Only the fields of Ordini are taken; nullopt otherwise.
std::optional<BoundQuery> sortedOrders(const BoundQuery& base, const QString& field);

}  // namespace recording
