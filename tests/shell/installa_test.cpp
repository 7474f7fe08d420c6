#include "shell/installa.h"

#include <gtest/gtest.h>

#include "common/temparea.h"
#include "shell/fileops.h"
#include "shellfixture.h"

namespace {

namespace fs = std::filesystem;
using namespace shell;
using testing_support::readFile;
using testing_support::TempArea;
using testing_support::writeFile;

struct Kit {
    TempArea area;
    fs::path startup = area.root() / "Inizio";
    InstallPlaces places{startup, startup / "Dati", startup / "Lavoro", startup / "Programma"};
    Kit() {
        shell_test::writeKitInto(startup);
        // The defaults file as the installation dialog rewrites it.
        writeFile(startup / "Opzioni.dat", QByteArrayLiteral("\"riscritto\"\r\n"));
    }
    fs::path dati() const { return places.dataFolder; }
};

TEST(Installa, PlacesTheDataWorkAndProgramAreas) {
    Kit kit;
    ASSERT_FALSE(installa(kit.places)) << installErrorText(installa(kit.places)).toStdString();
    const fs::path dati = kit.dati();
    for (const char* f : {"Opzioni.dat", "Ditte.mdb", "Manutenzione.mdb", "Impostazioni.mdb",
                          "Messaggi.mdb", "TipiTabelle.mdb"}) {
        EXPECT_TRUE(fs::exists(dati / f)) << f;
        EXPECT_FALSE(fs::exists(kit.startup / f)) << f << " moved";
    }
    for (const QString& r : deliveredReports())
        EXPECT_TRUE(fs::exists(dati / "Reports" / r.toStdString()));
    for (const char* f :
         {"Ditte.mdb", "Manutenzione.mdb", "Impostazioni.mdb", "Messaggi.mdb", "TipiTabelle.mdb",
          "FileCorvane.mdb", "Melvia.mdb", "TempCorvane.mdb", "Ditta.dat", "Dorvi"})
        EXPECT_TRUE(fs::exists(dati / "Upgrade" / f)) << f;
    EXPECT_TRUE(fs::is_directory(kit.places.workFolder));
    EXPECT_TRUE(fs::exists(kit.places.programFolder / "Dorvi"));
    EXPECT_EQ(readFile(dati / "Opzioni.dat"), QByteArrayLiteral("\"riscritto\"\r\n"));
    // The waiting copy keeps the time of the installed program: no update is offered.
    EXPECT_EQ(modifiedSeconds(dati / "Upgrade" / "Dorvi"),
              modifiedSeconds(kit.places.programFolder / "Dorvi"));
}

TEST(Installa, SecondInstallationKeepsTheDataArea) {
    Kit kit;
    ASSERT_FALSE(installa(kit.places));
    writeFile(kit.dati() / "Opzioni.dat", QByteArrayLiteral("\"dell'area dati\"\r\n"));
    shell_test::writeKitInto(kit.startup);
    ASSERT_FALSE(installa(kit.places));
    EXPECT_EQ(readFile(kit.dati() / "Opzioni.dat"), QByteArrayLiteral("\"dell'area dati\"\r\n"));
    // The sources the moves passed over stay in the start-up directory.
    EXPECT_TRUE(fs::exists(kit.startup / "Opzioni.dat"));
    EXPECT_TRUE(fs::exists(kit.startup / "DDT.rpt"));
}

TEST(Installa, MissingReportStopsThePlacementWhereItStands) {
    Kit kit;
    fs::remove(kit.startup / "DDT.rpt");
    const RunError e = installa(kit.places);
    EXPECT_EQ(e.number, 53);
    EXPECT_EQ(installErrorText(e),
              QStringLiteral("Errore # 53 verificato: Impossibile trovare il file"));
    EXPECT_TRUE(fs::exists(kit.dati() / "Reports" / "Fattura.rpt"));  // before it
    EXPECT_FALSE(fs::exists(kit.dati() / "Reports" / "Tabel1.rpt"));  // after it
    EXPECT_FALSE(fs::exists(kit.dati() / "Upgrade"));
}

TEST(Installa, ProgramAreaInTheStartupDirectoryAndNestedRelativeAreas) {
    Kit kit;
    // Programs from outside the system are placed when they were delivered.
    shell_test::writeProgram(kit.startup / "Velmaro");
    InstallPlaces p{kit.startup, "Aree/Dati", "Aree/Lavoro/Posto1", kit.startup};
    ASSERT_FALSE(installa(p));
    EXPECT_TRUE(fs::exists(kit.startup / "Aree/Dati/Impostazioni.mdb"));
    EXPECT_TRUE(fs::is_directory(kit.startup / "Aree/Lavoro/Posto1"));
    EXPECT_TRUE(fs::exists(kit.startup / "Aree/Dati/Upgrade/Dorvi"));
    EXPECT_TRUE(fs::exists(kit.startup / "Aree/Dati/Upgrade/Velmaro"));
    EXPECT_FALSE(fs::exists(kit.startup / "Aree/Dati/Upgrade/Semprex"));
}

TEST(FileOps, MoveAndFolderErrorsCarryTheirNumbers) {
    TempArea area;
    const fs::path a = area.root() / "a.txt";
    writeFile(a, "x");
    EXPECT_EQ(makeFolder(area.root() / "x" / "y").number, 76);
    EXPECT_EQ(makeFolder(area.startup()).number, 75);
    EXPECT_EQ(moveFile(area.root() / "manca", area.workArea() / "manca").number, 53);
    EXPECT_EQ(moveFile(a, area.root() / "nessuna" / "a.txt").number, 76);
    writeFile(area.workArea() / "a.txt", "y");
    EXPECT_EQ(moveFile(a, area.workArea() / "a.txt").number, 58);
    EXPECT_EQ(readFile(area.workArea() / "a.txt"), QByteArrayLiteral("y"));
    EXPECT_FALSE(copyFile(a, area.workArea() / "a.txt"));
    EXPECT_EQ(readFile(area.workArea() / "a.txt"), QByteArrayLiteral("x"));
}

}  // namespace
