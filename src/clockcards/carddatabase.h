#pragma once

// The workstation's scratch database of the time cards, TempDorvi.mdb in the
// work area: tables Cartellino, StaCart and CartLav. It is made from its
// schema the first time a card needs it. The connection attaches the working
// company's DorviLavoro.mdb, so the company's OreLavoro, OreDip and
// Dipendenti are read under their own names while Cartellino names the
// scratch table (the company database has a Cartellino of its own, which the
// cards never touch).

#include <QString>
#include <filesystem>
#include <memory>

#include "data/database.h"

namespace clockcards {

// The file name of the scratch database in the work area.
inline QString cardDatabaseName() {
    return QStringLiteral("TempDorvi.mdb");
}

class CardDatabase {
public:
    // Opens workArea/TempDorvi.mdb, making it first when missing, and
    // attaches companyDir/DorviLavoro.mdb. Throws data::DbError.
    CardDatabase(const std::filesystem::path& workArea, const std::filesystem::path& companyDir);
    // The same over a connection to the scratch file that a window already
    // holds (its data controls share it); the company database is attached
    // to it, or attached anew when another company's is.
    CardDatabase(data::Database& scratch, const std::filesystem::path& companyDir);

    data::Database& db() { return *db_; }
    const std::filesystem::path& file() const { return db_->file(); }

    // Makes workArea/TempDorvi.mdb when it is missing, and brings one made by
    // an earlier version up to the schema. Throws data::DbError.
    static void prepareFile(const std::filesystem::path& workArea);

    // The schema name under which the company database is attached.
    static QString companySchema() { return QStringLiteral("Ditta"); }

private:
    void attachCompany(const std::filesystem::path& companyDir);

    std::unique_ptr<data::Database> owned_;
    data::Database* db_ = nullptr;
};

// A write of card tables: a deferred transaction, which locks the scratch
// file only, never the attached company database.
class CardWrite : public data::Transaction {
public:
    explicit CardWrite(CardDatabase& cards) : data::Transaction(cards.db(), Begin::Deferred) {}
};

}  // namespace clockcards
