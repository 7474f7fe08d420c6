#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>

namespace shell {

// The settings database Impostazioni.mdb of the data area: users (Utenti),
// denied procedures (Accessi) and named print layouts (Stampe). Every lookup
// binds its values, so names with an apostrophe simply work; names compare
// without regard to letter case. Errors of the
// engine are data::DbError.
class SettingsDatabase {
public:
    static std::filesystem::path fileIn(const std::filesystem::path& dataFolder);

    // The identification of the user at start-up.
    enum class Check { Ok, InvalidUser, UnknownUser, NoSuperUser };
    struct Identity {
        Check check = Check::Ok;
        QString superUser;  // Nome of the first Utenti row with Flag true
    };
    static Identity identify(const std::filesystem::path& dataFolder, const QString& networkUser);

    // Users other than the superuser, by name.
    static QStringList usersExcept(const std::filesystem::path& dataFolder,
                                   const QString& superUser);
    // True when a row of Accessi denies the procedure to the user.
    static bool isDenied(const std::filesystem::path& dataFolder, const QString& procedure,
                         const QString& user);
    // The layouts of a procedure in table order; rows without a name are left out.
    static QStringList layouts(const std::filesystem::path& dataFolder, const QString& procedure);
};

// The text of the user-check messages (title "Accesso").
QString identityMessage(SettingsDatabase::Check check);

}  // namespace shell
