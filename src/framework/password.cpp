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

constexpr int Iterazioni = IterazioniPassword;
constexpr int LunghezzaImpronta = 32;
constexpr int LunghezzaSale = 16;
const QString Schema = QStringLiteral("pbkdf2-sha256");

const QString CreaTabella = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS Parole (Chiave TEXT PRIMARY KEY COLLATE NOCASE, "
    "Sale TEXT NOT NULL, Impronta TEXT NOT NULL)");

// PBKDF2 with HMAC-SHA256 (RFC 8018).
QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    QByteArray out;
    for (quint32 block = 1; out.size() < LunghezzaImpronta; ++block) {
        QByteArray first = salt;
        first.append(static_cast<char>(block >> 24))
            .append(static_cast<char>(block >> 16))
            .append(static_cast<char>(block >> 8))
            .append(static_cast<char>(block));
        mac.reset();
        mac.addData(first);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype j = 0; j < t.size(); ++j) t[j] = static_cast<char>(t[j] ^ u[j]);
        }
        out += t;
    }
    return out.left(LunghezzaImpronta);
}

// Compares without stopping at the first difference.
bool stessiByte(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// A stored password that can be checked: a salt, an iteration count no
// higher than the program's own and a digest of the right length.
struct Registrata {
    QByteArray sale;
    int iterazioni = 0;
    QByteArray impronta;
};

std::optional<Registrata> interpreta(const QString& sale, const QString& impronta) {
    const QStringList parts = impronta.split(QLatin1Char('$'));
    if (parts.size() != 3 || parts[0] != Schema) return std::nullopt;
    bool ok = false;
    Registrata r{QByteArray::fromHex(sale.toLatin1()), parts[1].toInt(&ok),
                 QByteArray::fromHex(parts[2].toLatin1())};
    // A count above the program's own would only make each check take longer.
    if (!ok || r.iterazioni < 1 || r.iterazioni > Iterazioni || r.sale.size() != LunghezzaSale ||
        r.impronta.size() != LunghezzaImpronta)
        return std::nullopt;
    return r;
}

// Reads without writing anything: a missing table or record is no password.
std::optional<Registrata> leggi(data::Database& settings, const QString& chiave) {
    if (!settings.tableExists(QStringLiteral("Parole"))) return std::nullopt;
    data::Statement st = settings.prepare(
        QStringLiteral("SELECT Sale, Impronta FROM Parole WHERE Chiave = ?"), false);
    st.bind(1, chiave);
    if (!st.step()) return std::nullopt;
    return interpreta(st.columnText(0), st.columnText(1));
}

const QString NonVerificabile = QStringLiteral(
    "La password non puo' essere verificata: le impostazioni non contengono una password "
    "valida. Reinstallare le impostazioni o rivolgersi all'amministratore.");

}  // namespace

QString improntaPassword(const QString& password, int iterazioni) {
    QByteArray sale(LunghezzaSale, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(sale.data()),
                                          LunghezzaSale / 4);
    const QByteArray impronta = pbkdf2(password.toUtf8(), sale, iterazioni);
    return QStringLiteral("%1 %2$%3$%4")
        .arg(QString::fromLatin1(sale.toHex()), Schema)
        .arg(iterazioni)
        .arg(QString::fromLatin1(impronta.toHex()));
}

bool registraImpronta(data::Database& settings, const QString& registrazione,
                      const QString& chiave) {
    const QStringList parts = registrazione.trimmed().split(QLatin1Char(' '));
    if (parts.size() != 2 || !interpreta(parts[0], parts[1])) return false;
    settings.exec(CreaTabella);
    settings.exec(QStringLiteral("INSERT OR REPLACE INTO Parole (Chiave, Sale, Impronta) "
                                 "VALUES (?, ?, ?)"),
                  {chiave, parts[0], parts[1]});
    return true;
}

void impostaPassword(data::Database& settings, const QString& password, const QString& chiave) {
    registraImpronta(settings, improntaPassword(password), chiave);
}

PasswordCheck controllaPassword(data::Database& settings, const QString& testo,
                                const QString& chiave) {
    const std::optional<Registrata> r = leggi(settings, chiave);
    if (!r) return PasswordCheck::NotStored;
    return stessiByte(pbkdf2(testo.toUtf8(), r->sale, r->iterazioni), r->impronta)
               ? PasswordCheck::Right
               : PasswordCheck::Wrong;
}

bool verificaPassword(const QString& testo) {
    PasswordCheck esito = PasswordCheck::NotStored;
    try {
        data::Database settings(corvaneM().DirDati / "Impostazioni.mdb");
        esito = controllaPassword(settings, testo);
    } catch (const data::DbError& e) {
        qWarning() << "password not checked, the settings database cannot be read:"
                   << e.description();
    }
    if (esito == PasswordCheck::NotStored)
        platform::tell(QString(), NonVerificabile, platform::Icon::Critical);
    return esito == PasswordCheck::Right;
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
    corvaneM().PasswordOk = false;
}

void Password::mostra() {
    Password dialog;
    platform::runDialog(dialog);
}

void Password::ok() {
    corvaneM().PasswordOk = verificaPassword(TPassword->text());
    TPassword->clear();
    accept();
}

}  // namespace framework
