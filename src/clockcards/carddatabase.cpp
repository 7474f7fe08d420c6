#include "clockcards/carddatabase.h"

#include "data/schema.h"

namespace clockcards {

namespace fs = std::filesystem;

namespace {

data::Database openScratch(const fs::path& workArea) {
    const fs::path file = workArea / cardDatabaseName().toStdString();
    std::error_code ec;
    if (!fs::exists(file, ec)) data::createFromSchema(QStringLiteral("TempDorvi"), file);
    data::Database db(file, data::Database::Open::ExistingOnly, data::Sharing::Scratch);
    // A file made by an earlier version gets the tables it lacks.
    data::upgradeFromSchema(db, QStringLiteral("TempDorvi"));
    return db;
}

}  // namespace

CardDatabase::CardDatabase(const fs::path& workArea, const fs::path& companyDir)
    : db_(openScratch(workArea)) {
    const fs::path company = companyDir / "DorviLavoro.mdb";
    std::error_code ec;
    if (!fs::exists(company, ec))
        throw data::DbError(
            data::err::FileNotFound,
            QStringLiteral("File non trovato: %1").arg(QString::fromStdString(company.string())));
    db_.attach(company, companySchema());
    // The scratch file may lose its journal; the company database never: it
    // keeps the shared files' settings, whatever the scratch connection uses.
    db_.execScript(
        QStringLiteral("PRAGMA Ditta.journal_mode=DELETE; PRAGMA Ditta.synchronous=FULL;"));
}

}  // namespace clockcards
