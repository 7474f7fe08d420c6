#pragma once

// RicercaDipendente and the reason lookup: the query that fills the shared
// selection dialog beside an employee-number (or reason) box.

#include <QString>
#include <optional>

#include "recording/boundquery.h"

namespace recording {

struct LookupQuery {
    std::optional<BoundQuery> query;  // none when the search is refused
    QString message;                  // the refusal
};

// Number-or-surname form: a number typed gives every employee whose number
// begins with those digits, by number; otherwise the surname prefix (every
// employee when it is empty), by surname. A surname holding an apostrophe is
// refused with "Carattere ' non ammesso nella ricerca".
LookupQuery employeeLookup(const QString& numberText, const QString& surnameText);
// Surname-only form (the order-hours register).
LookupQuery employeeLookupBySurname(const QString& surnameText);
// Every reason, by description.
BoundQuery reasonLookup();

}  // namespace recording
