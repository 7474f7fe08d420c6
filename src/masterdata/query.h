#pragma once

#include <QString>
#include <QVariantList>

namespace masterdata {

// A query of an archive window as a text and the values bound to its '?':
// what the windows set as record source and keep as their base query.
struct Query {
    QString sql;
    QVariantList params;

    bool operator==(const Query&) const = default;
};

}  // namespace masterdata
