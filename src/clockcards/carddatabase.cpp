/*
 * Gives the time cards one connection to the workstation's scratch file with the company database
 * attached under the schema "Ditta". The owning constructor first makes or upgrades the scratch
 * file, then opens it as an existing file; the other constructor borrows a connection a window
 * already holds. Both then go through attachCompany, so db_ is the one connection either way.
 * attachCompany keeps an attachment of the same file, and replaces one of a different file under
 * that schema.
 */
#include "clockcards/carddatabase.h"

#include "data/schema.h"

namespace clockcards {

namespace fs = std::filesystem;

namespace {

fs::path scratchFile(const fs::path& workArea) {
    return workArea / cardDatabaseName().toStdString();
}

}  // namespace

void CardDatabase::prepareFile(const fs::path& workArea) {
    const fs::path file = scratchFile(workArea);
    std::error_code ec;
    // With the error-code overload, a file whose existence cannot be checked is treated as missing
    // and made from the schema.
    if (!fs::exists(file, ec)) {
        data::createFromSchema(QStringLiteral("TempDorvi"), file);
        return;
    }
    // A file made by an earlier version gets the tables it lacks.
    data::Database db(file, data::Database::Open::ExistingOnly, data::Sharing::Scratch);
    data::upgradeFromSchema(db, QStringLiteral("TempDorvi"));
}

CardDatabase::CardDatabase(const fs::path& workArea, const fs::path& companyDir) {
    prepareFile(workArea);
    // The file is opened as existing only because prepareFile has just made it when it was
    // missing.
    owned_ = std::make_unique<data::Database>(
        scratchFile(workArea), data::Database::Open::ExistingOnly, data::Sharing::Scratch);
    db_ = owned_.get();
    attachCompany(companyDir);
}

CardDatabase::CardDatabase(data::Database& scratch, const fs::path& companyDir) : db_(&scratch) {
    attachCompany(companyDir);
}

void CardDatabase::attachCompany(const fs::path& companyDir) {
    const fs::path company = companyDir / "DorviLavoro.mdb";
    std::error_code ec;
    // A missing company file throws FileNotFound with its path, in Italian and in English, before
    // any attach is tried.
    if (!fs::exists(company, ec))
        throw data::DbError(
            data::err::FileNotFound,
            QStringLiteral("File non trovato: %1").arg(QString::fromStdString(company.string())),
            QStringLiteral("File not found: %1").arg(QString::fromStdString(company.string())));
    data::Statement list = db_->prepare(QStringLiteral("PRAGMA database_list"), false);
    while (list.step()) {
        // In database_list, column 1 is the schema name and column 2 the file's path.
        if (list.columnText(1) != companySchema()) continue;
        // The same file already attached needs nothing more; a path that cannot be compared counts
        // as a different file.
        if (fs::equivalent(fs::path(list.columnText(2).toStdString()), company, ec)) return;
        // The listing is reset before the detach, so no statement is still running on the
        // connection when it drops the schema.
        list.reset();
        db_->detach(companySchema());
        break;
    }
    db_->attach(company, companySchema());
    // The scratch file may lose its journal; the company database never: it
    // keeps the shared files' settings, whatever the scratch connection uses.
    db_->execScript(
        QStringLiteral("PRAGMA Ditta.journal_mode=DELETE; PRAGMA Ditta.synchronous=FULL;"));
}

}  // namespace clockcards
