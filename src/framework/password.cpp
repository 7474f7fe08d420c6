/*
 * Derives, stores and checks PBKDF2-HMAC-SHA256 password digests, kept per key in table Parole of
 * a settings database. passwordDigestLine makes a random salt and digest as one line.
 * storeDigestLine validates such a line through parseStored before writing it. checkPassword reads
 * the row through readStored, derives again with the stored salt and count, and compares in
 * constant time. verifyPassword applies this to the data area's settings database, and the
 * Password dialog stores the outcome in the shared PasswordOk flag.
 */
#include "framework/password.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QMessageAuthenticationCode>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <optional>

#include "data/database.h"
#include "framework/corvanem.h"
#include "framework/layout.h"
#include "platform/dialogrunner.h"
#include "platform/messages.h"

namespace framework {

namespace {

constexpr int MaxIterations = PasswordIterations;
constexpr int DigestBytes = 32;
constexpr int SaltBytes = 16;
const QString DigestScheme = QStringLiteral("pbkdf2-sha256");

const QString CreateTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS Parole (Chiave TEXT PRIMARY KEY COLLATE NOCASE, "
    "Sale TEXT NOT NULL, Impronta TEXT NOT NULL)");

// PBKDF2 with HMAC-SHA256 (RFC 8018).
QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations) {
    // The HMAC is keyed with the password once. reset clears only the data fed in, so every round
    // reuses the key.
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    QByteArray out;
    // Each block hashes the salt followed by its 32-bit counter, big-endian, starting at 1. A
    // SHA-256 result is 32 bytes, so a single block fills DigestBytes.
    for (quint32 block = 1; out.size() < DigestBytes; ++block) {
        QByteArray first = salt;
        first.append(static_cast<char>(block >> 24))
            .append(static_cast<char>(block >> 16))
            .append(static_cast<char>(block >> 8))
            .append(static_cast<char>(block));
        mac.reset();
        mac.addData(first);
        QByteArray u = mac.result();
        QByteArray t = u;
        // T starts as U1, and each further U is the HMAC of the previous one, XORed into T. With
        // iterations 1 the block is U1 alone.
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype j = 0; j < t.size(); ++j) t[j] = static_cast<char>(t[j] ^ u[j]);
        }
        out += t;
    }
    return out.left(DigestBytes);
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    // A length mismatch returns at once; only the contents are compared without an early exit.
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// A stored password that can be checked: a salt, an iteration count no
// higher than the program's own and a digest of the right length.
struct StoredDigest {
    QByteArray salt;
    int iterations = 0;
    QByteArray digest;
};

std::optional<StoredDigest> parseStored(const QString& salt, const QString& digest) {
    const QStringList parts = digest.split(QLatin1Char('$'));
    // A valid digest splits into exactly three parts, such as "pbkdf2-sha256$100000$" followed by
    // 64 hex digits. The salt column holds 32 hex digits, which make 16 bytes.
    if (parts.size() != 3 || parts[0] != DigestScheme) return std::nullopt;
    bool ok = false;
    StoredDigest r{QByteArray::fromHex(salt.toLatin1()), parts[1].toInt(&ok),
                   QByteArray::fromHex(parts[2].toLatin1())};
    // A count above the program's own would only make each check take longer.
    if (!ok || r.iterations < 1 || r.iterations > MaxIterations || r.salt.size() != SaltBytes ||
        r.digest.size() != DigestBytes)
        return std::nullopt;
    return r;
}

// Reads without writing anything: a missing table or record is no password.
std::optional<StoredDigest> readStored(data::Database& settings, const QString& key) {
    // Checking for the table first means a settings database without Parole is answered as no
    // password and never reaches the query. A key with no row gives nullopt as well.
    if (!settings.tableExists(QStringLiteral("Parole"))) return std::nullopt;
    data::Statement st = settings.prepare(
        QStringLiteral("SELECT Sale, Impronta FROM Parole WHERE Chiave = ?"), false);
    st.bind(1, key);
    if (!st.step()) return std::nullopt;
    return parseStored(st.columnText(0), st.columnText(1));
}

const QString CannotBeChecked = QStringLiteral(
    "La password non puo' essere verificata: le impostazioni non contengono una password "
    "valida. Reinstallare le impostazioni o rivolgersi all'amministratore.");

}  // namespace

QString passwordDigestLine(const QString& password, int iterations) {
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    // Four 32-bit random words fill the 16 salt bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), SaltBytes / 4);
    const QByteArray digest = pbkdf2(password.toUtf8(), salt, iterations);
    // The two-string arg fills %1 and %2, and the next two calls fill %3 and %4 in order.
    return QStringLiteral("%1 %2$%3$%4")
        .arg(QString::fromLatin1(salt.toHex()), DigestScheme)
        .arg(iterations)
        .arg(QString::fromLatin1(digest.toHex()));
}

bool storeDigestLine(data::Database& settings, const QString& line, const QString& key) {
    const QStringList parts = line.trimmed().split(QLatin1Char(' '));
    // The line is checked before the table is made, so an invalid line leaves the database
    // untouched.
    if (parts.size() != 2 || !parseStored(parts[0], parts[1])) return false;
    settings.exec(CreateTable);
    // Chiave is the primary key with NOCASE collation, so a key that differs only in letter case
    // replaces the same row.
    settings.exec(QStringLiteral("INSERT OR REPLACE INTO Parole (Chiave, Sale, Impronta) "
                                 "VALUES (?, ?, ?)"),
                  {key, parts[0], parts[1]});
    return true;
}

void setPassword(data::Database& settings, const QString& password, const QString& key) {
    // With the default count, a line from passwordDigestLine passes every check in parseStored, so
    // the result is not needed.
    storeDigestLine(settings, passwordDigestLine(password), key);
}

PasswordCheck checkPassword(data::Database& settings, const QString& text, const QString& key) {
    const std::optional<StoredDigest> r = readStored(settings, key);
    if (!r) return PasswordCheck::NotStored;
    // The stored count is used, so digests made with a lower count still check.
    return sameBytes(pbkdf2(text.toUtf8(), r->salt, r->iterations), r->digest)
               ? PasswordCheck::Right
               : PasswordCheck::Wrong;
}

bool verifyPassword(const QString& text) {
    PasswordCheck outcome = PasswordCheck::NotStored;
    try {
        data::Database settings(corvaneM().DirDati / "Impostazioni.mdb");
        outcome = checkPassword(settings, text);
    } catch (const data::DbError& e) {
        qWarning() << "password not checked, the settings database cannot be read:"
                   << e.description();
    }
    if (outcome == PasswordCheck::NotStored)
        platform::tell(QString(), CannotBeChecked, platform::Icon::Critical);
    return outcome == PasswordCheck::Right;
}

Password::Password(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Password"));
    setWindowTitle(QStringLiteral("Password"));
    TPassword = new QLineEdit(this);
    TPassword->setObjectName(QStringLiteral("TPassword"));
    TPassword->setEchoMode(QLineEdit::Password);
    BOk = button(this, QStringLiteral("OK"), QStringLiteral("BOk"));
    BOk->setDefault(true);
    auto* main = new QVBoxLayout(this);
    main->addWidget(new QLabel(QStringLiteral("Inserire Password"), this));
    main->addWidget(TPassword);
    main->addLayout(buttonRow({BOk}));
    connect(BOk, &QPushButton::clicked, this, &Password::ok);
    // Reset at each construction so an earlier success does not carry over to this dialog.
    corvaneM().PasswordOk = false;
}

void Password::showDialog() {
    Password dialog;
    platform::runDialog(dialog);
}

void Password::ok() {
    // The typed text is cleared before the dialog closes.
    corvaneM().PasswordOk = verifyPassword(TPassword->text());
    TPassword->clear();
    accept();
}

}  // namespace framework
