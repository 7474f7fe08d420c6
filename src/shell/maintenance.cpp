#include "shell/maintenance.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/regional.h"
#include "framework/corvanem.h"
#include "framework/waitcursor.h"
#include "platform/messages.h"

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

QString pathText(const fs::path& p) {
    return QString::fromStdString(p.string());
}

bool isSound(data::Database& db) {
    const QStringList findings = db.integrityCheck();
    return findings.size() == 1 && findings.front() == QLatin1String("ok");
}

[[noreturn]] void damaged(const fs::path& file) {
    throw data::DbError(data::err::CannotOpen,
                        QStringLiteral("Il database %1 e' danneggiato").arg(pathText(file)));
}

// Copies every row that can be read into a new file made from the same schema.
void copyReadableRows(data::Database& source, const fs::path& target) {
    data::Database out(target, data::Database::Open::Create);
    data::Statement objects = source.prepare(
        QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name "
                       "NOT LIKE 'sqlite_%' ORDER BY type = 'table' DESC, rowid"),
        false);
    QStringList tables, later;
    data::Transaction tx(out);
    while (objects.step()) {
        if (objects.columnText(0) == QLatin1String("table")) {
            out.execScript(objects.columnText(2));
            tables << objects.columnText(1);
        } else {
            later << objects.columnText(2);
        }
    }
    out.attach(source.file(), QStringLiteral("damaged"));
    for (const QString& table : tables) {
        const QString quoted = QLatin1Char('"') + QString(table).replace('"', "\"\"") + '"';
        try {
            out.execScript(QStringLiteral("INSERT OR IGNORE INTO main.%1 SELECT * FROM damaged.%1")
                               .arg(quoted));
        } catch (const data::DbError&) {
            // A table whose pages cannot be walked keeps what the walk reached
            // before the damage; the rest of the file is still copied.
        }
    }
    for (const QString& sql : later) out.execScript(sql);
    tx.commit();
    out.detach(QStringLiteral("damaged"));
    if (!isSound(out)) damaged(target);
}

void repair(const fs::path& file) {
    {
        data::Database db(file);
        if (isSound(db)) return;
        // Damaged indexes are the common case and are rebuilt in place.
        db.execScript(QStringLiteral("REINDEX"));
        if (isSound(db)) return;
    }
    fs::path fresh = file;
    fresh.replace_extension(".new");
    std::error_code ec;
    fs::remove(fresh, ec);
    try {
        data::Database db(file);
        copyReadableRows(db, fresh);
    } catch (...) {
        fs::remove(fresh, ec);
        throw;
    }
    fs::rename(fresh, file, ec);
    if (ec) {
        fs::remove(fresh, ec);
        throw data::DbError(data::err::CannotOpen,
                            QStringLiteral("Impossibile sostituire %1").arg(pathText(file)));
    }
}

void compact(const fs::path& file) {
    data::Database db(file);
    if (!isSound(db)) damaged(file);
    // The engine rewrites the file within its own transaction: a failure or a
    // crash leaves the file as it was.
    db.execScript(QStringLiteral("VACUUM"));
    if (!isSound(db)) damaged(file);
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
        if (data::Database::connectionsTo(file) > 0)
            throw data::DbError(data::err::InUse,
                                QStringLiteral("Impossibile utilizzare '%1'; file gia' in uso. "
                                               "Chiudere le finestre aperte sulla ditta")
                                    .arg(pathText(file)));
        {
            data::Database db(file);
            db.backupTo(companyDir / safetyCopyName(processingDate, now.time()).toStdString());
        }
        if (command == MaintenanceCommand::Compaction) compact(file);
        if (command == MaintenanceCommand::Repair) repair(file);
        outcome.ok = true;
        outcome.logText = texts.success;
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

void maintenanceCommand(MaintenanceCommand command) {
    const auto& m = framework::corvaneM();
    MaintenanceOutcome outcome;
    {
        framework::WaitCursor wait;
        outcome = runMaintenance(command, m.DirDitta, m.DirDati, m.DataElab,
                                 QDateTime::currentDateTime());
    }
    if (!outcome.ok)
        platform::tell(QString(), maintenanceErrorText(outcome), platform::Icon::Critical);
}

}  // namespace shell
