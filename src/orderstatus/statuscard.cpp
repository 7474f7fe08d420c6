/*
 * Writes an order's card rows through ordercard. With no rows, it empties StaCart and returns
 * nullopt. Otherwise it commits and returns the printed rows.
 */
#include "orderstatus/statuscard.h"

#include "clockcards/cardtexts.h"
#include "ordercard/ordercard.h"

namespace orderstatus {

std::optional<std::vector<clockcards::PrintedRow>> writeStatusCard(
    clockcards::CardDatabase& cards, const calculation::OrderKey& order,
    const QString& orderDepartment) {
    clockcards::CardWrite write(cards);
    ordercard::OrderCardSelection selection;
    selection.order = order;
    selection.orderDepartment = orderDepartment;
    // An empty result means no clock movements. StaCart is cleared inside the same write.
    if (ordercard::writeOrderCardRows(cards, selection).empty()) {
        cards.db().exec(QStringLiteral("DELETE FROM main.StaCart"));
        write.commit();
        return std::nullopt;
    }
    // The card rows are committed first. The print rows are written afterwards, outside this
    // CardWrite.
    write.commit();
    return ordercard::writeOrderCardPrint(cards, order, orderDepartment,
                                          clockcards::orderStatusCardTime);
}

}  // namespace orderstatus
