#include "shell/maintenance.h"

#include <QRegularExpression>
#include <cstdint>
#include <limits>
#include <optional>

#include "data/database.h"
#include "data/dberror.h"
#include "data/regional.h"
#include "framework/corvanem.h"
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

QString pathText(const fs::path& p) {
    return QString::fromStdString(p.string());
}

// A check that cannot even walk the file finds it damaged too.
bool isSound(data::Database& db) {
    try {
        const QStringList findings = db.integrityCheck();
        return findings.size() == 1 && findings.front() == QLatin1String("ok");
    } catch (const data::DbError&) {
        return false;
    }
}

[[noreturn]] void damaged(const fs::path& file) {
    throw data::DbError(data::err::CannotOpen,
                        QStringLiteral("Il database %1 e' danneggiato").arg(pathText(file)));
}

[[noreturn]] void inUse(const fs::path& file) {
    throw data::DbError(data::err::InUse,
                        QStringLiteral("Impossibile utilizzare '%1'; file gia' in uso. "
                                       "Chiudere le finestre aperte sulla ditta")
                            .arg(pathText(file)));
}

QString quotedName(QString name) {
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

// Whether a table reads from a row id on: the read statement positioned at
// the first row at or after it, the end of the table, or damage.
enum class Probe { Row, End, Unreadable };

Probe probe(data::Statement& read, std::int64_t from) {
    try {
        read.reset();
        read.bindInt(1, from);
        return read.step() ? Probe::Row : Probe::End;
    } catch (const data::DbError&) {
        return Probe::Unreadable;
    }
}

// The first row id past `bad`, where the table cannot be read, from which it
// reads again; nothing when the rest cannot be read. Damage covers a stretch
// of row ids (a page, or the pages under a damaged inner page): leaps of
// growing length find a readable place past it, halving finds where it ends.
std::optional<std::int64_t> readableAgain(data::Statement& read, std::int64_t bad) {
    constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
    // Distances in unsigned arithmetic: row ids may be negative.
    auto distance = [](std::int64_t a, std::int64_t b) {
        return std::uint64_t(b) - std::uint64_t(a);
    };
    auto plus = [](std::int64_t a, std::uint64_t d) { return std::int64_t(std::uint64_t(a) + d); };
    std::int64_t good = top;
    for (std::uint64_t leap = 1;; leap *= 2) {
        const std::int64_t at = leap >= distance(bad, top) ? top : plus(bad, leap);
        if (probe(read, at) != Probe::Unreadable) {
            good = at;
            break;
        }
        if (at == top) return std::nullopt;
        bad = at;
    }
    while (distance(bad, good) > 1) {
        const std::int64_t mid = plus(bad, distance(bad, good) / 2);
        (probe(read, mid) == Probe::Unreadable ? bad : good) = mid;
    }
    return good;
}

// The first row from `bad` on, where the table stopped reading, that reads
// again: its row id, or nothing when the rest of the table cannot be read.
std::optional<std::int64_t> nextReadableRow(data::Statement& read, std::int64_t bad) {
    Probe found = probe(read, bad);
    if (found == Probe::Unreadable) {
        const std::optional<std::int64_t> again = readableAgain(read, bad);
        if (!again) return std::nullopt;
        found = probe(read, *again);
    }
    if (found != Probe::Row) return std::nullopt;
    return read.columnInt(0);
}

// Copies the rows of one table that can be read, in row-id order and with
// their row ids, and steps over what cannot be read. Gives the stretches of
// row ids left behind: those where the table could not be read (whatever
// rows stood there are lost) and single rows the new file's keys refused.
std::vector<SkippedRows> copyTable(data::Database& source, data::Database& target,
                                   const QString& table) {
    constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
    QStringList columns;
    for (const QString& column : source.columnNames(table)) columns << quotedName(column);
    const QString name = quotedName(table);
    data::Statement read = source.prepare(
        QStringLiteral("SELECT rowid, %1 FROM main.%2 WHERE rowid >= ? ORDER BY rowid")
            .arg(columns.join(QLatin1Char(',')), name),
        false);
    data::Statement write =
        target.prepare(QStringLiteral("INSERT OR IGNORE INTO main.%1 (rowid, %2) VALUES (?%3)")
                           .arg(name, columns.join(QLatin1Char(',')),
                                QStringLiteral(",?").repeated(columns.size())),
                       false);
    std::vector<SkippedRows> skipped;
    auto leaveBehind = [&](std::int64_t first, std::optional<std::int64_t> last) {
        skipped.push_back({table, first, last});
    };
    std::int64_t from = std::numeric_limits<std::int64_t>::min();
    for (;;) {
        std::optional<std::int64_t> last;
        read.reset();
        read.bindInt(1, from);
        for (;;) {
            bool more = false;
            try {
                more = read.step();
            } catch (const data::DbError&) {
                break;
            }
            if (!more) return skipped;
            const std::int64_t id = read.columnInt(0);
            // Row ids come in rising order; one that does not was read from
            // damage and is no row.
            if (id < from || (last && id <= *last)) break;
            for (int c = 0; c <= columns.size(); ++c) write.bindColumn(c + 1, read, c);
            write.run();
            if (target.changes() == 0) leaveBehind(id, id);
            last = id;
        }
        // The table stopped reading past the last row copied (or at `from`):
        // every row id up to the next row that reads again is left behind.
        if (last && *last == top) return skipped;
        const std::int64_t bad = last ? *last + 1 : from;
        const std::optional<std::int64_t> next = nextReadableRow(read, bad);
        if (!next) {
            leaveBehind(bad, std::nullopt);
            return skipped;
        }
        if (*next > bad) leaveBehind(bad, *next - 1);
        from = *next;
    }
}

// Makes target anew from source's schema and every row that can be read;
// gives the stretches of rows that could not be copied. The new file is
// checked before it is kept.
std::vector<SkippedRows> copyReadableRows(data::Database& source, const fs::path& target) {
    data::Database out(target, data::Database::Open::Create);
    data::Statement objects = source.prepare(
        QStringLiteral("SELECT type, name, sql FROM main.sqlite_master WHERE sql IS NOT NULL "
                       "AND name NOT LIKE 'sqlite_%' ORDER BY type = 'table' DESC, "
                       "type = 'index' DESC, rowid"),
        false);
    QStringList tables, later;
    data::Transaction tx(out);
    while (objects.step()) {
        const QString type = objects.columnText(0);
        // Tables and their keys first, so that a copied row the keys refuse
        // is counted; views after the rows.
        if (type == QLatin1String("table") || type == QLatin1String("index"))
            out.execScript(objects.columnText(2));
        else
            later << objects.columnText(2);
        if (type == QLatin1String("table")) tables << objects.columnText(1);
    }
    std::vector<SkippedRows> skipped;
    for (const QString& table : tables) {
        std::vector<SkippedRows> ofTable = copyTable(source, out, table);
        skipped.insert(skipped.end(), ofTable.begin(), ofTable.end());
    }
    for (const QString& sql : later) out.execScript(sql);
    out.execScript(QStringLiteral("PRAGMA user_version=%1")
                       .arg(source.scalar(QStringLiteral("PRAGMA user_version")).toLongLong()));
    tx.commit();
    if (!isSound(out)) damaged(target);
    return skipped;
}

// Repairs a damaged file: every row that can be read is copied into a new
// file, which takes the old one's place in one rename. The file is opened
// only when no other workstation has it open, even idle (one that did would
// go on reading the old file and could no longer write), and the engine's
// exclusive lock is held from before the check to after the rename. Gives
// the stretches of rows that could not be copied.
std::vector<SkippedRows> repair(const fs::path& file) {
    std::optional<data::Database> db;
    try {
        db.emplace(file, data::Database::Open::ExistingOnly, data::Sharing::Exclusive);
        db->execScript(QStringLiteral("BEGIN EXCLUSIVE"));
    } catch (const data::DbError& e) {
        if (e.isLocked() || e.number() == data::err::InUse) inUse(file);
        throw;
    }
    if (isSound(*db)) return {};
    fs::path fresh = file;
    fresh.replace_extension(".new");
    std::error_code ec;
    fs::remove(fresh, ec);
    std::vector<SkippedRows> skipped;
    try {
        skipped = copyReadableRows(*db, fresh);
    } catch (...) {
        fs::remove(fresh, ec);
        throw;
    }
    // Replaced only while the lock still stands; every user who could write
    // the old file writes the new one.
    if (!db->inTransaction())
        ec = std::make_error_code(std::errc::device_or_resource_busy);
    else
        fs::permissions(fresh, fs::status(file).permissions(), ec);
    if (!ec) fs::rename(fresh, file, ec);
    if (ec) {
        fs::remove(fresh, ec);
        throw data::DbError(data::err::CannotOpen,
                            QStringLiteral("Impossibile sostituire %1").arg(pathText(file)));
    }
    platform::syncFolder(file.parent_path());
    return skipped;
}

// Compacts the file in place, only while no other workstation has it open.
void compact(const fs::path& file) {
    std::optional<data::Database> opened;
    try {
        opened.emplace(file, data::Database::Open::ExistingOnly, data::Sharing::Exclusive);
    } catch (const data::DbError& e) {
        if (e.isLocked() || e.number() == data::err::InUse) inUse(file);
        throw;
    }
    data::Database& db = *opened;
    if (!isSound(db)) damaged(file);
    // The engine rewrites the file within its own transaction: a failure or a
    // crash leaves the file as it was.
    try {
        db.execScript(QStringLiteral("VACUUM"));
    } catch (const data::DbError& e) {
        if (e.isLocked()) inUse(file);
        throw;
    }
    if (!isSound(db)) damaged(file);
}

// "Movimenti id 9951-9999", "Movimenti id 17", "Movimenti id 19951 e seguenti".
QString describe(const SkippedRows& rows) {
    QString text = rows.table + QStringLiteral(" id ") + QString::number(rows.first);
    if (!rows.last) return text + QStringLiteral(" e seguenti");
    if (*rows.last != rows.first) text += QLatin1Char('-') + QString::number(*rows.last);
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
        if (data::Database::connectionsTo(file) > 0) inUse(file);
        {
            // Copies that a killed run left half made go first, whatever their name.
            platform::removeStaleTemporaries(companyDir, isSafetyCopyName);
            const fs::path copy =
                companyDir / safetyCopyName(processingDate, now.time()).toStdString();
            data::Database db(file);
            db.backupTo(copy, platform::temporaryFor(copy));
        }
        if (command == MaintenanceCommand::Compaction) compact(file);
        if (command == MaintenanceCommand::Repair) outcome.skippedRows = repair(file);
        outcome.ok = true;
        outcome.skipped = int(outcome.skippedRows.size());
        outcome.logText = texts.success;
        if (outcome.skipped > 0) {
            QStringList stretches;
            for (const SkippedRows& rows : outcome.skippedRows) stretches << describe(rows);
            outcome.logText += QStringLiteral(", parti illeggibili saltate: %1 (%2)")
                                   .arg(outcome.skipped)
                                   .arg(stretches.join(QStringLiteral("; ")));
        }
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
    else if (outcome.skipped > 0)
        // A repair that left rows behind says so, as its log row does.
        platform::tell(QString(), outcome.logText, platform::Icon::Exclamation);
}

}  // namespace shell
