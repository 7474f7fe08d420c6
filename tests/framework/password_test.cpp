#include "framework/password.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "common/temparea.h"
#include "data/database.h"
#include "framework/corvanem.h"
#include "platform/dialogrunner.h"
#include "platform/messages.h"

namespace fs = std::filesystem;

using framework::corvaneM;
using framework::Password;
using testing_support::TempArea;

namespace {

class PasswordTest : public ::testing::Test {
protected:
    PasswordTest() {
        framework::resetCorvaneM();
        corvaneM().DirDati = area.dataArea();
        settings = area.makeDatabase("Impostazioni", area.dataArea());
        framework::seminaPassword(settings);
    }
    ~PasswordTest() override { framework::resetCorvaneM(); }

    // Shows the dialog, lets `answer` work it and returns PasswordOk.
    bool show(const std::function<void(Password&)>& answer) {
        platform::DialogScript script([&](QDialog& dialog) {
            auto& password = dynamic_cast<Password&>(dialog);
            EXPECT_TRUE(password.TPassword->text().isEmpty());
            EXPECT_FALSE(corvaneM().PasswordOk);
            answer(password);
            return 0;
        });
        Password::mostra();
        EXPECT_EQ(script.count(), 1);
        return corvaneM().PasswordOk;
    }
    static void type(Password& p, const QString& text) {
        p.TPassword->setText(text);
        p.BOk->click();
    }

    TempArea area;
    fs::path settings;
    platform::MessageRecorder messages;
};

TEST_F(PasswordTest, OnlyTheExactTextIsTheRightPassword) {
    const struct {
        const char* typed;
        bool ok;
    } cases[] = {{"QK7258", true},   {"qk7258", false},  {"Qk7258", false},
                 {" QK7258", false}, {"QK7258 ", false}, {"", false},
                 {"QK725", false},   {"QK72580", false}, {"QK7258\n", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(framework::verificaPassword(QString::fromUtf8(c.typed)), c.ok) << c.typed;
        EXPECT_EQ(show([&](Password& p) { type(p, QString::fromUtf8(c.typed)); }), c.ok) << c.typed;
    }
    // No message ever names a failure.
    EXPECT_TRUE(messages.empty());
}

TEST_F(PasswordTest, TheSettingsDatabaseKeepsASaltedDigestNotThePassword) {
    QString salt;
    QString digest;
    {
        data::Database db(settings);
        data::Statement st =
            db.prepare("SELECT Sale, Impronta FROM Parole WHERE Chiave = ?", false);
        st.bind(1, framework::ChiavePassword);
        ASSERT_TRUE(st.step());
        salt = st.columnText(0);
        digest = st.columnText(1);
        EXPECT_FALSE(st.step());
    }
    EXPECT_EQ(salt.size(), 32);
    EXPECT_TRUE(digest.startsWith("pbkdf2-sha256$")) << digest.toStdString();
    EXPECT_FALSE(digest.contains("QK7258", Qt::CaseInsensitive));
    const QByteArray file = testing_support::readFile(settings);
    EXPECT_FALSE(file.contains("QK7258"));
    EXPECT_FALSE(file.contains(QByteArray("QK7258").toHex()));

    // Seeding again keeps what is stored; another installation gets another salt.
    framework::seminaPassword(settings);
    {
        data::Database db(settings);
        EXPECT_EQ(db.scalar("SELECT Sale FROM Parole").toString(), salt);
        EXPECT_EQ(db.scalar("SELECT count(*) FROM Parole").toInt(), 1);
    }
    TempArea other;
    const fs::path second = other.makeDatabase("Impostazioni", other.dataArea());
    framework::seminaPassword(second);
    data::Database db(second);
    EXPECT_NE(db.scalar("SELECT Sale FROM Parole").toString(), salt);
    EXPECT_NE(db.scalar("SELECT Impronta FROM Parole").toString(), digest);
}

TEST_F(PasswordTest, AChangedPasswordReplacesTheOldOne) {
    {
        data::Database db(settings);
        framework::impostaPassword(db, "Nuova-Parola 1");
    }
    EXPECT_TRUE(framework::verificaPassword("Nuova-Parola 1"));
    EXPECT_FALSE(framework::verificaPassword("QK7258"));
    EXPECT_FALSE(framework::verificaPassword("nuova-parola 1"));
}

TEST_F(PasswordTest, FailsClosedWhenTheSettingsDatabaseCannotBeRead) {
    corvaneM().DirDati = area.root() / "altrove";
    EXPECT_FALSE(framework::verificaPassword("QK7258"));
    EXPECT_FALSE(show([](Password& p) { type(p, "QK7258"); }));

    // A digest that is not one of ours matches nothing.
    corvaneM().DirDati = area.dataArea();
    {
        data::Database db(settings);
        db.exec("UPDATE Parole SET Impronta = 'QK7258'");
    }
    EXPECT_FALSE(framework::verificaPassword("QK7258"));
}

TEST_F(PasswordTest, ASettingsDatabaseWithoutAStoredPasswordGetsTheProgramsOne) {
    {
        data::Database db(settings);
        db.exec("DROP TABLE Parole");
    }
    EXPECT_FALSE(framework::verificaPassword("qk7258"));
    EXPECT_TRUE(framework::verificaPassword("QK7258"));
    data::Database db(settings);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Parole").toInt(), 1);
}

TEST_F(PasswordTest, TheDialogHidesTheTextAndStartsAfreshEachTime) {
    EXPECT_TRUE(show([](Password& p) {
        EXPECT_EQ(p.windowTitle(), "Password");
        EXPECT_EQ(p.TPassword->echoMode(), QLineEdit::Password);
        EXPECT_EQ(p.BOk->text(), "OK");
        type(p, "QK7258");
        EXPECT_TRUE(p.TPassword->text().isEmpty());
    }));
    // Closed with the close box, or with Esc: false, even after a right password.
    EXPECT_FALSE(show([](Password& p) {
        p.TPassword->setText("QK7258");
        p.close();
    }));
    EXPECT_FALSE(show([](Password& p) {
        p.show();
        p.TPassword->setText("QK7258");
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(p.TPassword, &esc);
        EXPECT_FALSE(p.isVisible());
    }));
    // Enter works "OK".
    EXPECT_TRUE(show([](Password& p) {
        p.show();
        p.TPassword->setText("QK7258");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(p.TPassword, &enter);
    }));
}

}  // namespace
