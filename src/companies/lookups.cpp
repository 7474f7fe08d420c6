#include "companies/lookups.h"

#include <cmath>

#include "data/database.h"
#include "data/dberror.h"
#include "data/jetsql.h"

namespace companies {

namespace {

// The text of the first row's first column; empty when there is none, it is
// Null, or the database fails.
QString firstText(data::Database& db, const QString& sql, const QVariantList& params) {
    try {
        return db.scalar(sql, params).toString();
    } catch (const data::DbError&) {
        return {};
    }
}

}  // namespace

QString codedTableDescription(data::Database& db, const QString& tipo, const QString& code) {
    return firstText(db,
                     QStringLiteral("SELECT Descrizione FROM Tabelle WHERE Tipo = ? COLLATE NOCASE "
                                    "AND Codice = ? COLLATE NOCASE LIMIT 1"),
                     {tipo, code});
}

std::optional<qint64> subAccountCode(const QString& text) {
    const double value = data::vbVal(text);
    // Beyond 15 digits a double no longer holds every whole number.
    if (value != std::floor(value) || std::fabs(value) >= 1e15) return std::nullopt;
    return static_cast<qint64>(value);
}

QString subAccountDescription(data::Database& db, const QString& text) {
    const std::optional<qint64> code = subAccountCode(text);
    if (!code) return {};
    return firstText(db,
                     QStringLiteral("SELECT Descrizione FROM Sottoconti WHERE Codice = ? "
                                    "ORDER BY rowid LIMIT 1"),
                     {QVariant::fromValue(*code)});
}

}  // namespace companies
