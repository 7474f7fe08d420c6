#include "shell/installkit.h"

#include <gtest/gtest.h>

#include <QFile>

#include "common/temparea.h"
#include "data/database.h"
#include "platform/report.h"
#include "shell/installa.h"
#include "shellfixture.h"

namespace {

namespace fs = std::filesystem;
using namespace shell;
using testing_support::TempArea;

fs::path sourceReports() {
    return testing_support::resourcesDir() / "reports";
}

TEST(InstallKit, HoldsEveryFileTheFirstStartExpects) {
    TempArea area;
    const fs::path kit = area.root() / "kit";
    shell_test::writeProgram(area.root() / "Dorvi");
    const KitResult r = writeKit(kit, area.root() / "Dorvi", sourceReports());
    EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join(QLatin1Char('\n')).toStdString();

    for (const QString& file : deliveredFiles()) {
        if (optionalDeliveredFiles().contains(file)) continue;
        EXPECT_TRUE(fs::exists(kit / file.toStdString())) << file.toStdString();
    }
    EXPECT_TRUE(fs::exists(kit / "Dipendenti.rpt"));  // brought by a printing procedure
    EXPECT_EQ(readDefaults(kit / kDefaultsFileName).defaults, kitDefaults());
    EXPECT_EQ(kitDefaults().dirDati, QStringLiteral("Dati"));

    data::Database settings(kit / "Impostazioni.mdb");
    EXPECT_TRUE(settings.tableExists(QStringLiteral("Utenti")));
    data::Database companies(kit / "Ditte.mdb");
    EXPECT_TRUE(companies.tableExists(QStringLiteral("ElencoDitte")));
    data::Database log(kit / "Manutenzione.mdb");
    EXPECT_EQ(log.columnNames(QStringLiteral("Manutenzione")),
              (QStringList{"DataOperazione", "Operazione", "Esito", "DataRegistrazione"}));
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
