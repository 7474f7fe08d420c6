#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>

#include "calculation/calculationlock.h"
#include "calculation/orderhours.h"
#include "calculation/orderjournal.h"
#include "data/database.h"

namespace calculation {

// One run of the order-hours calculation over a range of days, as the
// calculation window starts it.
struct CalculationRequest {
    std::filesystem::path companyDir;  // holds DorviLavoro.mdb and the lock
    std::filesystem::path workArea;    // holds the run log
    QDate from;                        // first day, included
    QDate to;                          // last day, included
    LockWaitPolicy lockWait;
    // Clock of the log's start and end lines; the current time when empty.
    std::function<QDateTime()> now;
    // The caller's connection to the company database (a window's own);
    // when none, the run opens one.
    data::Database* companyDatabase = nullptr;
};

struct CalculationResult {
    enum class Status {
        Completed,
        LockTimedOut,   // another workstation kept its calculation running
        LockCancelled,  // the wait was given up
        FileError,      // the lock or the log cannot be opened: errorNumber
        DatabaseError   // the database failed; nothing of the run was kept
    };
    Status status = Status::Completed;
    int errorNumber = 0;  // file error number, or the engine's error number
    QString errorDescription;

    int lockRetries = 0;
    bool logOpened = false;
    bool errorFileCreated = false;  // Errori.txt made because the log was not found

    // What the run wrote into the log. Group lines and lines of movements
    // that belong to no group are each kept up to kKeptGroupLines;
    // hours.openGroups and hours.unplaced count them all.
    static constexpr int kKeptGroupLines = 200;
    QString startLine;
    QString endLine;
    QStringList groupLines;
    QStringList unplacedLines;

    RebuildCounts hours;
    JournalCounts journal;

    bool completed() const { return status == Status::Completed; }
};

// Runs the calculation: takes the lock (waiting while another workstation
// holds it), opens the company database and the log, writes the start line,
// then in one transaction deletes the range's order hours, replays the order
// journal into Ordini and rebuilds the hours from the movements (writing a log
// line per open group and per movement that belongs to no group), writes the
// end line. A failure part-way keeps the
// previous rows. Log and lock are released on every way out. Shows nothing.
CalculationResult runCalculation(const CalculationRequest& request);

// Tells the user how a run ended, as the calculation window does after it:
// after a completed run nothing, or how many movements it could not place
// (no year, order or day); a warning when the lock was not taken in
// time or another workstation holds the database; otherwise the message
// "Errore # n verificato: ..." and the end of the program. True when the run
// completed.
bool reportCalculation(const CalculationResult& result);

// The message of a completed run that left movements out.
QString unplacedMessage(std::int64_t count, bool listedInLog);

// The title of the calculation's messages.
inline QString calculationTitle() {
    return QStringLiteral("Calcolo ore");
}

}  // namespace calculation
