#pragma once

// The order's time card printed when the order is closed: the order card's
// slots and printed rows, with the clock times written with a comma.

#include <QString>
#include <optional>
#include <vector>

#include "calculation/orderhours.h"
#include "clockcards/carddatabase.h"
#include "clockcards/printedrows.h"

namespace orderstatus {

// Empties Cartellino and StaCart, lays the order's clock movements (every
// employee, the journal left out) into Cartellino, one row per day and
// employee, and writes the printed rows into StaCart. An order without clock
// movements has nothing to print: nullopt, and both tables stay empty.
std::optional<std::vector<clockcards::PrintedRow>> writeStatusCard(
    clockcards::CardDatabase& cards, const calculation::OrderKey& order,
    const QString& orderDepartment);

}  // namespace orderstatus
