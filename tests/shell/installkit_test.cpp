#include "shell/installkit.h"

#include <gtest/gtest.h>

#include <QFile>

#include "common/temparea.h"
#include "data/database.h"
#include "framework/password.h"
#include "platform/report.h"
#include "shell/installa.h"
#include "shellfixture.h"

namespace {

namespace fs = std::filesystem;
using namespace shell;
using testing_support::TempArea;

fs::path sourceResources() {
    return testing_support::resourcesDir();
}
fs::path sourceReports() {
    return sourceResources() / "reports";
}

TEST(InstallKit, HoldsEveryFileTheFirstStartExpects) {
    TempArea area;
    const fs::path kit = area.root() / "kit";
    shell_test::writeProgram(area.root() / "Dorvi");
    const KitResult r = writeKit(kit, area.root() / "Dorvi", sourceReports(),
                                 sourceResources() / "password.digest");
    EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join(QLatin1Char('\n')).toStdString();
    // Every delivered database is as it should be: the build has nothing to say.
    EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join(QLatin1Char('\n')).toStdString();

    for (const QString& file : deliveredFiles()) {
        if (optionalDeliveredFiles().contains(file)) continue;
        EXPECT_TRUE(fs::exists(kit / file.toStdString())) << file.toStdString();
    }
    EXPECT_TRUE(fs::exists(kit / "Dipendenti.rpt"));  // brought by a printing procedure
    EXPECT_EQ(readDefaults(kit / kDefaultsFileName).defaults, kitDefaults());
    EXPECT_EQ(kitDefaults().dataFolder, QStringLiteral("Dati"));

    data::Database settings(kit / "Impostazioni.mdb");
    EXPECT_TRUE(settings.tableExists(QStringLiteral("Utenti")));
    // The delivered digest is one the check accepts (and not the text tried here).
    EXPECT_EQ(framework::checkPassword(settings, "?"), framework::PasswordCheck::Wrong);
    data::Database companies(kit / "Ditte.mdb");
    EXPECT_TRUE(companies.tableExists(QStringLiteral("ElencoDitte")));
    // The table types come filled; the company template holds the coded
    // tables, sub-accounts and banks.
    data::Database types(kit / "Messaggi.mdb");
    EXPECT_EQ(types
                  .scalar(QStringLiteral("SELECT group_concat(Codice) FROM "
                                         "(SELECT Codice FROM TipiTabelle ORDER BY Codice)"))
                  .toString(),
              QStringLiteral("CA,CC"));
    data::Database template_(kit / "FileCorvane.mdb");
    for (const char* table : {"Tabelle", "Sottoconti", "Banche", "Agenzie"})
        EXPECT_TRUE(template_.tableExists(QString::fromLatin1(table))) << table;
    EXPECT_TRUE(template_.viewExists(QStringLiteral("BancAge")));
    EXPECT_FALSE(r.warnings.join(' ').contains(QStringLiteral("Messaggi")));
    data::Database log(kit / "Manutenzione.mdb");
    EXPECT_EQ(log.columnNames(QStringLiteral("Manutenzione")),
              (QStringList{"DataOperazione", "Operazione", "Esito", "DataRegistrazione"}));
}

// The kit's settings database carries the digest it is given, and a kit
// without a valid one is an error, never a kit that accepts a built-in text.
TEST(InstallKit, CarriesThePasswordDigestItIsGiven) {
    TempArea area;
    shell_test::writeProgram(area.root() / "Dorvi");
    const fs::path digest = area.root() / "password.digest";
    testing_support::writeFile(digest, framework::passwordDigestLine("Altra 77").toLatin1() + "\n");
    const KitResult r =
        writeKit(area.root() / "kit", area.root() / "Dorvi", sourceReports(), digest);
    EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join(QLatin1Char('\n')).toStdString();
    {
        data::Database settings(area.root() / "kit" / "Impostazioni.mdb");
        EXPECT_EQ(framework::checkPassword(settings, "Altra 77"), framework::PasswordCheck::Right);
        EXPECT_EQ(framework::checkPassword(settings, "altra 77"), framework::PasswordCheck::Wrong);
    }

    for (const QByteArray& content : {QByteArray("Altra 77\n"), QByteArray()}) {
        testing_support::writeFile(digest, content);
        const KitResult bad =
            writeKit(area.root() / "kit2", area.root() / "Dorvi", sourceReports(), digest);
        EXPECT_EQ(bad.errors.size(), 1) << content.toStdString();
        data::Database settings(area.root() / "kit2" / "Impostazioni.mdb");
        EXPECT_EQ(framework::checkPassword(settings, "Altra 77"),
                  framework::PasswordCheck::NotStored);
    }
}

TEST(InstallKit, EveryReportFileIsAValidDefinition) {
    for (const auto& entry : fs::directory_iterator(sourceReports())) {
        if (entry.path().extension() != ".rpt") continue;
        SCOPED_TRACE(entry.path().filename().string());
        QFile f(QString::fromStdString(entry.path().string()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_NO_THROW(platform::ReportDefinition::parse(QString::fromUtf8(f.readAll())));
    }
}

}  // namespace
