/*
 * Checks SettingsDatabase, whose static calls each take the data folder, open the database named
 * by fileIn there, and answer from its Utenti, Accessi and Stampe tables. Each case builds its own
 * TempArea and fills Utenti through fillUsers, so no rows carry between cases. User and procedure
 * names are matched without regard to letter case, and names holding an apostrophe are checked
 * throughout. A data folder with no settings database makes identify throw rather than return a
 * check.
 */
#include "shell/settingsdb.h"

#include <gtest/gtest.h>

#include "common/temparea.h"
#include "data/database.h"
#include "data/dberror.h"

namespace {

using shell::SettingsDatabase;
using Check = SettingsDatabase::Check;
using testing_support::TempArea;

// One Utenti row. nome is a QVariant so a case can store SQL NULL as the name, and in the cases a
// flag of -1 marks a superuser while 0 does not.
struct Row {
    QVariant nome;
    int flag;
};

void fillUsers(TempArea& area, std::initializer_list<Row> rows) {
    // Creates the Impostazioni database in the data area; fileIn must name that same file for the
    // rows to land where identify reads.
    area.makeDatabase(QStringLiteral("Impostazioni"), area.dataArea());
    data::Database db(SettingsDatabase::fileIn(area.dataArea()));
    for (const Row& r : rows)
        db.exec(QStringLiteral("INSERT INTO Utenti (Nome, Flag) VALUES (?, ?)"), {r.nome, r.flag});
}

TEST(SettingsDatabase, IdentifiesTheUserAndTheSuperuser) {
    struct Case {
        const char* what;
        std::initializer_list<Row> rows;
        QString user;
        Check check;
        QString superUser;
    };
    const QVariant null;
    // The cases cover several outcomes. An empty user name gives InvalidUser, and a name absent
    // from Utenti gives UnknownUser. A known user with no named flagged row gives NoSuperUser.
    // superUser is the stored spelling of the first flagged row in insertion order, not the
    // spelling asked for, and it is empty in every case whose check is not Ok.
    const Case cases[] = {
        {"empty name", {{QStringLiteral("mario"), -1}}, QString(), Check::InvalidUser, {}},
        {"not in the table",
         {{QStringLiteral("mario"), -1}},
         QStringLiteral("luigi"),
         Check::UnknownUser,
         {}},
        {"no superuser",
         {{QStringLiteral("mario"), 0}},
         QStringLiteral("mario"),
         Check::NoSuperUser,
         {}},
        {"superuser row without a name",
         {{QStringLiteral("mario"), 0}, {null, -1}},
         QStringLiteral("mario"),
         Check::NoSuperUser,
         {}},
        {"letter case does not count in the lookup",
         {{QStringLiteral("Mario"), -1}},
         QStringLiteral("MARIO"),
         Check::Ok,
         QStringLiteral("Mario")},
        {"the first flagged row in table order",
         {{QStringLiteral("zeta"), -1}, {QStringLiteral("alfa"), -1}, {QStringLiteral("ugo"), 0}},
         QStringLiteral("ugo"),
         Check::Ok,
         QStringLiteral("zeta")},
        {"a name with an apostrophe",
         {{QStringLiteral("d'angelo"), -1}},
         QStringLiteral("d'angelo"),
         Check::Ok,
         QStringLiteral("d'angelo")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh area per case, so each case's rows are the only ones in Utenti.
        TempArea area;
        fillUsers(area, c.rows);
        const auto id = SettingsDatabase::identify(area.dataArea(), c.user);
        EXPECT_EQ(id.check, c.check);
        EXPECT_EQ(id.superUser, c.superUser);
    }
}

TEST(SettingsDatabase, MissingDatabaseIsAnError) {
    TempArea area;
    EXPECT_THROW(SettingsDatabase::identify(area.dataArea(), QStringLiteral("mario")),
                 data::DbError);
}

TEST(SettingsDatabase, DenialsUsersAndLayoutsMatchWithoutLetterCase) {
    TempArea area;
    fillUsers(area, {{QStringLiteral("capo"), -1},
                     {QStringLiteral("o'neil"), 0},
                     {QStringLiteral("Bruno"), 0}});
    data::Database db(SettingsDatabase::fileIn(area.dataArea()));
    db.exec(QStringLiteral("INSERT INTO Accessi (Procedura, Nome) VALUES ('Calcolo ore', ?)"),
            {QStringLiteral("o'neil")});
    // Two Dipendenti layout rows differ only in letter case, and a third has a NULL name. layouts
    // returns the two named ones in insertion order and leaves out the NULL.
    db.exec(
        QStringLiteral("INSERT INTO Stampe (Procedura, Nome) VALUES ('Dipendenti', 'Nomin2'),"
                       " ('Dipendenti', NULL), ('dipendenti', 'Nomin1'), ('Orari', 'Tabel1')"));

    EXPECT_TRUE(SettingsDatabase::isDenied(area.dataArea(), QStringLiteral("calcolo ORE"),
                                           QStringLiteral("O'Neil")));
    EXPECT_FALSE(SettingsDatabase::isDenied(area.dataArea(), QStringLiteral("Calcolo ore"),
                                            QStringLiteral("Bruno")));
    // The excluded user is matched without letter case, and the rest come back as Bruno then
    // o'neil, the reverse of their insertion order.
    EXPECT_EQ(SettingsDatabase::usersExcept(area.dataArea(), QStringLiteral("CAPO")),
              (QStringList{QStringLiteral("Bruno"), QStringLiteral("o'neil")}));
    EXPECT_EQ(SettingsDatabase::layouts(area.dataArea(), QStringLiteral("Dipendenti")),
              (QStringList{QStringLiteral("Nomin2"), QStringLiteral("Nomin1")}));
}

}  // namespace
