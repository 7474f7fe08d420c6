#include "shell/maintenance.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "data/database.h"
#include "data/dberror.h"
#include "data/regional.h"
#include "data/repair.h"
#include "framework/corvanem.h"
#include "framework/texts.h"
#include "framework/waitcursor.h"
#include "platform/messages.h"
#include "platform/temporaryfiles.h"

namespace shell {

namespace fs = std::filesystem;

namespace {

const QString kDatabaseName = QStringLiteral("DorviLavoro.mdb");

struct Texts {
    QString success;
    QString failure;
};

Texts textsOf(MaintenanceCommand command) {
    switch (command) {
        case MaintenanceCommand::Compaction:
            return {QStringLiteral("DorviLavoro.mdb ESEGUITO"),
                    QStringLiteral("Compat: DorviLavoro.mdb ERRORE #")};
        case MaintenanceCommand::SafetyCopy:
            return {QStringLiteral("DorviLavoro.mdb ESEGUITA"),
                    QStringLiteral("Copia:DorviLavoro.mdb ERRORE #")};
        case MaintenanceCommand::Repair:
            break;
    }
    return {QStringLiteral("DorviLavoro.mdb ESEGUITO"),
            QStringLiteral("Rirp: DorviLavboro.mdb ERRORE #")};
}

bool isSafetyCopyName(const std::string& name) {
    static const QRegularExpression pattern(QStringLiteral("^Dorvilavoro\\d{8}\\.Mdb$"));
    return pattern.match(QString::fromStdString(name)).hasMatch();
}

// Compacts the file in place, only while no other workstation has it open.
void compact(const fs::path& file) {
    std::optional<data::Database> opened;
    try {
        opened.emplace(file, data::Database::Open::ExistingOnly, data::Sharing::Exclusive);
    } catch (const data::DbError& e) {
        if (e.isLocked() || e.number() == data::err::InUse) data::throwInUse(file);
        throw;
    }
    data::Database& db = *opened;
    if (!data::isSound(db)) data::throwDamaged(file);
    // The engine rewrites the file within its own transaction: a failure or a
    // crash leaves the file as it was.
    try {
        db.execScript(QStringLiteral("VACUUM"));
    } catch (const data::DbError& e) {
        if (e.isLocked()) data::throwInUse(file);
        throw;
    }
    if (!data::isSound(db)) data::throwDamaged(file);
}

// "Movimenti id 9951-9999", "Movimenti id 17", "Movimenti id 19951 e seguenti",
// "Cartellino ricreata vuota", "Listino righe perse", "altre parti danneggiate",
// "indici ricostruiti, nessuna riga persa", "Movimenti id 17 da verificare",
// "Listino colonna Prezzo ripristinata", "Listino colonna Prezzo da verificare,
// valori nella copia di sicurezza", "Listino colonna Prezzo da verificare,
// valori della colonna Prezzx", "Listino colonna Nota non prevista,
// valori nella copia di sicurezza", "definizione Movimenti_Data ripristinata",
// "definizione Ordini_Cancella rimossa", "definizione Zed_Vista non valida,
// rimossa", "definizione di una tabella persa con una pagina dello schema, righe
// nella copia di sicurezza a pagina 57", "Listino righe da verificare, prese dalla
// pagina 57", "600 righe non attribuite ad alcuna
// tabella, nella copia di sicurezza a pagina 57".
QString describe(const SkippedRows& rows) {
    switch (rows.kind) {
        case SkippedRows::Kind::LostTable:
            return rows.table + QStringLiteral(" ricreata vuota");
        case SkippedRows::Kind::Indexes:
            return QStringLiteral("indici ricostruiti, nessuna riga persa");
        case SkippedRows::Kind::Unknown:
            return rows.table.isEmpty() ? QStringLiteral("altre parti danneggiate")
                                        : rows.table + QStringLiteral(" righe perse");
        case SkippedRows::Kind::Column:
            return rows.table + QStringLiteral(" colonna ") + rows.column +
                   QStringLiteral(" ripristinata");
        case SkippedRows::Kind::ColumnToCheck:
            return rows.table + QStringLiteral(" colonna ") + rows.column +
                   QStringLiteral(" da verificare, valori nella copia di sicurezza");
        case SkippedRows::Kind::ColumnFrom:
            return rows.table + QStringLiteral(" colonna ") + rows.column +
                   QStringLiteral(" da verificare, valori della colonna ") + rows.storedAs;
        case SkippedRows::Kind::DroppedColumn:
            return rows.table + QStringLiteral(" colonna ") + rows.column +
                   QStringLiteral(" non prevista, valori nella copia di sicurezza");
        case SkippedRows::Kind::Definition:
            return QStringLiteral("definizione ") + rows.column + QStringLiteral(" ripristinata");
        case SkippedRows::Kind::DefinitionRemoved:
            return QStringLiteral("definizione ") + rows.column + QStringLiteral(" rimossa");
        case SkippedRows::Kind::DefinitionRefused:
            return QStringLiteral("definizione ") + rows.column +
                   QStringLiteral(" non valida, rimossa");
        case SkippedRows::Kind::DefinitionLost:
            return QStringLiteral(
                       "definizione di una tabella persa con una pagina dello schema, "
                       "righe nella copia di sicurezza a pagina ") +
                   QString::number(rows.first);
        case SkippedRows::Kind::SetAside:
            return QStringLiteral(
                       "%1 righe non attribuite ad alcuna tabella, nella copia di sicurezza a "
                       "pagina %2")
                .arg(rows.last.value_or(0))
                .arg(rows.first);
        case SkippedRows::Kind::TreeToCheck:
            return rows.table + QStringLiteral(" righe da verificare, prese dalla pagina ") +
                   QString::number(rows.first);
        case SkippedRows::Kind::Rows:
        case SkippedRows::Kind::Check:
            break;
    }
    QString text = rows.table + QStringLiteral(" id ") + QString::number(rows.first);
    if (!rows.last)
        text += QStringLiteral(" e seguenti");
    else if (*rows.last != rows.first)
        text += QLatin1Char('-') + QString::number(*rows.last);
    if (rows.kind == SkippedRows::Kind::Check) text += QStringLiteral(" da verificare");
    return text;
}

}  // namespace

QString maintenanceCode(MaintenanceCommand command) {
    switch (command) {
        case MaintenanceCommand::Compaction:
            return QStringLiteral("CM");
        case MaintenanceCommand::SafetyCopy:
            return QStringLiteral("CP");
        case MaintenanceCommand::Repair:
            break;
    }
    return QStringLiteral("RP");
}

QString safetyCopyName(const QDate& processingDate, const QTime& now) {
    return QStringLiteral("Dorvilavoro") + processingDate.toString(QStringLiteral("ddMM")) +
           now.toString(QStringLiteral("HHmm")) + QStringLiteral(".Mdb");
}

MaintenanceOutcome runMaintenance(MaintenanceCommand command, const fs::path& companyDir,
                                  const fs::path& dataArea, const QDate& processingDate,
                                  const QDateTime& now) {
    MaintenanceOutcome outcome;
    std::unique_ptr<data::Database> log;
    try {
        log = std::make_unique<data::Database>(dataArea / "Manutenzione.mdb");
        if (!log->tableExists(QStringLiteral("Manutenzione")))
            throw data::DbError(data::err::NoSuchTable,
                                QStringLiteral("Tabella Manutenzione non trovata"));
    } catch (const data::DbError& e) {
        // Without its log the command does not start.
        outcome.number = e.number();
        outcome.description = e.description();
        return outcome;
    }

    const Texts texts = textsOf(command);
    const fs::path file = companyDir / kDatabaseName.toStdString();
    try {
        if (data::Database::connectionsTo(file) > 0) data::throwInUse(file);
        {
            // Copies that a killed run left half made go first, whatever their name.
            platform::removeStaleTemporaries(companyDir, isSafetyCopyName);
            const fs::path copy =
                companyDir / safetyCopyName(processingDate, now.time()).toStdString();
            // A repair takes its copy itself, under its hold of the file. A
            // copy whose name is taken gets the next free one: no copy
            // replaces another.
            if (command == MaintenanceCommand::Repair) {
                outcome.skippedRows =
                    data::repair(file, copy, platform::temporaryFor(copy), &outcome.copy);
            } else {
                data::Database db(file);
                outcome.copy = db.backupTo(copy, platform::temporaryFor(copy));
            }
            outcome.copyNamed = outcome.copy != copy;
        }
        if (command == MaintenanceCommand::Compaction) compact(file);
        outcome.ok = true;
        outcome.logText = texts.success;
        const bool onlyDefinitions =
            !outcome.skippedRows.empty() &&
            std::all_of(
                outcome.skippedRows.begin(), outcome.skippedRows.end(),
                [](const SkippedRows& s) { return s.kind == SkippedRows::Kind::Definition; });
        if (outcome.skippedRows.size() == 1 &&
            outcome.skippedRows.front().kind == SkippedRows::Kind::Indexes) {
            // Indexes built anew from rows all kept: no part was skipped.
            outcome.logText += QStringLiteral(", ") + describe(outcome.skippedRows.front());
        } else if (onlyDefinitions) {
            // Definitions made anew, every row kept: what was restored is said.
            QStringList restored;
            for (const SkippedRows& rows : outcome.skippedRows) restored << describe(rows);
            outcome.logText += QStringLiteral(", ") + restored.join(QStringLiteral("; ")) +
                               QStringLiteral(", nessuna riga persa");
        } else if (!outcome.skippedRows.empty()) {
            outcome.skipped = int(outcome.skippedRows.size());
            QStringList stretches;
            for (const SkippedRows& rows : outcome.skippedRows) stretches << describe(rows);
            outcome.logText += QStringLiteral(", parti illeggibili saltate: %1 (%2)")
                                   .arg(outcome.skipped)
                                   .arg(stretches.join(QStringLiteral("; ")));
        }
        if (!outcome.skippedRows.empty()) outcome.copyNamed = true;
        // A repair's log row always names its copy, the only copy of the
        // bytes it found: the screen says nothing of a repair that found the
        // file whole.
        if (outcome.copyNamed || command == MaintenanceCommand::Repair)
            outcome.logText += QStringLiteral(", copia di sicurezza ") +
                               QString::fromStdString(outcome.copy.filename().string());
    } catch (const data::DbError& e) {
        outcome.number = e.number();
        outcome.description = e.description();
        outcome.logText = texts.failure + QLatin1Char(' ') + QString::number(e.number());
    }

    const QString today = data::isoDate(now.date());
    try {
        log->exec(QStringLiteral("INSERT INTO Manutenzione (DataOperazione, Operazione, Esito, "
                                 "DataRegistrazione) VALUES (?, ?, ?, ?)"),
                  {today, maintenanceCode(command), outcome.logText, today});
        outcome.logged = true;
    } catch (const data::DbError& e) {
        if (outcome.ok) {
            outcome.ok = false;
            outcome.number = e.number();
            outcome.description = e.description();
        }
    }
    return outcome;
}

QString maintenanceErrorText(const MaintenanceOutcome& outcome) {
    return QStringLiteral("Errore # ") + QString::number(outcome.number) + QLatin1Char(' ') +
           outcome.description;
}

void maintenanceCommand(MaintenanceCommand command, const QDateTime& now) {
    const auto& m = framework::corvaneM();
    // The commands look after the working company's database: none chosen,
    // nothing runs.
    if (m.DirDitta.empty()) {
        platform::tell(QString(),
                       framework::localized(framework::texts::NessunaDitta,
                                            framework::texts::NoWorkingCompany),
                       platform::Icon::Exclamation);
        return;
    }
    MaintenanceOutcome outcome;
    {
        framework::WaitCursor wait;
        outcome = runMaintenance(command, m.DirDitta, m.DirDati, m.DataElab, now);
    }
    if (!outcome.ok)
        platform::tell(QString(), maintenanceErrorText(outcome), platform::Icon::Critical);
    else if (!outcome.skippedRows.empty())
        // A repair that rebuilt the file or left rows behind says so, as its
        // log row does.
        platform::tell(QString(), outcome.logText, platform::Icon::Exclamation);
    else if (outcome.copyNamed)
        // The copy is not where its usual name would lead.
        platform::tell(QString(), outcome.logText, platform::Icon::Information);
}

}  // namespace shell
