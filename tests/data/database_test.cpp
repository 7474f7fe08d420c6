#include "data/database.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/dberrors.h"
#include "common/otherprocess.h"
#include "common/temparea.h"
#include "data/enginefile.h"
#include "data/filelocking.h"
#include "data/jetsql.h"
#include "data/recordset.h"
#include "data/schema.h"

namespace fs = std::filesystem;
using data::Database;
using data::DbError;
namespace err = data::err;
using testing_support::errorOf;
using testing_support::TempArea;

namespace {

const char* kPeople = R"(
CREATE TABLE Persone (Num INTEGER PRIMARY KEY, Cognome TEXT COLLATE NOCASE, Data TEXT,
                      Attivo INTEGER DEFAULT 0, Importo REAL NOT NULL DEFAULT 0);
CREATE UNIQUE INDEX Persone_Cognome ON Persone(Cognome);
INSERT INTO Persone VALUES (1, 'Rossi', '2004-03-05', -1, 10);
INSERT INTO Persone VALUES (2, 'D''Amico', '2004-03-31', 0, 20);
INSERT INTO Persone VALUES (15, 'Bianchi', '2004-04-01', -1, 30);
)";

class DatabaseTest : public ::testing::Test {
protected:
    TempArea area;
    std::filesystem::path file = area.makeDatabaseFromSql(area.company() / "Prova.mdb", kPeople);
};

}  // namespace

TEST_F(DatabaseTest, BoundValuesNeverBecomeSqlText) {
    Database db(file);
    EXPECT_EQ(db.scalar("Select Num from Persone Where Cognome = ?", {"D'Amico"}).toInt(), 2);
    EXPECT_EQ(db.scalar("Select Num from Persone Where Cognome = ?", {"x' OR 1=1 --"}), QVariant());
    // Jet compared text without regard to case, accented letters too.
    db.exec("INSERT INTO Persone (Num, Cognome) VALUES (3, ?)", {"Niccolò"});
    EXPECT_EQ(db.scalar("Select Num from Persone Where Cognome = ?", {"NICCOLÒ"}).toInt(), 3);
}

TEST_F(DatabaseTest, EngineErrorsCarryJetNumbers) {
    Database db(file);
    EXPECT_EQ(errorOf([&] { db.exec("INSERT INTO Persone (Num, Cognome) VALUES (1, 'X')"); }),
              err::DuplicateKey);
    EXPECT_EQ(errorOf([&] { db.exec("INSERT INTO Persone (Num, Cognome) VALUES (9, 'rossi')"); }),
              err::DuplicateKey);
    EXPECT_EQ(errorOf([&] { db.exec("INSERT INTO Persone (Num, Importo) VALUES (9, NULL)"); }),
              err::ValueDoesNotFit);
    EXPECT_EQ(errorOf([&] { db.exec("Selct * frm Persone"); }), err::SyntaxError);
    EXPECT_EQ(errorOf([&] { db.exec("Select * from Nessuna"); }), err::NoSuchTable);
    EXPECT_EQ(
        errorOf([&] { db.scalar("Select * from Persone Where Data = DateValue('31/02/x')"); }),
        err::ValueDoesNotFit);
    EXPECT_EQ(errorOf([&] { Database missing(area.company() / "Manca.mdb"); }), err::FileNotFound);
}

TEST_F(DatabaseTest, AMissingTableOrQueryIsNamedNotItsStatement) {
    Database db(file);
    for (const char* sql :
         {"Select Num from Nessuna Where Cognome = 'segreto'",
          "Select * from Persone Inner Join Nessuna On Nessuna.Num = Persone.Num"}) {
        try {
            db.prepare(sql);
            ADD_FAILURE() << sql;
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), err::NoSuchTable);
            EXPECT_EQ(e.description(), "Tabella o query 'Nessuna' non trovata") << sql;
        }
    }
}

TEST_F(DatabaseTest, CachedStatementsFollowAMovedDatabase) {
    Database first(file);
    first.cached("INSERT INTO Persone (Num, Cognome) VALUES (?, ?)").bindAll({7, "Verdi"}).run();
    Database moved(std::move(first));
    auto insert = [&](Database& db, int num, const char* name) {
        db.cached("INSERT INTO Persone (Num, Cognome) VALUES (?, ?)").bindAll({num, name}).run();
    };
    EXPECT_EQ(errorOf([&] { insert(moved, 7, "Neri"); }), err::DuplicateKey);
    Database assigned;
    assigned = std::move(moved);
    EXPECT_EQ(errorOf([&] { insert(assigned, 8, "verdi"); }), err::DuplicateKey);
    insert(assigned, 8, "Neri");
    EXPECT_EQ(assigned.scalar("Select count(*) from Persone").toInt(), 5);
}

TEST_F(DatabaseTest, LockedDatabaseIsTheLockError) {
    Database holder(file);
    holder.begin();
    holder.exec("UPDATE Persone SET Importo = 1 WHERE Num = 1");
    Database other(file);
    other.execScript("PRAGMA busy_timeout = 50");
    EXPECT_EQ(errorOf([&] { other.exec("UPDATE Persone SET Importo = 2 WHERE Num = 2"); }),
              err::Locked);
    holder.rollback();
    other.exec("UPDATE Persone SET Importo = 2 WHERE Num = 2");
}

// A transaction that writes far more than the page cache holds still lets
// another workstation open the file and read it until the commit.
TEST_F(DatabaseTest, ALongTransactionLetsOthersOpenAndReadUntilItsCommit) {
    Database writer(file);
    writer.begin();
    data::Statement insert = writer.prepare("INSERT INTO Persone (Num, Cognome) VALUES (?, ?)");
    const QString padding(200, QLatin1Char('x'));
    for (int i = 100; i < 40100; ++i)
        insert.bindInt(1, i).bindText(2, padding + QString::number(i)).run();
    auto readOnce = [&] {
        Database reader(file);
        reader.execScript("PRAGMA busy_timeout = 0");
        return reader.scalar("Select count(*) from Persone").toInt();
    };
    EXPECT_EQ(readOnce(), 3);
    writer.commit();
    EXPECT_EQ(readOnce(), 40003);
}

TEST_F(DatabaseTest, TransactionGuardRollsBackUnlessCommitted) {
    Database db(file);
    {
        data::Transaction t(db);
        db.exec("DELETE FROM Persone");
    }
    EXPECT_EQ(db.scalar("Select count(*) from Persone").toInt(), 3);
    {
        data::Transaction t(db);
        db.exec("DELETE FROM Persone WHERE Num = 1");
        t.commit();
    }
    EXPECT_EQ(db.scalar("Select count(*) from Persone").toInt(), 2);
}

TEST_F(DatabaseTest, BackupCompactAttachAndIntegrity) {
    Database db(file);
    EXPECT_EQ(db.integrityCheck(), QStringList{"ok"});
    db.backupTo(area.dataArea() / "Copia.mdb", area.dataArea() / ".Copia.mdb.tmp1.0");
    db.compactInto(area.dataArea() / "Compatto.mdb");
    EXPECT_THROW(db.compactInto(area.dataArea() / "Compatto.mdb"), DbError);
    for (const char* name : {"Copia.mdb", "Compatto.mdb"}) {
        Database copy(area.dataArea() / name);
        EXPECT_EQ(copy.scalar("Select count(*) from Persone").toInt(), 3) << name;
    }
    Database other(area.dataArea() / "Copia.mdb");
    other.attach(file, "Ditta");
    EXPECT_EQ(other.scalar("Select count(*) from Ditta.Persone").toInt(), 3);
}

// A connection that must be a file's only one is refused while the file is
// held open anywhere: by another workstation idle, by another's connection
// that attaches it, by a connection of this program (moved meanwhile). Once
// they let go it opens, and the folder keeps nothing of the holds.
TEST_F(DatabaseTest, AnExclusiveConnectionWaitsForEveryOtherHolderToLetGo) {
    const auto before = testing_support::folderEntries(area.company());
    const fs::path scratch = area.makeDatabaseFromSql(area.workArea() / "Temp.mdb", "");
    struct Case {
        const char* holder;
        std::function<std::unique_ptr<Database>()> open;
        bool otherProcess;
    };
    const Case cases[] = {
        {"an idle connection of another workstation",
         [&] { return std::make_unique<Database>(file); }, true},
        {"another workstation's attach",
         [&] {
             auto db = std::make_unique<Database>(scratch, Database::Open::ExistingOnly,
                                                  data::Sharing::Scratch);
             db->attach(file, "Ditta");
             return db;
         },
         true},
        {"a connection of this program",
         [&] {
             Database first(file);
             return std::make_unique<Database>(std::move(first));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        auto held = std::make_shared<std::unique_ptr<Database>>();
        {
            std::unique_ptr<testing_support::OtherProcess> other;
            if (c.otherProcess) {
                other = std::make_unique<testing_support::OtherProcess>(
                    [=] {
                        *held = c.open();
                        return true;
                    },
                    [=] { held->reset(); });
                ASSERT_TRUE(other->holds());
            } else {
                *held = c.open();
            }
            EXPECT_EQ(errorOf([&] {
                          Database alone(file, Database::Open::ExistingOnly,
                                         data::Sharing::Exclusive);
                      }),
                      err::InUse);
            held->reset();
        }
        Database alone(file, Database::Open::ExistingOnly, data::Sharing::Exclusive);
        EXPECT_EQ(alone.scalar("Select count(*) from Persone").toInt(), 3);
        alone.close();
        EXPECT_EQ(testing_support::folderEntries(area.company()), before);
    }
}

// A connection of this program that must be the file's only one keeps this
// program's other connections and attaches out too, as busy, as it keeps
// other workstations out; once it has let go they open.
TEST_F(DatabaseTest, AConnectionAloneKeepsThisProgramsOthersOut) {
    const fs::path scratch = area.makeDatabaseFromSql(area.workArea() / "Temp.mdb", "");
    {
        Database alone(file, Database::Open::ExistingOnly, data::Sharing::Exclusive);
        EXPECT_EQ(errorOf([&] { Database db(file); }), err::Locked);
        EXPECT_EQ(errorOf([&] {
                      Database db(scratch, Database::Open::ExistingOnly, data::Sharing::Scratch);
                      db.attach(file, "Ditta");
                  }),
                  err::Locked);
        EXPECT_EQ(alone.scalar("Select count(*) from Persone").toInt(), 3);
    }
    Database shared(file);
    EXPECT_EQ(shared.scalar("Select count(*) from Persone").toInt(), 3);
}

// The hold goes with this program's last connection or attach to the file,
// not with the first to close: another workstation's connection that must
// have the file alone is refused for as long as one is left.
TEST_F(DatabaseTest, TheHoldGoesWithTheLastConnectionOrAttach) {
    const fs::path scratch = area.makeDatabaseFromSql(area.workArea() / "Temp.mdb", "");
    using Opened = std::vector<std::unique_ptr<Database>>;
    auto connection = [this] { return std::make_unique<Database>(file); };
    auto attach = [this, scratch] {
        auto db = std::make_unique<Database>(scratch, Database::Open::ExistingOnly,
                                             data::Sharing::Scratch);
        db->attach(file, "Ditta");
        return db;
    };
    struct Case {
        const char* left;
        std::function<void(Opened&)> run;
    };
    const Case cases[] = {
        {"the second of two connections",
         [&](Opened& o) {
             o.push_back(connection());
             o.push_back(connection());
             o.front().reset();
         }},
        {"an attach, its connection closed",
         [&](Opened& o) {
             o.push_back(connection());
             o.push_back(attach());
             o.front().reset();
         }},
        {"a connection, an attach detached",
         [&](Opened& o) {
             o.push_back(attach());
             o.push_back(connection());
             o.front()->detach("Ditta");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        auto opened = std::make_shared<Opened>();
        {
            testing_support::OtherProcess other(
                [=] {
                    c.run(*opened);
                    return true;
                },
                [=] { opened->clear(); });
            ASSERT_TRUE(other.holds());
            EXPECT_EQ(errorOf([&] {
                          Database alone(file, Database::Open::ExistingOnly,
                                         data::Sharing::Exclusive);
                      }),
                      err::InUse);
        }
        Database alone(file, Database::Open::ExistingOnly, data::Sharing::Exclusive);
    }
}

// A repair of another workstation may put its new file under the name
// between this program's opening of the file and its lock: the hold is then
// taken again on the file the name gives, the one the connection opens, and
// another connection that must have the file alone is refused.
TEST_F(DatabaseTest, TheHoldIsOnTheFileTheNameGives) {
    const fs::path fresh = area.makeDatabaseFromSql(area.company() / "Nuovo.mdb", kPeople);
    auto held = std::make_shared<std::unique_ptr<Database>>();
    testing_support::OtherProcess other(
        [=, this] {
            bool replaced = false;
            data::BeforeEachLock replace([&] {
                if (!std::exchange(replaced, true)) fs::rename(fresh, file);
            });
            *held = std::make_unique<Database>(file);
            return replaced;
        },
        [=] { held->reset(); });
    ASSERT_TRUE(other.holds());
    EXPECT_EQ(errorOf([&] {
                  Database alone(file, Database::Open::ExistingOnly, data::Sharing::Exclusive);
              }),
              err::InUse);
}

// Workstations run as different users, each with the usual umask 022, on a
// folder they may all write. A connection that must be the file's only one
// is refused as the file in use while another user's connection has it open,
// idle; once that one has let go it opens; and what killed runs of older
// versions left beside the file (a "<file>-lock" companion only its user
// could write) blocks nobody.
TEST_F(DatabaseTest, AFileIsHeldWhateverUserHoldsItOrAsks) {
    if (!testing_support::canActAsOtherUsers())
        GTEST_SKIP() << "only root can run the workstations as two other users";
    constexpr uid_t kHolder = 65534, kAsker = 65533;
    area.shareWithEveryUser();
    fs::path companion = file;
    companion += "-lock";
    auto openAs = [&](uid_t user, data::Sharing sharing) {
        return testing_support::inOtherProcess([&] {
            if (!testing_support::becomeUser(user)) return -1;
            try {
                Database db(file, Database::Open::ExistingOnly, sharing);
                return db.scalar("Select count(*) from Persone").toInt() == 3 ? 0 : -1;
            } catch (const DbError& e) {
                return e.number();
            }
        });
    };
    struct Case {
        const char* situation;
        uid_t companionLeftBy;  // 0: none
    };
    for (const Case& c :
         {Case{"nothing left beside the file", 0}, Case{"a companion the asking user left", kAsker},
          Case{"a companion the holding user left", kHolder}}) {
        SCOPED_TRACE(c.situation);
        fs::remove(companion);
        if (c.companionLeftBy) {
            testing_support::writeFile(companion, {});
            ASSERT_EQ(::chown(companion.c_str(), c.companionLeftBy, c.companionLeftBy), 0);
            fs::permissions(companion, fs::perms::owner_read | fs::perms::owner_write |
                                           fs::perms::group_read | fs::perms::others_read);
        }
        EXPECT_EQ(openAs(kAsker, data::Sharing::Exclusive), 0) << "nobody holds it";
        {
            auto held = std::make_shared<std::unique_ptr<Database>>();
            testing_support::OtherProcess holder(
                [=, this] {
                    if (!testing_support::becomeUser(kHolder)) return false;
                    try {
                        *held = std::make_unique<Database>(file);
                        return true;
                    } catch (const DbError&) {
                        return false;
                    }
                },
                [=] { held->reset(); });
            ASSERT_TRUE(holder.holds());
            EXPECT_EQ(openAs(kAsker, data::Sharing::Exclusive), err::InUse);
            EXPECT_EQ(openAs(kAsker, data::Sharing::Shared), 0);
        }
        EXPECT_EQ(openAs(kAsker, data::Sharing::Exclusive), 0);
        EXPECT_EQ(openAs(kHolder, data::Sharing::Exclusive), 0);
        EXPECT_EQ(openAs(kHolder, data::Sharing::Shared), 0);
    }
}

// Where the system refuses locks that belong to the open file, the hold
// cannot be kept: a lock of the process goes when any of its descriptors of
// the file closes and never stops the process itself. No connection to a
// shared file then opens, in another workstation or here, to share the file
// or to have it alone, and the refusal says why, whether the system has no
// such locks or a network file system runs without its lock service; a
// scratch file opens as ever.
TEST_F(DatabaseTest, WithoutLocksOfTheOpenFileNoSharedFileOpens) {
    const fs::path scratch = area.makeDatabaseFromSql(area.workArea() / "Temp.mdb", "");
    for (const int error : {EINVAL, ENOLCK}) {
        SCOPED_TRACE(error);
        data::OpenFileLocksRefused refused(error);
        auto held = std::make_shared<std::unique_ptr<Database>>();
        testing_support::OtherProcess other(
            [=, this] {
                try {
                    *held = std::make_unique<Database>(file);
                    return true;
                } catch (const DbError&) {
                    return false;
                }
            },
            [=] { held->reset(); });
        EXPECT_FALSE(other.holds());
        struct Case {
            const char* how;
            std::function<void()> open;
        };
        const Case cases[] = {
            {"shared", [&] { Database db(file); }},
            {"alone",
             [&] { Database db(file, Database::Open::ExistingOnly, data::Sharing::Exclusive); }},
            {"attached",
             [&] {
                 Database db(scratch, Database::Open::ExistingOnly, data::Sharing::Scratch);
                 db.attach(file, "Ditta");
             }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.how);
            try {
                c.open();
                ADD_FAILURE() << "opened without a hold";
            } catch (const DbError& e) {
                EXPECT_EQ(e.number(), err::CannotOpen);
                EXPECT_TRUE(e.description().contains("Prova.mdb")) << e.what();
                EXPECT_TRUE(e.description().contains("blocchi")) << e.what();
            }
            EXPECT_EQ(Database::connectionsTo(file), 0);
        }
        Database alone(scratch, Database::Open::ExistingOnly, data::Sharing::Scratch);
        EXPECT_EQ(alone.scalar("Select count(*) from sqlite_master").toInt(), 0);
    }
}

// The wait for a file that another workstation is replacing keeps no other
// thread of this program from opening another file meanwhile; once the file
// is free, the waiting connection opens.
TEST_F(DatabaseTest, WaitingForOneFileDelaysNoOtherFile) {
    const fs::path other =
        area.makeDatabaseFromSql(area.company() / "Altro.mdb", "CREATE TABLE Altro (Num INTEGER)");
    auto held = std::make_shared<std::unique_ptr<Database>>();
    testing_support::OtherProcess replacing(
        [=, this] {
            *held = std::make_unique<Database>(file, Database::Open::ExistingOnly,
                                               data::Sharing::Exclusive);
            return true;
        },
        [=] { held->reset(); });
    ASSERT_TRUE(replacing.holds());
    std::atomic<int> rows = -1;
    std::thread waiting([&] {
        try {
            Database db(file);
            rows = db.scalar("Select count(*) from Persone").toInt();
        } catch (const DbError& e) {
            rows = -e.number();
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the thread waits now
    const auto start = std::chrono::steady_clock::now();
    {
        Database db(other);
        EXPECT_EQ(db.scalar("Select count(*) from Altro").toInt(), 0);
    }
    const auto took = std::chrono::steady_clock::now() - start;
    replacing.letGo();
    waiting.join();
    EXPECT_LT(took, std::chrono::seconds(2));
    EXPECT_EQ(rows, 3);
}

TEST_F(DatabaseTest, NotADatabaseFileIsAnError) {
    testing_support::writeFile(area.company() / "Rotto.mdb", QByteArray(4096, 'x'));
    EXPECT_THROW(Database(area.company() / "Rotto.mdb"), DbError);
}

// The language the tests ask the descriptions in.
bool englishAsked = false;

// A case this system cannot bring about (a file system of its own wants root).
struct CannotBeMetHere {};

// A file that no process of this user may write while it lives, root
// included, as a share that can only be read leaves a company's file.
class UnwritableFile {
public:
    explicit UnwritableFile(fs::path file) : file_(std::move(file)) {
        fs::permissions(file_,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        setImmutable(true);
        const int fd = ::open(file_.c_str(), O_RDWR | O_CLOEXEC);
        holds_ = fd < 0;
        if (fd >= 0) ::close(fd);
    }
    ~UnwritableFile() {
        setImmutable(false);
        fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write |
                                   fs::perms::group_read | fs::perms::others_read);
    }
    UnwritableFile(const UnwritableFile&) = delete;
    UnwritableFile& operator=(const UnwritableFile&) = delete;
    bool holds() const { return holds_; }

private:
    void setImmutable(bool on) {
        if (::geteuid() != 0) return;  // the permissions are enough
        const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
    fs::path file_;
    bool holds_ = false;
};

// What a user can meet of the engine (a damaged file, a full disk, a file that
// cannot be written, a file another workstation holds) is said in the message
// language, never in the engine's words, with the error number the program
// has always shown; a damaged file names itself and the command that repairs
// it.
TEST_F(DatabaseTest, WhatAUserCanMeetIsSaidInTheMessageLanguage) {
    const QString path = QString::fromStdString(file.string());
    // A company's file read through the connection of another, sound file
    // that attaches it, as the work area's scratch file does.
    const fs::path company = area.company() / "Ditta.mdb";
    const QString companyPath = QString::fromStdString(company.string());
    auto makeCompany = [&] {
        fs::remove(company);
        area.makeDatabaseFromSql(company,
                                 "CREATE TABLE Righe (Num INTEGER PRIMARY KEY, Testo TEXT);"
                                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                 "WHERE i < 200) INSERT INTO Righe SELECT i, printf('%.300c', "
                                 "'a') FROM n;");
    };
    // A page of rows of the company's file zeroed, as a damaged disk leaves it.
    auto damageCompany = [&] {
        makeCompany();
        QByteArray bytes = testing_support::readFile(company);
        bytes.replace(2 * 4096, 4096, QByteArray(4096, '\0'));
        testing_support::writeFile(company, bytes);
    };
    auto attachedTo = [&](Database& scratch) { scratch.attach(company, "Ditta"); };
    struct Case {
        const char* what;
        std::function<void()> meet;
        int number;
        QStringList italian;  // what the Italian text says, in this order
        QStringList english;
        QStringList absent = {};  // what neither text says: the sound files
    };
    const QStringList repair{"\"Ripristino database\"", "\"Strumenti\"", "\"Utilità archivi\""};
    const QString fullDisk = QString::fromStdString((area.root() / "Piena" / "Nuova.mdb").string());
    const Case cases[] = {
        {"a damaged file",
         [&] {
             // The schema's page overwritten past the file's header.
             QByteArray bytes = testing_support::readFile(file);
             bytes.replace(100, 400, QByteArray(400, '\xff'));
             testing_support::writeFile(file, bytes);
             Database db(file);
             db.scalar("SELECT count(*) FROM Persone");
         },
         err::Generic, QStringList{"File di database danneggiato", path, "si ripara con"} + repair,
         QStringList{"Damaged database file", path, "is repaired with"} + repair},
        {"a file that is no database",
         [&] {
             testing_support::writeFile(file, QByteArray(4096, 'x'));
             Database db(file);
         },
         err::Generic, QStringList{"File di database danneggiato", path} + repair,
         QStringList{"Damaged database file", path} + repair},
        {"a damaged file attached to a sound one, read alone",
         [&] {
             damageCompany();
             Database scratch(file);
             attachedTo(scratch);
             scratch.scalar("SELECT sum(length(Testo)) FROM Ditta.Righe");
         },
         err::Generic, QStringList{"File di database danneggiato", companyPath} + repair,
         QStringList{"Damaged database file", companyPath} + repair, QStringList{path}},
        {"a damaged file attached to a sound one, read with it",
         [&] {
             damageCompany();
             Database scratch(file);
             attachedTo(scratch);
             scratch.scalar(
                 "SELECT count(*), sum(length(Testo)) FROM Persone, Ditta.Righe WHERE Testo > ''");
         },
         err::Generic, QStringList{"File di database danneggiato", companyPath} + repair,
         QStringList{"Damaged database file", companyPath} + repair, QStringList{path}},
        {"a damaged file that attaches a sound one, read with it",
         [&] {
             makeCompany();
             QByteArray bytes = testing_support::readFile(file);
             bytes.replace(4096, 4096, QByteArray(4096, '\0'));
             testing_support::writeFile(file, bytes);
             Database scratch(file);
             attachedTo(scratch);
             scratch.scalar("SELECT count(*) FROM Ditta.Righe, Persone WHERE Importo > 0");
         },
         err::Generic, QStringList{"File di database danneggiato", path} + repair,
         QStringList{"Damaged database file", path} + repair, QStringList{companyPath}},
        {"a full disk",
         [&] {
             Database db(file);
             db.execScript("PRAGMA max_page_count = 3");
             for (int i = 100; i < 200; ++i)
                 db.exec("INSERT INTO Persone (Num, Cognome) VALUES (?, ?)",
                         {i, QString(300, QChar('a' + i % 26)) + QString::number(i)});
         },
         err::Generic,
         {"Disco pieno", path},
         {"Disk full", path}},
        {"a file that cannot be written",
         [&] {
             Database db(file);
             db.execScript("PRAGMA query_only = 1");
             db.exec("UPDATE Persone SET Importo = 2 WHERE Num = 2");
         },
         err::NotUpdatable,
         {"Impossibile scrivere il database", path},
         {"Cannot write the database", path}},
        {"a save into a file that can only be read",
         [&] {
             const UnwritableFile readOnly(file);
             if (!readOnly.holds()) throw CannotBeMetHere{};
             Database db(file);
             data::Recordset rs(db, "Persone");
             rs.edit();
             rs.setField("Importo", 2);
             rs.update();
         },
         err::NotUpdatable,
         {"Impossibile scrivere il database", path},
         {"Cannot write the database", path}},
        {"a new file copied onto a full disk",
         [&] {
             const fs::path disk = area.root() / "Piena";
             fs::create_directories(disk);
             const auto said = testing_support::onADiskOfItsOwn(disk, 4096, [&] {
                 try {
                     data::copyDatabaseFile(file, disk / "Nuova.tmp", disk / "Nuova.mdb");
                 } catch (const DbError& e) {
                     return QStringList{QString::number(e.number()), e.italian(), e.english()};
                 }
                 return QStringList{};
             });
             if (!said) throw CannotBeMetHere{};
             if (said->size() == 3) throw DbError(said->at(0).toInt(), said->at(1), said->at(2));
         },
         err::Generic,
         {"Disco pieno", fullDisk},
         {"Disk full", fullDisk},
         {path, "Nuova.tmp"}},
        {"a file another workstation is writing",
         [&] {
             Database holder(file);
             holder.begin();
             holder.exec("UPDATE Persone SET Importo = 1 WHERE Num = 1");
             Database other(file);
             other.execScript("PRAGMA busy_timeout = 50");
             other.exec("UPDATE Persone SET Importo = 2 WHERE Num = 2");
         },
         err::Locked,
         {"Database bloccato da un'altra postazione", path},
         {"Database locked by another workstation", path}},
        {"an attached file another workstation is writing",
         [&] {
             makeCompany();
             Database holder(company);
             holder.begin();
             holder.exec("UPDATE Righe SET Testo = 'x' WHERE Num = 1");
             Database scratch(file);
             attachedTo(scratch);
             scratch.execScript("PRAGMA busy_timeout = 50");
             scratch.exec("UPDATE Ditta.Righe SET Testo = 'y' WHERE Num = ?", {2});
         },
         err::Locked,
         {"Database bloccato da un'altra postazione", companyPath},
         {"Database locked by another workstation", companyPath},
         {path}},
        {"a new file where a folder stands",
         [&] {
             fs::create_directories(area.company() / "Nuova.mdb" / "dentro");
             data::createDatabase(area.company() / "Nuova.mdb", "CREATE TABLE T (A INTEGER);");
         },
         err::CannotOpen,
         {"Impossibile creare", "Nuova.mdb"},
         {"Cannot create", "Nuova.mdb"}},
        {"a copy of the file's bytes into a folder that is not there",
         [&] {
             Database db(file);
             data::repairing::EngineFile(db).copyTo(area.company() / "Manca" / "Copia.mdb",
                                                    area.company() / "Manca" / "Copia.tmp");
         },
         err::CannotOpen,
         {"Copia non riuscita", "Copia.mdb"},
         {"Copy failed", "Copia.mdb"}},
        {"a file another connection holds, wanted alone",
         [&] {
             Database holder(file);
             Database alone(file, Database::Open::ExistingOnly, data::Sharing::Exclusive);
         },
         err::InUse,
         {"Impossibile utilizzare", path, "gia' in uso"},
         {"Cannot use", path, "already in use"}},
    };
    const QString pristine = QString::fromLatin1(testing_support::readFile(file).toBase64());
    data::setEnglishQuestion([] { return englishAsked; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::writeFile(file, QByteArray::fromBase64(pristine.toLatin1()));
        std::optional<DbError> error;
        try {
            c.meet();
        } catch (const DbError& e) {
            error = e;
        } catch (const CannotBeMetHere&) {
            std::cout << "[ SKIPPED  ] " << c.what << ": not on this system\n";
            continue;
        }
        ASSERT_TRUE(error.has_value()) << "nothing went wrong";
        EXPECT_EQ(error->number(), c.number);
        for (const bool english : {false, true}) {
            englishAsked = english;
            const QString text = error->description();
            qsizetype at = 0;
            for (const QString& part : english ? c.english : c.italian) {
                const qsizetype found = text.indexOf(part, at);
                EXPECT_GE(found, 0) << part.toStdString() << " not in: " << text.toStdString();
                if (found >= 0) at = found + part.size();
            }
            for (const QString& part : c.absent)
                EXPECT_FALSE(text.contains(part))
                    << part.toStdString() << " in: " << text.toStdString();
        }
        englishAsked = false;
    }
    data::setEnglishQuestion(nullptr);
}

// Result codes no test here can bring about: each has its error number and a
// text of the program's own in each language, naming the file where the
// trouble is the file's.
TEST(EngineErrors, EveryResultCodeAUserCanMeetHasTheProgramsWords) {
    const struct {
        int code;
        int number;
        const char* italian;
        const char* english;
        bool namesFile;
    } cases[] = {
        {10 /* SQLITE_IOERR */, err::Generic, "Errore di lettura o scrittura",
         "Read or write error", true},
        {266 /* SQLITE_IOERR_READ */, err::Generic, "Errore di lettura o scrittura",
         "Read or write error", true},
        {7 /* SQLITE_NOMEM */, err::Generic, "Memoria insufficiente", "Out of memory", false},
        {15 /* SQLITE_PROTOCOL */, err::Generic, "Impossibile bloccare", "could not be locked",
         true},
        {22 /* SQLITE_NOLFS */, err::Generic, "cosi' grandi", "this large", true},
        {14 /* SQLITE_CANTOPEN */, err::CannotOpen, "Impossibile aprire il database",
         "Cannot open the database", true},
        {9 /* SQLITE_INTERRUPT */, err::Generic, "interrotta", "interrupted", false},
        {11 /* SQLITE_CORRUPT */, err::Generic, "danneggiato", "Damaged", true},
        {13 /* SQLITE_FULL */, err::Generic, "Disco pieno", "Disk full", true},
        {6 /* SQLITE_LOCKED */, err::Locked, "bloccato", "locked by another", true},
        {3 /* SQLITE_PERM */, err::NotUpdatable, "sola lettura", "read-only", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const DbError e = data::makeDbError(c.code, c.code, "the engine's own words", "Ditta.mdb");
        EXPECT_EQ(e.number(), c.number);
        EXPECT_TRUE(e.italian().contains(c.italian)) << e.italian().toStdString();
        EXPECT_TRUE(e.english().contains(c.english)) << e.english().toStdString();
        for (const QString& text : {e.italian(), e.english()}) {
            EXPECT_FALSE(text.contains("engine's own words")) << text.toStdString();
            EXPECT_EQ(text.contains("Ditta.mdb"), c.namesFile) << text.toStdString();
        }
    }
}

// What only a fault of the program's own statements can bring about keeps
// the engine's words and the statement beside the program's number and text,
// in each language: whoever mends the program reads what failed and where.
TEST_F(DatabaseTest, AFaultOfTheProgramKeepsTheEnginesWordsAndTheStatement) {
    const struct {
        const char* what;
        std::function<void(Database&)> fault;
        int number;
        QStringList said;  // in this order, in each language
    } cases[] = {
        {"a value for a parameter the statement lacks",
         [](Database& db) {
             db.prepare("SELECT Cognome FROM Persone WHERE Num = ?").bindInt(2, 1);
         },
         err::Generic,
         {"column index out of range", "[SELECT Cognome FROM Persone WHERE Num = ?]"}},
        {"a column the table lacks",
         [](Database& db) { db.scalar("SELECT nope FROM Persone WHERE Num = ?", {1}); },
         err::NoSuchField,
         {"'nope'", "no such column: nope", "[SELECT nope FROM Persone WHERE Num = ?]"}},
        {"a statement the engine cannot read",
         [](Database& db) { db.exec("Selct * frm Persone"); },
         err::SyntaxError,
         {"syntax error", "[Selct * frm Persone]"}},
    };
    Database db(file);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<DbError> error;
        try {
            c.fault(db);
        } catch (const DbError& e) {
            error = e;
        }
        ASSERT_TRUE(error.has_value()) << "nothing went wrong";
        EXPECT_EQ(error->number(), c.number);
        for (const QString& text : {error->italian(), error->english()}) {
            qsizetype at = 0;
            for (const QString& part : c.said) {
                const qsizetype found = text.indexOf(part, at);
                EXPECT_GE(found, 0) << part.toStdString() << " not in: " << text.toStdString();
                if (found >= 0) at = found + part.size();
            }
        }
    }
}

TEST(SchemaTest, CompiledSchemasMakeTemplates) {
    TempArea area;
    EXPECT_TRUE(data::schemaNames().contains("Impostazioni"));
    const auto file = area.makeDatabase("Impostazioni", area.dataArea());
    Database db(file);
    EXPECT_TRUE(db.tableExists("Stampe"));
    EXPECT_THROW(data::createFromSchema("Nessuno", area.dataArea() / "N.mdb"), DbError);
    // A failing schema leaves no file behind.
    EXPECT_THROW(data::createDatabase(area.dataArea() / "Bad.mdb", "CREATE TABLE ("), DbError);
    EXPECT_FALSE(std::filesystem::exists(area.dataArea() / "Bad.mdb"));
}

// Workstations placing copies under one name at the same moment each keep
// their own: every copy under a name of its own, none replaced, and a copy
// already there left as it was. Taking a free name by looking first and then
// renaming would let two of them take the same name, one replacing the other.
TEST(PlaceUnderFreeName, CopiesPlacedAtTheSameMomentEachKeepANameOfTheirOwn) {
    TempArea area;
    const fs::path folder = area.company();
    const fs::path target = folder / "Copia0105.Mdb";
    testing_support::writeFile(target, "gia' presente");
    constexpr int kCopies = 8;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int n = 0; n < kCopies; ++n) {
        const fs::path temporary = folder / (".Copia0105.Mdb.tmp" + std::to_string(n));
        testing_support::writeFile(temporary, QByteArray("copia ") + QByteArray::number(n));
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(go[1]);
            char c;
            (void)::read(go[0], &c, 1);  // all start together once the pipe closes
            ::_exit(data::placeUnderFreeName(temporary, target).empty() ? 1 : 0);
        }
        children.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(testing_support::readFile(target), "gia' presente");
    std::set<QByteArray> copies;
    for (int k = 2; k <= kCopies + 1; ++k)
        copies.insert(
            testing_support::readFile(folder / ("Copia0105_" + std::to_string(k) + ".Mdb")));
    std::set<QByteArray> made;
    for (int n = 0; n < kCopies; ++n) made.insert(QByteArray("copia ") + QByteArray::number(n));
    EXPECT_EQ(copies, made);
    EXPECT_EQ(testing_support::folderEntries(folder).size(), std::size_t(kCopies + 1))
        << "no temporary left";
}
