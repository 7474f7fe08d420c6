/*
 * Tests for the password that guards destructive commands. The fixture stores a salted digest of
 * "RT9041" in the settings database through setPassword. The tests then check it through both
 * verifyPassword and the Password dialog, run by a DialogScript that answers the dialog and reads
 * the shared PasswordOk flag. They also check what the database keeps, that a replaced password
 * takes over, and that a missing, unreadable or foreign digest refuses every text without writing
 * anything.
 */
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
        // The settings database is kept so that tests can read it, rewrite it or point DirDati
        // away from it.
        settings = area.makeDatabase("Impostazioni", area.dataArea());
        data::Database db(settings);
        framework::setPassword(db, "RT9041");
    }
    ~PasswordTest() override { framework::resetCorvaneM(); }

    // Shows the dialog, lets `answer` work it and returns PasswordOk.
    bool show(const std::function<void(Password&)>& answer) {
        // The script runs when the dialog is shown: it checks that the field is empty and
        // PasswordOk false, lets answer act, and returns 0 as the dialog's result.
        platform::DialogScript script([&](QDialog& dialog) {
            auto& password = dynamic_cast<Password&>(dialog);
            EXPECT_TRUE(password.TPassword->text().isEmpty());
            EXPECT_FALSE(corvaneM().PasswordOk);
            answer(password);
            return 0;
        });
        Password::showDialog();
        // Exactly one dialog per call shows that showDialog opens it once and returns.
        EXPECT_EQ(script.count(), 1);
        return corvaneM().PasswordOk;
    }
    static void type(Password& p, const QString& text) {
        p.TPassword->setText(text);
        // Clicking OK, not only setting the text, is what makes the dialog check the password.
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
    } cases[] = {{"RT9041", true},   {"rt9041", false},  {"Rt9041", false},
                 {" RT9041", false}, {"RT9041 ", false}, {"", false},
                 {"RT904", false},   {"RT90410", false}, {"RT9041\n", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(framework::verifyPassword(QString::fromUtf8(c.typed)), c.ok) << c.typed;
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
        st.bind(1, framework::DestructiveCommandsKey);
        ASSERT_TRUE(st.step());
        salt = st.columnText(0);
        digest = st.columnText(1);
        EXPECT_FALSE(st.step());
    }
    // The salt is 32 characters, and the digest line carries its "pbkdf2-sha256$" scheme. Neither
    // the database rows nor the raw file bytes hold the password, plain or in hex.
    EXPECT_EQ(salt.size(), 32);
    EXPECT_TRUE(digest.startsWith("pbkdf2-sha256$")) << digest.toStdString();
    EXPECT_FALSE(digest.contains("RT9041", Qt::CaseInsensitive));
    const QByteArray file = testing_support::readFile(settings);
    EXPECT_FALSE(file.contains("RT9041"));
    EXPECT_FALSE(file.contains(QByteArray("RT9041").toHex()));

    // The same password stored again gets another salt, hence another digest.
    data::Database db(settings);
    framework::setPassword(db, "RT9041");
    // Storing again replaces the one row instead of adding one, and a fresh salt gives a fresh
    // digest.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Parole").toInt(), 1);
    EXPECT_NE(db.scalar("SELECT Sale FROM Parole").toString(), salt);
    EXPECT_NE(db.scalar("SELECT Impronta FROM Parole").toString(), digest);
}

TEST_F(PasswordTest, AChangedPasswordReplacesTheOldOne) {
    {
        data::Database db(settings);
        // The new password is taken as typed, with its space and mixed case, and only exactly that
        // text passes afterwards.
        framework::setPassword(db, "Nuova-Parola 1");
    }
    EXPECT_TRUE(framework::verifyPassword("Nuova-Parola 1"));
    EXPECT_FALSE(framework::verifyPassword("RT9041"));
    EXPECT_FALSE(framework::verifyPassword("nuova-parola 1"));
}

TEST_F(PasswordTest, FailsClosedWhenTheSettingsDatabaseCannotBeRead) {
    // DirDati points at a folder that does not exist, so the database cannot be opened and the
    // check refuses.
    corvaneM().DirDati = area.root() / "altrove";
    EXPECT_FALSE(framework::verifyPassword("RT9041"));
    EXPECT_FALSE(show([](Password& p) { type(p, "RT9041"); }));
}

// Without a valid stored digest every text is refused, with a message, and the
// check writes nothing (it never stores a password of its own).
TEST_F(PasswordTest, WithoutAValidDigestEveryTextIsRefusedAndNothingIsWritten) {
    // A digest made with more iterations than the program's own.
    QString slow = framework::passwordDigestLine("RT9041", framework::PasswordIterations * 2);
    // passwordDigestLine returns the salt, a space, then the digest, so the slow case splits at
    // the first space into the two columns.
    const struct {
        const char* name;
        QString sql;
    } cases[] = {
        {"no table", "DROP TABLE Parole"},
        {"no record", "DELETE FROM Parole"},
        {"another key only", "UPDATE Parole SET Chiave = 'Altro'"},
        {"empty database",
         "DROP TABLE Parole; DROP TABLE Stampe; DROP TABLE Utenti; DROP TABLE Accessi"},
        {"too many iterations", QStringLiteral("UPDATE Parole SET Sale = '%1', Impronta = '%2'")
                                    .arg(slow.section(' ', 0, 0), slow.section(' ', 1))},
        {"a digest not of ours", "UPDATE Parole SET Impronta = 'RT9041'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            data::Database db(settings);
            // The right password is stored again before each damage, so each case starts from a
            // valid row.
            framework::setPassword(db, "RT9041");
            db.execScript(c.sql);
        }
        // The bytes before the checks are kept to show that a failed check writes nothing.
        const QByteArray before = testing_support::readFile(settings);
        messages.clear();
        EXPECT_FALSE(framework::verifyPassword("RT9041"));
        EXPECT_FALSE(show([](Password& p) { type(p, "RT9041"); }));
        // Each failed check shows one critical message: one from verifyPassword and one from the
        // dialog.
        ASSERT_EQ(messages.all().size(), 2u);
        EXPECT_EQ(messages.last().icon, platform::Icon::Critical);
        EXPECT_TRUE(messages.last().text.contains("non puo' essere verificata"));
        EXPECT_EQ(testing_support::readFile(settings), before);
    }
    // Such a digest is not stored either.
    data::Database db(settings);
    // storeDigestLine refuses a line with too many iterations and a bare text, leaving NotStored,
    // and accepts a line made by passwordDigestLine.
    EXPECT_FALSE(framework::storeDigestLine(db, slow));
    EXPECT_FALSE(framework::storeDigestLine(db, "RT9041"));
    EXPECT_EQ(framework::checkPassword(db, "RT9041"), framework::PasswordCheck::NotStored);
    EXPECT_TRUE(framework::storeDigestLine(db, framework::passwordDigestLine("RT9041")));
    EXPECT_EQ(framework::checkPassword(db, "RT9041"), framework::PasswordCheck::Right);
}

TEST_F(PasswordTest, TheDialogHidesTheTextAndStartsAfreshEachTime) {
    EXPECT_TRUE(show([](Password& p) {
        EXPECT_EQ(p.windowTitle(), "Password");
        EXPECT_EQ(p.TPassword->echoMode(), QLineEdit::Password);
        EXPECT_EQ(p.BOk->text(), "OK");
        type(p, "RT9041");
        // OK clears the field, so the password typed does not stay in the dialog.
        EXPECT_TRUE(p.TPassword->text().isEmpty());
    }));
    // Closed with the close box, or with Esc: false, even after a right password.
    EXPECT_FALSE(show([](Password& p) {
        p.TPassword->setText("RT9041");
        // The close box gives false even though the right text is in the field, because only OK
        // checks it.
        p.close();
    }));
    EXPECT_FALSE(show([](Password& p) {
        p.show();
        p.TPassword->setText("RT9041");
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Esc sent to the field hides the dialog without checking.
        QApplication::sendEvent(p.TPassword, &esc);
        EXPECT_FALSE(p.isVisible());
    }));
    // Enter works "OK".
    EXPECT_TRUE(show([](Password& p) {
        p.show();
        p.TPassword->setText("RT9041");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // Enter in the field acts as OK, so the right text gives true.
        QApplication::sendEvent(p.TPassword, &enter);
    }));
}

}  // namespace
