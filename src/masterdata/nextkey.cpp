/*
 * Proposes the next whole-number key of a table: its MAX plus one, or 1 when the query's result is
 * not a valid value.
 */
#include "masterdata/nextkey.h"

#include "data/database.h"

namespace masterdata {

std::int64_t nextKey(data::Database& db, const QString& table, const QString& keyField) {
    const QVariant highest =
        db.scalar(QStringLiteral("SELECT MAX(\"%1\") FROM \"%2\"").arg(keyField, table));
    return highest.isValid() ? highest.toLongLong() + 1 : 1;
}

}  // namespace masterdata
