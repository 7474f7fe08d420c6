/*
 * Builds the folder of files that the first start expects to find in the start-up directory.
 * kitDefaults supplies the proposals written into the defaults file. writeKit creates the folder
 * and each delivered database, stores the password digest, and copies the report files. It then
 * writes the defaults and company-data files and copies the program. Only a failure to create the
 * folder stops it; every other failure is added to the errors of the result, and the remaining
 * steps still run.
 */
#include "shell/installkit.h"

#include <QFile>
#include <QString>

#include "data/database.h"
#include "data/dberror.h"
#include "data/schema.h"
#include "framework/password.h"
#include "platform/process.h"
#include "platform/settingsfile.h"
#include "shell/fileops.h"
#include "shell/installa.h"
#include "shell/settingsfiles.h"

namespace fs = std::filesystem;

namespace shell {

InstallDefaults kitDefaults() {
    InstallDefaults d;
    d.programTitle = QStringLiteral("Dorvi - Presenze e ore lavorate");
    d.dataFolder = QStringLiteral("Dati");
    d.workFolder = QStringLiteral("Lavoro");
    d.lingua = QStringLiteral("0");
    d.amountFormat = QStringLiteral("#,##0");
    d.decimalsFormat = QStringLiteral("#,##0.00");
    d.autoTab = QStringLiteral("1");
    d.allowPrompt = QStringLiteral("0");
    d.promptInclude = QStringLiteral("0");
    d.promptChar = QStringLiteral("_");
    d.mask = QString();
    d.format = QString();
    d.maxLen = QStringLiteral("20");
    d.programFolder = QStringLiteral("Programma");
    return d;
}

KitResult writeKit(const fs::path& folder, const fs::path& program, const fs::path& reportsDir,
                   const fs::path& passwordDigest) {
    KitResult r;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Without the folder nothing else can be written, so that error is returned alone.
    if (ec)
        return {{},
                {QStringLiteral("cartella %1: %2")
                     .arg(qpath(folder), QString::fromStdString(ec.message()))}};

    // The databases: from their schema file, or empty where none describes them yet.
    for (const QString& name : deliveredDatabases()) {
        const fs::path target = folder / data::databaseFileName(name).toStdString();
        try {
            // Any existing file is removed first, so each database is created new.
            fs::remove(target, ec);
            const QString schema = data::schemaText(name);
            if (schema.isEmpty()) {
                // Without a schema, the database is created from a placeholder statement and a
                // warning is recorded.
                data::createDatabase(target, QStringLiteral("SELECT 1;"));
                r.warnings << QStringLiteral("%1: nessuno schema, database vuoto").arg(name);
            } else {
                data::createDatabase(target, schema);
            }
        } catch (const data::DbError& e) {
            // A failed database is recorded, and the loop goes on with the next one.
            r.errors << QStringLiteral("%1: %2").arg(name, e.description());
        }
    }

    // The password of the destructive commands, as the digest made for this build.
    {
        QFile digest(qpath(passwordDigest));
        // An unreadable digest file gives an empty line. That line is still offered to
        // storeDigestLine, and its refusal is recorded as an error.
        const QString line = digest.open(QIODevice::ReadOnly)
                                 ? QString::fromLatin1(digest.readAll()).trimmed()
                                 : QString();
        try {
            // Opens the settings database that the loop above has just created.
            data::Database settings(folder / "Impostazioni.mdb");
            if (!framework::storeDigestLine(settings, line))
                r.errors << QStringLiteral("%1: nessuna impronta valida della password")
                                .arg(qpath(passwordDigest));
        } catch (const data::DbError& e) {
            r.errors << QStringLiteral("Impostazioni.mdb: %1").arg(e.description());
        }
    }

    // The delivered report files, and those the printing procedures bring.
    QStringList reports = deliveredReports();
    // If reportsDir cannot be listed, no extra reports are added. The delivered ones are still
    // copied, and each failure is recorded.
    for (const auto& entry : fs::directory_iterator(reportsDir, ec)) {
        const QString n = QString::fromStdString(entry.path().filename().string());
        if (n.endsWith(QLatin1String(".rpt")) && !reports.contains(n)) reports << n;
    }
    for (const QString& report : reports) {
        if (RunError e = copyFile(reportsDir / report.toStdString(), folder / report.toStdString()))
            r.errors << QStringLiteral("%1: %2").arg(report, e.description);
    }

    if (!writeDefaults(folder / kDefaultsFileName, kitDefaults()))
        r.errors << QStringLiteral("Opzioni.dat non scritto");
    // The company data file template: one record of empty fields.
    QStringList ditta;
    // 154 empty fields, written as one quoted record.
    for (int i = 0; i < 154; ++i) ditta << QString();
    if (!platform::writeFileAtomically(folder / "Ditta.dat", platform::quotedRecord(ditta)))
        r.errors << QStringLiteral("Ditta.dat non scritto");

    // The target name follows this system's naming for programs, through platform::programPath.
    const fs::path programTarget = platform::programPath(folder, QStringLiteral("Dorvi.exe"));
    if (RunError e = copyFile(program, programTarget))
        r.errors << QStringLiteral("%1: %2").arg(qpath(program), e.description);
    return r;
}

}  // namespace shell
