/*
 * Checks the order number before the register leaves a row, and builds the register's sorted
 * queries by appending an Order By clause for a recognised Ordini field.
 */
#include "recording/orderregister.h"

#include <QStringList>

#include "recording/entryfield.h"

namespace recording {

// A number that is not whole, or is 0, is refused first. Only a valid number typed over on a
// stored row is put back, so a new row may take any nonzero number.
RowCheck checkOrderNumber(OrderNumberBox& box) {
    const auto number = wholeNumber(box.number);
    if (!number || *number == 0) return RowCheck{false, QStringLiteral("Numero non valido")};
    if (box.changed && !box.adding) {
        box.number = box.stored;
        box.changed = false;
        return RowCheck{false, QStringLiteral("Non e' possibile variare il numero")};
    }
    return {};
}

std::optional<BoundQuery> sortedOrders(const BoundQuery& base, const QString& field) {
    static const QStringList fields = {QStringLiteral("Anno"),        QStringLiteral("Numero"),
                                       QStringLiteral("Progressivo"), QStringLiteral("Descrizione"),
                                       QStringLiteral("Chiuso"),      QStringLiteral("Data"),
                                       QStringLiteral("Reparto")};
    for (const QString& f : fields) {
        // The match ignores case, but the listed spelling is what gets appended: "numero" gives "
        // Order By Numero". Field text that matches no listed name never reaches the query.
        if (f.compare(field, Qt::CaseInsensitive) != 0) continue;
        const QString order = QStringLiteral(" Order By ") + f;
        return BoundQuery{base.text + order, base.sql + order, base.params};
    }
    return std::nullopt;
}

}  // namespace recording
