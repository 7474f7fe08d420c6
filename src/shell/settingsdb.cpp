/*
 * Reads the settings database Impostazioni.mdb in a data folder: its users, the superuser, the
 * procedures denied to a user and the print layouts of a procedure. Each call opens its own
 * Database on the file, runs its query and returns, so no connection outlives a call. Names and
 * procedures are matched ignoring case.
 */
#include "shell/settingsdb.h"

#include "data/database.h"

namespace fs = std::filesystem;

namespace shell {

fs::path SettingsDatabase::fileIn(const fs::path& dataFolder) {
    return dataFolder / "Impostazioni.mdb";
}

SettingsDatabase::Identity SettingsDatabase::identify(const fs::path& dataFolder,
                                                      const QString& networkUser) {
    Identity id;
    // An empty network user is refused before the file is opened.
    if (networkUser.isEmpty()) {
        id.check = Check::InvalidUser;
        return id;
    }
    data::Database db(fileIn(dataFolder));
    const QVariant known =
        db.scalar(QStringLiteral("SELECT 1 FROM Utenti WHERE Nome = ? COLLATE NOCASE LIMIT 1"),
                  {networkUser});
    // A result that is not valid is taken as no matching row, meaning the user is not listed in
    // Utenti.
    if (!known.isValid()) {
        id.check = Check::UnknownUser;
        return id;
    }
    // The first row in table order with the flag set names the superuser.
    data::Statement st = db.prepare(
        QStringLiteral("SELECT Nome FROM Utenti WHERE Flag <> 0 ORDER BY rowid LIMIT 1"), false);
    // If no row has the flag, or the first flagged row has a NULL name, the superuser stays empty
    // and the check becomes NoSuperUser. Otherwise check keeps its default.
    if (st.step() && !st.isNull(0)) id.superUser = st.columnText(0);
    if (id.superUser.isEmpty()) id.check = Check::NoSuperUser;
    return id;
}

QStringList SettingsDatabase::usersExcept(const fs::path& dataFolder, const QString& superUser) {
    data::Database db(fileIn(dataFolder));
    data::Statement st = db.prepare(
        QStringLiteral(
            "SELECT Nome FROM Utenti WHERE Nome IS NOT NULL AND Nome <> ? COLLATE NOCASE "
            "ORDER BY Nome COLLATE NOCASE"),
        false);
    // The superuser is left out whatever the case of the name. The others come sorted by name,
    // also ignoring case.
    st.bind(1, superUser);
    QStringList users;
    while (st.step()) users << st.columnText(0);
    return users;
}

bool SettingsDatabase::isDenied(const fs::path& dataFolder, const QString& procedure,
                                const QString& user) {
    data::Database db(fileIn(dataFolder));
    // A user is denied a procedure when any Accessi row pairs the two. No row means access is
    // allowed.
    return db
        .scalar(QStringLiteral("SELECT 1 FROM Accessi WHERE Procedura = ? COLLATE NOCASE AND "
                               "Nome = ? COLLATE NOCASE LIMIT 1"),
                {procedure, user})
        .isValid();
}

QStringList SettingsDatabase::layouts(const fs::path& dataFolder, const QString& procedure) {
    data::Database db(fileIn(dataFolder));
    // Layouts come in table order, and rows without a name are skipped.
    data::Statement st =
        db.prepare(QStringLiteral("SELECT Nome FROM Stampe WHERE Procedura = ? COLLATE NOCASE AND "
                                  "Nome IS NOT NULL ORDER BY rowid"),
                   false);
    st.bind(1, procedure);
    QStringList names;
    while (st.step()) names << st.columnText(0);
    return names;
}

QString identityMessage(SettingsDatabase::Check check) {
    switch (check) {
        case SettingsDatabase::Check::InvalidUser:
            return QStringLiteral("Utente non valido");
        case SettingsDatabase::Check::UnknownUser:
            return QStringLiteral("Utente non definito");
        case SettingsDatabase::Check::NoSuperUser:
            return QStringLiteral("Non è stato indicato il superuser");
        case SettingsDatabase::Check::Ok:
            break;
    }
    // Ok has no message, so an empty string is returned.
    return {};
}

}  // namespace shell
