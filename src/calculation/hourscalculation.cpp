/*
 * Drives one calculation run and reports how it ended. runCalculation first takes the
 * cross-workstation lock, then uses the caller's database or opens its own, and opens the run log.
 * Inside one transaction it deletes the range's hours, replays the order journal and rebuilds the
 * hours, passing every open group and unplaced movement to the log through two sinks. The result
 * carries the status, the counts and the log lines that were kept. reportCalculation reads only
 * that result to choose its message.
 */
#include "calculation/hourscalculation.h"

#include <QHash>
#include <optional>

#include "calculation/fileerrors.h"
#include "calculation/runlog.h"
#include "data/schema.h"
#include "framework/recordcommands.h"
#include "platform/endprogram.h"
#include "platform/messages.h"

namespace calculation {

namespace {

using Status = CalculationResult::Status;

// Sets status, number and description together, so a failed result always carries the error that
// caused it.
void fail(CalculationResult& r, Status status, int number, const QString& description) {
    r.status = status;
    r.errorNumber = number;
    r.errorDescription = description;
}

}  // namespace

CalculationResult runCalculation(const CalculationRequest& request) {
    CalculationResult r;
    // The clock is asked only when a line is written: once for the start line and, on a committed
    // run, once for the end line.
    const auto now = [&] { return request.now ? request.now() : QDateTime::currentDateTime(); };

    CalculationLock lock;
    const CalculationLock::Outcome outcome = lock.acquire(request.companyDir, request.lockWait);
    // The retries are recorded before the switch, so a timed-out or cancelled result still shows
    // how many retries were made.
    r.lockRetries = lock.retries();
    switch (outcome) {
        case CalculationLock::Outcome::Held:
            break;
        case CalculationLock::Outcome::TimedOut:
            r.status = Status::LockTimedOut;
            return r;
        case CalculationLock::Outcome::Cancelled:
            r.status = Status::LockCancelled;
            return r;
        // A missing company folder and any other lock failure map to two different file error
        // numbers; either way the run stops before touching the database.
        case CalculationLock::Outcome::PathMissing: {
            const FileError e = fileError(fileerr::PathNotFound);
            fail(r, Status::FileError, e.number, e.description);
            return r;
        }
        case CalculationLock::Outcome::Failed: {
            const FileError e = fileError(fileerr::PathFileAccess);
            fail(r, Status::FileError, e.number, e.description);
            return r;
        }
    }

    try {
        std::optional<data::Database> own;
        // own lives for the whole try block, so the reference db stays valid until the transaction
        // and the log are done with it.
        if (!request.companyDatabase)
            own.emplace(request.companyDir /
                        data::databaseFileName(QStringLiteral("DorviLavoro")).toStdString());
        data::Database& db = request.companyDatabase ? *request.companyDatabase : *own;

        RunLog log;
        const RunLog::Opened opened = log.open(request.workArea);
        // Recorded before the failure check, so a failed open still reports whether the error file
        // was made.
        r.errorFileCreated = log.errorFileCreated();
        if (opened == RunLog::Opened::Failed) {
            fail(r, Status::FileError, log.errorNumber(), log.errorDescription());
            return r;
        }
        r.logOpened = log.isOpen();
        r.startLine = startLine(now());
        // Flushed at once, so the start line is written out before the long transaction begins.
        log.writeLine(r.startLine);
        log.flush();

        // A day has many open groups: its text is made once.
        QHash<QString, QString> lineDays;
        // Each day's text is built once and reused through lineDays. Every line goes to the log,
        // but only the first kKeptGroupLines (200) stay in the result.
        const OpenGroupSink logOpenGroup = [&](const OpenGroup& group) {
            auto day = lineDays.constFind(group.day);
            if (day == lineDays.cend()) day = lineDays.insert(group.day, groupLineDay(group.day));
            const QString line = groupLine(group, *day);
            log.writeLine(line);
            if (r.groupLines.size() < CalculationResult::kKeptGroupLines) r.groupLines << line;
        };
        const UnplacedSink logUnplaced = [&](const UnplacedMovement& movement) {
            const QString line = unplacedLine(movement);
            log.writeLine(line);
            if (r.unplacedLines.size() < CalculationResult::kKeptGroupLines)
                r.unplacedLines << line;
        };
        const Scope scope = Scope::days(request.from, request.to);
        // Delete, replay and rebuild share one transaction, so an exception before the commit
        // leaves the previous rows in place.
        data::Transaction transaction(db);
        const std::int64_t deleted = deleteScopeHours(db, scope);
        r.journal = replayOrderJournal(db, request.from, request.to);
        r.hours = rebuildScopeHours(db, scope, logOpenGroup, logUnplaced);
        // The rebuild returns its own counts; the number of deleted rows comes from the earlier
        // delete and is set into them afterwards.
        r.hours.hoursDeleted = deleted;
        // The log is flushed before the commit, so the group lines are written out even if the
        // commit throws.
        log.flush();
        transaction.commit();

        r.endLine = endLine(now());
        log.writeLine(r.endLine);
    } catch (const data::DbError& e) {
        // The transaction has rolled back; the log closes and the lock goes below.
        r.hours = {};
        r.journal = {};
        r.endLine.clear();
        fail(r, Status::DatabaseError, e.number(), e.description());
    }
    return r;
}

QString unplacedMessage(std::int64_t count, bool listedInLog) {
    // A count of 1 takes the singular sentence and any other count the plural one: 3 gives "3
    // movimenti ... elaborati".
    QString text =
        count == 1
            ? QStringLiteral("1 movimento senza anno, ordine o data non e' stato elaborato")
            : QStringLiteral("%1 movimenti senza anno, ordine o data non sono stati elaborati")
                  .arg(count);
    // The log file name is added only when the log opened, so the user is never pointed to a log
    // that was not written.
    if (listedInLog) text += QStringLiteral(": vedere ") + QLatin1String(kLogFileName);
    return text;
}

bool reportCalculation(const CalculationResult& result) {
    switch (result.status) {
        case Status::Completed:
            // A completed run stays silent unless some movements were left out.
            if (result.hours.unplaced > 0)
                platform::tell(calculationTitle(),
                               unplacedMessage(result.hours.unplaced, result.logOpened),
                               platform::Icon::Exclamation);
            return true;
        case Status::LockCancelled:
            return false;
        case Status::LockTimedOut:
            platform::tell(calculationTitle(),
                           QStringLiteral("Calcolo ore in corso su un'altra postazione. "
                                          "Riprovare piu' tardi"),
                           platform::Icon::Exclamation);
            return false;
        case Status::DatabaseError:
            // Only the engine's lock error becomes a warning; any other database error falls
            // through to the fatal path, as a file error does.
            if (result.errorNumber == data::err::Locked) {
                platform::tell(calculationTitle(), result.errorDescription,
                               platform::Icon::Exclamation);
                return false;
            }
            break;
        case Status::FileError:
            break;
    }
    // Reached for file errors and for database errors other than the lock; fatalError ends the
    // program, so no value is returned after it.
    framework::fatalError(result.errorNumber, result.errorDescription);
}

}  // namespace calculation
