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

namespace framework {

namespace {

// The program's password, stored at installation (only its digest is kept).
const QString PasswordIniziale = QStringLiteral("QK7258");

constexpr int Iterazioni = 100000;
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

struct Registrata {
    QByteArray sale;
    int iterazioni = 0;
    QByteArray impronta;
};

std::optional<Registrata> leggi(data::Database& settings, const QString& chiave) {
    if (!settings.tableExists(QStringLiteral("Parole"))) return std::nullopt;
    data::Statement st = settings.prepare(
        QStringLiteral("SELECT Sale, Impronta FROM Parole WHERE Chiave = ?"), false);
    st.bind(1, chiave);
    if (!st.step()) return std::nullopt;
    Registrata r;
    r.sale = QByteArray::fromHex(st.columnText(0).toLatin1());
    const QStringList parts = st.columnText(1).split(QLatin1Char('$'));
    if (parts.size() != 3 || parts[0] != Schema) return Registrata{};
    r.iterazioni = parts[1].toInt();
    r.impronta = QByteArray::fromHex(parts[2].toLatin1());
    return r;
}

}  // namespace

void impostaPassword(data::Database& settings, const QString& password, const QString& chiave) {
    QByteArray sale(LunghezzaSale, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(sale.data()),
                                          LunghezzaSale / 4);
    const QByteArray impronta = pbkdf2(password.toUtf8(), sale, Iterazioni);
    settings.exec(CreaTabella);
    settings.exec(QStringLiteral("INSERT OR REPLACE INTO Parole (Chiave, Sale, Impronta) "
                                 "VALUES (?, ?, ?)"),
                  {chiave, QString::fromLatin1(sale.toHex()),
                   QStringLiteral("%1$%2$%3")
                       .arg(Schema)
                       .arg(Iterazioni)
                       .arg(QString::fromLatin1(impronta.toHex()))});
}

void seminaPassword(const std::filesystem::path& impostazioniMdb) {
    data::Database settings(impostazioniMdb);
    if (!leggi(settings, ChiavePassword)) impostaPassword(settings, PasswordIniziale);
}

bool verificaPassword(data::Database& settings, const QString& testo, const QString& chiave) {
    std::optional<Registrata> r = leggi(settings, chiave);
    if (!r && chiave == ChiavePassword) {
        impostaPassword(settings, PasswordIniziale, chiave);
        r = leggi(settings, chiave);
    }
    if (!r || r->iterazioni < 1 || r->iterazioni > 10000000 || r->sale.isEmpty() ||
        r->impronta.size() != LunghezzaImpronta)
        return false;
    return stessiByte(pbkdf2(testo.toUtf8(), r->sale, r->iterazioni), r->impronta);
}

bool verificaPassword(const QString& testo) {
    try {
        data::Database settings(corvaneM().DirDati / "Impostazioni.mdb");
        return verificaPassword(settings, testo);
    } catch (const data::DbError& e) {
        qWarning() << "password not checked, the settings database cannot be read:"
                   << e.description();
        return false;
    }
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
