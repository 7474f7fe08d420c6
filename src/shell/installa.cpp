/*
 * Places the delivered files of the start-up directory into the installation areas. installa
 * resolves the three areas against the start-up directory and creates them. It copies the programs
 * when the program area is elsewhere, then moves the defaults file, databases and reports into the
 * data area. Finally it fills that area's Upgrade folder. Every step goes through step, and the
 * first error that step does not pass over is returned at once. The delivered* lists name the
 * files this placement expects.
 */
#include "shell/installa.h"

#include "platform/process.h"
#include "shell/fileops.h"

namespace fs = std::filesystem;

namespace shell {

namespace {

QString program(const char* exeName) {
    return platform::programFileName(QString::fromLatin1(exeName));
}

fs::path name(const QString& n) {
    return fs::path(n.toStdString());
}

// These are the two outcomes the header describes as passed over: an existing folder and an
// existing target.
bool passedOver(const RunError& e) {
    return e.number == rterr::PathAccess || e.number == rterr::FileExists;
}

// fs::equivalent reports false when either path does not exist yet. The fallback compares the
// weakly canonical, normalized forms, so a program folder that was only just created still matches
// the start-up directory.
bool samePlace(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    return fs::weakly_canonical(a, ec).lexically_normal() ==
           fs::weakly_canonical(b, ec).lexically_normal();
}

bool isOptional(const QString& file) {
    return optionalDeliveredFiles().contains(file);
}

// Report files of the start-up directory beyond the delivered ones.
QStringList otherReports(const fs::path& folder) {
    QStringList names;
    std::error_code ec;
    // With the error-code form, an unreadable folder gives an empty list instead of an exception.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const QString n = QString::fromStdString(entry.path().filename().string());
        if (entry.is_regular_file(ec) && n.endsWith(QLatin1String(".rpt")) &&
            !deliveredReports().contains(n))
            names << n;
    }
    // Sorting keeps the order of the moves fixed.
    names.sort();
    return names;
}

}  // namespace

QStringList deliveredReports() {
    return {QStringLiteral("Clien1.rpt"),  QStringLiteral("Ordine.rpt"),
            QStringLiteral("Offerta.rpt"), QStringLiteral("Fattura.rpt"),
            QStringLiteral("DDT.rpt"),     QStringLiteral("Tabel1.rpt"),
            QStringLiteral("Nomin1.rpt"),  QStringLiteral("Nomin2.rpt")};
}

QStringList deliveredDatabases() {
    return {QStringLiteral("Ditte"),        QStringLiteral("Manutenzione"),
            QStringLiteral("Impostazioni"), QStringLiteral("Messaggi"),
            QStringLiteral("TipiTabelle"),  QStringLiteral("FileCorvane"),
            QStringLiteral("Melvia"),       QStringLiteral("TempCorvane")};
}

QStringList optionalDeliveredFiles() {
    return {program("Velmaro.exe"), program("Sempra.exe")};
}

QStringList deliveredFiles() {
    // The order is the defaults file, each database with .mdb added, the reports, Ditta.dat, the
    // main program and the optional programs.
    QStringList files{QStringLiteral("Opzioni.dat")};
    for (const QString& db : deliveredDatabases()) files << db + QStringLiteral(".mdb");
    files << deliveredReports() << QStringLiteral("Ditta.dat") << program("Corvane.exe")
          << optionalDeliveredFiles();
    return files;
}

RunError installa(const InstallPlaces& places) {
    const fs::path start = places.startup;
    const fs::path dati = resolveIn(start, places.dataFolder);
    const fs::path lavoro = resolveIn(start, places.workFolder);
    const fs::path programma = resolveIn(start, places.programFolder);
    const fs::path upgrade = dati / "Upgrade";
    const fs::path reports = dati / "Reports";

    // One step: passed over on 75 and 58, and on a missing program that
    // comes from outside the system.
    auto step = [](const RunError& e, const QString& file = {}) -> RunError {
        if (!e || passedOver(e)) return {};
        // A missing file is passed over only when its name is among the optional programs; any
        // other missing file stops the placement.
        if (e.number == rterr::FileNotFound && !file.isEmpty() && isOptional(file)) return {};
        return e;
    };
    auto move = [&](const QString& file, const fs::path& folder) {
        return step(moveFile(start / name(file), folder / name(file)), file);
    };
    auto copy = [&](const QString& file, const fs::path& from, const fs::path& to) {
        return step(copyFile(from / name(file), to / name(file)), file);
    };

    // The data area, the work area and the program area.
    if (RunError e = step(makeFolderPath(dati))) return e;
    if (RunError e = step(makeFolderPath(lavoro))) return e;
    if (RunError e = step(makeFolderPath(programma))) return e;
    // When the program area is the start-up directory, the programs are already in place and are
    // not copied onto themselves.
    if (!samePlace(start, programma)) {
        if (RunError e = copy(program("Corvane.exe"), start, programma)) return e;
        if (RunError e = copy(program("Velmaro.exe"), start, programma)) return e;
    }

    // The placement, in its order.
    if (RunError e = move(QStringLiteral("Opzioni.dat"), dati)) return e;
    for (const char* db :
         {"Ditte.mdb", "Manutenzione.mdb", "Impostazioni.mdb", "Messaggi.mdb", "TipiTabelle.mdb"})
        if (RunError e = move(QString::fromLatin1(db), dati)) return e;
    // The Reports folder must exist before any report is moved into it.
    if (RunError e = step(makeFolder(reports))) return e;
    for (const QString& report : deliveredReports())
        if (RunError e = move(report, reports)) return e;
    // The report files the printing procedures bring with them.
    for (const QString& report : otherReports(start))
        if (RunError e = move(report, reports)) return e;
    if (RunError e = step(makeFolder(upgrade))) return e;
    // These copies are taken from the data area, so they depend on the moves above having happened
    // first.
    for (const char* db :
         {"Ditte.mdb", "Manutenzione.mdb", "Impostazioni.mdb", "Messaggi.mdb", "TipiTabelle.mdb"})
        if (RunError e = copy(QString::fromLatin1(db), dati, upgrade)) return e;
    // The program is copied from the program area, where it now lies in either case.
    if (RunError e = copy(program("Corvane.exe"), programma, upgrade)) return e;
    if (RunError e = copy(program("Velmaro.exe"), programma, upgrade)) return e;
    // These three databases go only to Upgrade, and they are moved rather than copied.
    for (const char* file : {"FileCorvane.mdb", "Melvia.mdb", "TempCorvane.mdb"})
        if (RunError e = move(QString::fromLatin1(file), upgrade)) return e;
    if (RunError e = move(program("Sempra.exe"), upgrade)) return e;
    if (RunError e = move(QStringLiteral("Ditta.dat"), upgrade)) return e;
    return {};
}

}  // namespace shell
