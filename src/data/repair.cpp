#include "data/repair.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "data/database.h"
#include "data/dberror.h"
#include "data/filelocking.h"

namespace data {

namespace fs = std::filesystem;

namespace {

QString pathText(const fs::path& p) {
    return QString::fromStdString(p.string());
}

QString quotedName(QString name) {
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

// Whether a table reads from a row id on: the read statement positioned at
// the first row at or after it, the end of the table, or damage.
enum class Probe { Row, End, Unreadable };

Probe probe(Statement& read, std::int64_t from) {
    try {
        read.reset();
        read.bindInt(1, from);
        return read.step() ? Probe::Row : Probe::End;
    } catch (const DbError&) {
        return Probe::Unreadable;
    }
}

// The first row id past `bad`, where the table cannot be read, from which it
// reads again; nothing when the rest cannot be read. Damage covers a stretch
// of row ids (a page, or the pages under a damaged inner page): leaps of
// growing length find a readable place past it, halving finds where it ends.
std::optional<std::int64_t> readableAgain(Statement& read, std::int64_t bad) {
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
std::optional<std::int64_t> nextReadableRow(Statement& read, std::int64_t bad) {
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
std::vector<SkippedRows> copyTable(Database& source, Database& target, const QString& table) {
    constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
    QStringList columns;
    for (const QString& column : source.columnNames(table)) columns << quotedName(column);
    const QString name = quotedName(table);
    Statement read = source.prepare(
        QStringLiteral("SELECT rowid, %1 FROM main.%2 WHERE rowid >= ? ORDER BY rowid")
            .arg(columns.join(QLatin1Char(',')), name),
        false);
    Statement write =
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
            } catch (const DbError&) {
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
std::vector<SkippedRows> copyReadableRows(Database& source, const fs::path& target) {
    Database out(target, Database::Open::Create);
    Statement objects = source.prepare(
        QStringLiteral("SELECT type, name, sql FROM main.sqlite_master WHERE sql IS NOT NULL "
                       "AND name NOT LIKE 'sqlite_%' ORDER BY type = 'table' DESC, "
                       "type = 'index' DESC, rowid"),
        false);
    QStringList tables, later;
    Transaction tx(out);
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
    if (!isSound(out)) throwDamaged(target);
    return skipped;
}

}  // namespace

bool isSound(Database& db) {
    try {
        const QStringList findings = db.integrityCheck();
        return findings.size() == 1 && findings.front() == QLatin1String("ok");
    } catch (const DbError&) {
        return false;
    }
}

void throwDamaged(const fs::path& file) {
    throw DbError(err::CannotOpen,
                  QStringLiteral("Il database %1 e' danneggiato").arg(pathText(file)));
}

void throwInUse(const fs::path& file) {
    throw DbError(err::InUse, QStringLiteral("Impossibile utilizzare '%1'; file gia' in uso. "
                                             "Chiudere le finestre aperte sulla ditta")
                                  .arg(pathText(file)));
}

std::vector<SkippedRows> repair(const fs::path& file) {
    std::optional<Database> db;
    try {
        db.emplace(file, Database::Open::ExistingOnly, Sharing::Exclusive);
        db->execScript(QStringLiteral("BEGIN EXCLUSIVE"));
    } catch (const DbError& e) {
        if (e.isLocked() || e.number() == err::InUse) throwInUse(file);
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
        throw DbError(err::CannotOpen,
                      QStringLiteral("Impossibile sostituire %1").arg(pathText(file)));
    }
    syncFolder(file.parent_path());
    return skipped;
}

}  // namespace data
