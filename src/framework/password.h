#pragma once

// The password that guards the destructive commands (the fast deletions, the
// purge, the move of work to another order) and its dialog Password.
//
// The password is a setting: table Parole of the settings database keeps, per
// key, a random salt and a PBKDF2-HMAC-SHA256 digest of it ("pbkdf2-sha256$
// <iterations>$<hex>"), never the password itself. The installation seeds it
// with the program's password; a typed text is compared with the stored
// digest in constant time. Neither the typed text nor the password is ever
// shown or logged.

#include <QDialog>
#include <QString>
#include <filesystem>

class QLineEdit;
class QPushButton;

namespace data {
class Database;
}

namespace framework {

// The key of the password of the destructive commands in Parole.
inline const QString ChiavePassword = QStringLiteral("Comandi distruttivi");

// Stores the digest of a new password under the key (replacing the old one).
// Throws data::DbError.
void impostaPassword(data::Database& settings, const QString& password,
                     const QString& chiave = ChiavePassword);

// The installation's seeding: when the settings database holds no password
// under the key, the program's own password is stored (the table is made
// when missing). Throws data::DbError.
void seminaPassword(const std::filesystem::path& impostazioniMdb);

// True only when the text is exactly the stored password (letter case
// counts, nothing is trimmed). A database without a stored password is
// seeded first; one that cannot be read gives false.
bool verificaPassword(const QString& testo);
bool verificaPassword(data::Database& settings, const QString& testo,
                      const QString& chiave = ChiavePassword);

// The password dialog ("Password"): one box that shows "*" for each
// character, and "OK" (Enter). PasswordOk is false when it opens and true
// only after "OK" with the right password; closing it otherwise leaves it
// false. No message names a failure.
class Password : public QDialog {
    Q_OBJECT
public:
    explicit Password(QWidget* parent = nullptr);

    // Shows a new dialog modally (through platform::runDialog).
    static void mostra();

    void ok();  // "OK"

    QLineEdit* TPassword = nullptr;
    QPushButton* BOk = nullptr;
};

}  // namespace framework
