#pragma once

// The password that guards the destructive commands (the fast deletions, the
// purge, the move of work to another order) and its dialog Password.
//
// The password is a setting: table Parole of the settings database keeps, per
// key, a random salt and a PBKDF2-HMAC-SHA256 digest of it ("pbkdf2-sha256$
// <iterations>$<hex>"), never the password itself. The installation kit ships
// the settings database with the digest made when the program was built (no
// clear copy exists in the program or its files); a typed text is compared
// with the stored digest in constant time. Neither the typed text nor the
// password is ever shown or logged. Checking never writes: a settings
// database without a valid digest refuses every text.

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
inline const QString DestructiveCommandsKey = QStringLiteral("Comandi distruttivi");

// The iteration count of new digests; a stored count above it is refused.
inline constexpr int PasswordIterations = 100000;

// A new random salt and the digest of the password with it, as one line:
// "<salt hex> pbkdf2-sha256$<iterations>$<digest hex>".
QString passwordDigestLine(const QString& password, int iterations = PasswordIterations);

// Stores such a line under the key (replacing the old one; the table is made
// when missing). False, and nothing written, when the line is not a valid
// one. Throws data::DbError.
bool storeDigestLine(data::Database& settings, const QString& line,
                     const QString& key = DestructiveCommandsKey);

// Stores the digest of a new password under the key (replacing the old one).
// Throws data::DbError.
void setPassword(data::Database& settings, const QString& password,
                 const QString& key = DestructiveCommandsKey);

enum class PasswordCheck { Right, Wrong, NotStored };

// Right only when the text is exactly the stored password (letter case
// counts, nothing is trimmed); NotStored when the table, the record or a
// valid digest is missing. Reads only. Throws data::DbError.
PasswordCheck checkPassword(data::Database& settings, const QString& text,
                            const QString& key = DestructiveCommandsKey);

// The check against the settings database of the data area: true only for
// the right text. When the password cannot be checked (no settings database,
// no valid digest) it refuses and says so in a message.
bool verifyPassword(const QString& text);

// The password dialog ("Password"): one box that shows "*" for each
// character, and "OK" (Enter). PasswordOk is false when it opens and true
// only after "OK" with the right password; closing it otherwise leaves it
// false. No message names a failure.
class Password : public QDialog {
    Q_OBJECT
public:
    explicit Password(QWidget* parent = nullptr);

    // Shows a new dialog modally (through platform::runDialog).
    static void showDialog();

    void ok();  // "OK"

    QLineEdit* TPassword = nullptr;
    QPushButton* BOk = nullptr;
};

}  // namespace framework
