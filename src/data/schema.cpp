#include "data/schema.h"

#include <QDir>
#include <QFile>

#include "data/database.h"

namespace data {

namespace fs = std::filesystem;

QStringList schemaNames() {
    QStringList names;
    const QStringList files = QDir(QStringLiteral(":/schema")).entryList({QStringLiteral("*.sql")});
    for (const QString& f : files) names << f.chopped(4);
    return names;
}

QString schemaText(const QString& name) {
    QFile f(QStringLiteral(":/schema/") + name + QStringLiteral(".sql"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

void createDatabase(const fs::path& target, const QString& schemaSql) {
    fs::path temp = target;
    temp += ".new";
    std::error_code ec;
    fs::remove(temp, ec);
    try {
        Database db(temp, Database::Open::Create, Sharing::Scratch);
        db.execScript(QStringLiteral("PRAGMA journal_mode=DELETE; BEGIN;") + schemaSql +
                      QStringLiteral("\n;COMMIT;"));
        db.close();
    } catch (...) {
        fs::remove(temp, ec);
        throw;
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw DbError(err::CannotOpen, QStringLiteral("Impossibile creare %1")
                                           .arg(QString::fromStdString(target.string())));
    }
}

void createFromSchema(const QString& name, const fs::path& target) {
    const QString sql = schemaText(name);
    if (sql.isEmpty())
        throw DbError(err::FileNotFound, QStringLiteral("Schema mancante: %1").arg(name));
    createDatabase(target, sql);
}

QString databaseFileName(const QString& schemaName) { return schemaName + QStringLiteral(".mdb"); }

}  // namespace data
