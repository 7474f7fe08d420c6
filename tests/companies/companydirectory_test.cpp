// A new company's directory is made whole or not at all, and removing one
// never reaches outside the company's own folder.

#include "companies/companydirectory.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "common/otherprocess.h"
#include "common/temparea.h"
#include "companies/dittadat.h"
#include "data/database.h"
#include "framework/corvanem.h"
#include "platform/temporaryfiles.h"

namespace {

namespace fs = std::filesystem;
using companies::Creation;
using companies::Deletable;
using companies::Removal;
using testing_support::folderEntries;
using testing_support::readFile;
using testing_support::TempArea;
using testing_support::writeFile;

class CompanyDirectory : public ::testing::Test {
protected:
    CompanyDirectory() {
        writeFile(upgrade() / "FileCorvane.mdb", "modello contabile");
        writeFile(upgrade() / "Melvia.mdb", "secondo modello");
        places_ = {area_.dataArea(), area_.workArea(), area_.root() / "Programma", area_.startup(),
                   area_.company()};
    }
    fs::path upgrade() const { return area_.dataArea() / "Upgrade"; }
    QString in(const char* name) const { return TempArea::q(area_.dataArea() / name); }

    TempArea area_;
    companies::Places places_;
};

TEST_F(CompanyDirectory, ANewCompanyGetsTheTemplatesItsDatabaseAndItsFirstDataFile) {
    const QString dir = companies::proposedDirectory(area_.dataArea(), QStringLiteral("Alfa Srl"));
    EXPECT_EQ(dir, in("Alfa Srl"));
    ASSERT_EQ(companies::createCompanyDirectory(dir, QStringLiteral("Alfa Srl"), places_).outcome,
              Creation::Created);

    const fs::path made = area_.dataArea() / "Alfa Srl";
    EXPECT_EQ(folderEntries(made), (std::set<std::string>{"Ditta.dat", "DorviLavoro.mdb",
                                                          "FileCorvane.mdb", "Melvia.mdb"}));
    EXPECT_EQ(readFile(made / "FileCorvane.mdb"), "modello contabile");
    EXPECT_EQ(readFile(made / "Ditta.dat"),
              companies::dittaRecord(companies::newCompanyFields(QStringLiteral("Alfa Srl"))));
    data::Database company(made / "DorviLavoro.mdb");
    EXPECT_TRUE(company.tableExists(QStringLiteral("Dipendenti")));
}

TEST_F(CompanyDirectory, AFolderThatExistsOrCannotBeMadeIsABadDirectoryAndNothingIsMade) {
    const auto before = folderEntries(area_.dataArea());
    for (const QString& dir : {in(""), in("Ditta01"), in("Manca/Sotto"), QStringLiteral("Relativa"),
                               in("../Fuori"), QString(), QStringLiteral("/")})
        EXPECT_EQ(companies::createCompanyDirectory(dir, QStringLiteral("X"), places_).outcome,
                  Creation::BadDirectory)
            << dir.toStdString();
    EXPECT_EQ(folderEntries(area_.dataArea()), before);
    EXPECT_FALSE(fs::exists(area_.root() / "Fuori"));
}

TEST_F(CompanyDirectory, ATemplateThatCannotBeCopiedTakesBackWhatWasMade) {
    fs::remove(upgrade() / "Melvia.mdb");
    const companies::CreationResult r =
        companies::createCompanyDirectory(in("Beta"), QStringLiteral("Beta"), places_);
    EXPECT_EQ(r.outcome, Creation::Failed);
    EXPECT_TRUE(r.error.contains(QLatin1String("Melvia.mdb"))) << r.error.toStdString();
    EXPECT_FALSE(fs::exists(area_.dataArea() / "Beta"));

    // The same name can be created once the template is back.
    writeFile(upgrade() / "Melvia.mdb", "secondo modello");
    EXPECT_EQ(
        companies::createCompanyDirectory(in("Beta"), QStringLiteral("Beta"), places_).outcome,
        Creation::Created);
}

TEST_F(CompanyDirectory, ACreationKilledPartWayLeavesNothingUnderTheName) {
    // The second template outgrows what the creating process may write: the
    // system kills it while it copies.
    writeFile(upgrade() / "Melvia.mdb", QByteArray(2 << 20, 'm'));
    const auto before = folderEntries(area_.dataArea());
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit small{1 << 20, 1 << 20};
        ::setrlimit(RLIMIT_FSIZE, &small);
        companies::createCompanyDirectory(in("Gamma"), QStringLiteral("Gamma"), places_);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the creation must be killed part-way";

    EXPECT_FALSE(fs::exists(area_.dataArea() / "Gamma"));
    auto left = folderEntries(area_.dataArea());
    ASSERT_EQ(left.size(), before.size() + 1) << "its temporary folder";
    for (const std::string& name : before) left.erase(name);
    const fs::path temporary = area_.dataArea() / *left.begin();
    EXPECT_TRUE(fs::is_directory(temporary));

    // Some seconds later the same name is created, and what the killed one
    // left goes.
    fs::last_write_time(temporary, fs::file_time_type::clock::now() - std::chrono::seconds(10));
    ASSERT_EQ(
        companies::createCompanyDirectory(in("Gamma"), QStringLiteral("Gamma"), places_).outcome,
        Creation::Created);
    auto after = before;
    after.insert("Gamma");
    EXPECT_EQ(folderEntries(area_.dataArea()), after);
    EXPECT_EQ(fs::file_size(area_.dataArea() / "Gamma" / "Melvia.mdb"), 2u << 20);
}

// On a shared data area the folders being filled under a temporary name may
// be another workstation's: a creation here leaves them alone unless they
// have lain untouched for hours; this workstation's own, whose process has
// ended, go at once.
// A new company on a disk with no room left: the message says the disk is
// full and names the file being made, in each message language, never the
// template it is copied from nor the temporary folder it is made in.
TEST_F(CompanyDirectory, ANewCompanyOnAFullDiskSaysSoOfTheFileBeingMade) {
    writeFile(upgrade() / "FileCorvane.mdb", QByteArray(64 * 1024, 'm'));
    const fs::path disk = area_.dataArea() / "Piena";
    fs::create_directories(disk);
    const auto said = testing_support::onADiskOfItsOwn(disk, 16 * 1024, [&] {
        QStringList texts;
        for (const int lingua : {0, 1}) {
            framework::setMessageLanguage(lingua);
            const auto r = companies::createCompanyDirectory(
                TempArea::q(disk / ("Beta" + std::to_string(lingua))), QStringLiteral("Beta"),
                places_);
            texts << QString::number(int(r.outcome)) << r.error
                  << QString::fromStdString(std::to_string(folderEntries(disk).size()));
        }
        framework::setMessageLanguage(0);
        return texts;
    });
    if (!said) GTEST_SKIP() << "no file system of its own on this system";
    ASSERT_EQ(said->size(), 6) << said->join(" | ").toStdString();
    const char* const diskFull[] = {"Disco pieno", "Disk full"};
    for (int lingua : {0, 1}) {
        SCOPED_TRACE(lingua);
        const QString text = said->at(3 * lingua + 1);
        EXPECT_EQ(said->at(3 * lingua).toInt(), int(Creation::Failed));
        EXPECT_TRUE(text.startsWith(diskFull[lingua])) << text.toStdString();
        EXPECT_TRUE(text.contains(
            TempArea::q(disk / ("Beta" + std::to_string(lingua)) / "FileCorvane.mdb")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(TempArea::q(upgrade()))) << text.toStdString();
        // Nothing is left on the disk.
        EXPECT_EQ(said->at(3 * lingua + 2), "0");
    }
}

TEST_F(CompanyDirectory, AnotherWorkstationsCreationInTheMakingIsLeftAlone) {
    const std::string gone = "2147483646";  // no process of that number here
    const auto now = fs::file_time_type::clock::now();
    const struct {
        std::string name;
        fs::file_time_type written;
        bool stays;
    } temporaries[] = {
        {".Beta.tmp" + gone + ".0.altra-postazione", now - std::chrono::seconds(8), true},
        {".Gamma.tmp" + gone + ".0.altra-postazione", now - std::chrono::hours(7), false},
        {".Delta.tmp" + gone + ".0." + platform::workstationTag(), now, false},
        {".Epsilon.tmp" + std::to_string(::getpid()) + ".0." + platform::workstationTag(),
         now - std::chrono::seconds(8), true},
    };
    auto expected = folderEntries(area_.dataArea());
    for (const auto& t : temporaries) {
        const fs::path folder = area_.dataArea() / t.name;
        fs::create_directories(folder);
        writeFile(folder / "FileCorvane.mdb", "a meta'");
        fs::last_write_time(folder / "FileCorvane.mdb", t.written);
        fs::last_write_time(folder, t.written);
        if (t.stays) expected.insert(t.name);
    }
    ASSERT_EQ(
        companies::createCompanyDirectory(in("Alfa"), QStringLiteral("Alfa"), places_).outcome,
        Creation::Created);
    expected.insert("Alfa");
    EXPECT_EQ(folderEntries(area_.dataArea()), expected);
}

TEST_F(CompanyDirectory, ANameWithADoubleQuoteLeavesNoDirectory) {
    EXPECT_EQ(companies::createCompanyDirectory(in("Gamma"), QStringLiteral("Gamma \"G\""), places_)
                  .outcome,
              Creation::Failed);
    EXPECT_FALSE(fs::exists(area_.dataArea() / "Gamma"));
}

TEST_F(CompanyDirectory, ARefusedRowTakesItsNewDirectoryBack) {
    ASSERT_EQ(
        companies::createCompanyDirectory(in("Delta"), QStringLiteral("Delta"), places_).outcome,
        Creation::Created);
    companies::discardCompanyDirectory(in("Delta"));
    EXPECT_FALSE(fs::exists(area_.dataArea() / "Delta"));
}

TEST_F(CompanyDirectory, TheWorkingCompanyAndACompanyInUseCannotBeDeleted) {
    ASSERT_EQ(companies::createCompanyDirectory(in("Eta"), QStringLiteral("Eta"), places_).outcome,
              Creation::Created);
    EXPECT_EQ(companies::canDelete(in("Eta"), places_), Deletable::Yes);

    // The working company, however its path is spelled.
    EXPECT_EQ(companies::canDelete(TempArea::q(area_.company()) + "/", places_),
              Deletable::WorkingCompany);
    places_.dirDitta = area_.dataArea() / "Eta";
    EXPECT_EQ(companies::canDelete(in("Eta"), places_), Deletable::WorkingCompany);
    places_.dirDitta = area_.company();

    // Another workstation in the middle of a transaction on its database.
    data::Database other(area_.dataArea() / "Eta" / "DorviLavoro.mdb");
    other.begin();
    other.exec(QStringLiteral("DELETE FROM Dipendenti"));
    EXPECT_EQ(companies::canDelete(in("Eta"), places_), Deletable::InUse);
    other.rollback();
    EXPECT_EQ(companies::canDelete(in("Eta"), places_), Deletable::Yes);
}

TEST_F(CompanyDirectory, RemovalTakesTheCompanyFilesAndNothingElse) {
    ASSERT_EQ(
        companies::createCompanyDirectory(in("Zeta"), QStringLiteral("Zeta"), places_).outcome,
        Creation::Created);
    const fs::path zeta = area_.dataArea() / "Zeta";
    // A link inside the folder pointing outside: the link goes, its target stays.
    writeFile(area_.root() / "fuori.txt", "resta");
    fs::create_symlink(area_.root() / "fuori.txt", zeta / "collegamento");
    ASSERT_EQ(companies::removeCompanyDirectory(TempArea::q(zeta), places_).outcome,
              Removal::Removed);
    EXPECT_FALSE(fs::exists(zeta));
    EXPECT_EQ(readFile(area_.root() / "fuori.txt"), "resta");
}

TEST_F(CompanyDirectory, RemovalRefusesWhatIsNoCompanyFolderOfItsOwn) {
    // The installation's own places and the folders above them, a folder
    // without a company data file, a link to a company folder.
    writeFile(area_.dataArea() / "Ditta.dat", "\"\"\r\n");
    fs::create_directories(area_.root() / "Altro");
    fs::create_symlink(area_.company(), area_.root() / "Scorciatoia");
    writeFile(area_.company() / "Ditta.dat", "\"\"\r\n");
    for (const fs::path& p :
         {area_.dataArea(), area_.root(), area_.workArea(), area_.startup(), area_.root() / "Altro",
          area_.root() / "Scorciatoia", area_.dataArea() / "Upgrade" / ".."})
        EXPECT_EQ(companies::removeCompanyDirectory(TempArea::q(p), places_).outcome,
                  Removal::Refused)
            << p;
    EXPECT_TRUE(fs::exists(area_.dataArea() / "Ditta.dat"));
    EXPECT_TRUE(fs::exists(area_.company() / "Ditta.dat"));
    EXPECT_TRUE(fs::exists(upgrade() / "Melvia.mdb"));

    // A sub-folder is kept, and so the folder: the failure is reported.
    fs::create_directories(area_.company() / "Archivio");
    const companies::RemovalResult r =
        companies::removeCompanyDirectory(TempArea::q(area_.company()), places_);
    EXPECT_EQ(r.outcome, Removal::Failed);
    EXPECT_TRUE(fs::is_directory(area_.company() / "Archivio"));
    EXPECT_FALSE(fs::exists(area_.company() / "Ditta.dat"));
}

}  // namespace
