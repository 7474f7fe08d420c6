/*
 * Upgrades the company folder's DorviLavoro database from that schema when the file exists,
 * returning a thrown DbError instead of letting it escape.
 */
#include "framework/companyupgrade.h"

#include "data/database.h"
#include "data/schema.h"

namespace framework {

std::optional<data::DbError> upgradeCompanyDatabase(const std::filesystem::path& companyDir) {
    const QString schema = QStringLiteral("DorviLavoro");
    const auto file = companyDir / data::databaseFileName(schema).toStdString();
    std::error_code ec;
    // The error_code overload makes an unreadable path count as no file.
    if (companyDir.empty() || !std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    try {
        data::Database db(file);
        data::upgradeFromSchema(db, schema);
    } catch (const data::DbError& e) {
        return e;
    }
    return std::nullopt;
}

}  // namespace framework
