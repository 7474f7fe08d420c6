#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <filesystem>

#include "calculation/orderhours.h"

namespace calculation {

// File names of the calculation's files.
inline constexpr const char* kLockFileName = "Blocca.txt";       // company directory
inline constexpr const char* kLogFileName = "Elabore.txt";       // work area
inline constexpr const char* kLogFailedFileName = "Errori.txt";  // work area

// Lines of the run log (without their CR LF).
// "Inizio: 01-31-2024 14:05:09": month-day-year, 24-hour clock.
QString startLine(const QDateTime& when);
// "Fine: 01-31-2024 14:05:10".
QString endLine(const QDateTime& when);
// A group left open: employee, order number and day in the short-date format,
// then per movement a blank and hour "," minute, each number after one blank
// ("?" for both of a movement that is not valid):
// "12 345 31/01/2024  7, 5  12, 30  13, 30".
QString groupLine(const OpenGroup& group);
// The same with the day already as the line writes it (groupLineDay), for a
// run that writes many lines of one day.
QString groupLine(const OpenGroup& group, const QString& lineDay);
// A stored day as a group line writes it: in the short-date format, or as
// stored when it is no date.
QString groupLineDay(const QString& storedDay);
// A movement that belongs to no group, and what it lacks:
// "Movimento 17 del dipendente 12 non elaborato: senza anno, data".
QString unplacedLine(const UnplacedMovement& movement);

// The run log Elabore.txt of the work area, opened for appending (created
// when missing, never emptied). Lines end with CR LF. They reach the file in
// batches, not one write each: when the lines kept reach kBatchBytes, on
// flush() and when the log closes, so a run that is killed leaves what it
// flushed.
// Closed when the object goes.
class RunLog {
public:
    enum class Opened {
        Yes,
        // The file could not be found: an empty Errori.txt was made in the
        // work area (when possible) and the run goes on without a log.
        NotFound,
        // Any other failure: errorNumber()/errorDescription() say why.
        Failed
    };

    RunLog() = default;
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    Opened open(const std::filesystem::path& workArea);
    bool isOpen() const { return fd_ >= 0; }
    bool errorFileCreated() const { return errorFileCreated_; }
    int errorNumber() const { return errorNumber_; }
    const QString& errorDescription() const { return errorDescription_; }

    // Appends one line; nothing when the log is not open.
    void writeLine(const QString& line);
    // Writes the lines kept so far.
    void flush();
    void close();

    static constexpr qsizetype kBatchBytes = 64 * 1024;

private:
    int fd_ = -1;
    QByteArray pending_;  // lines not yet written
    bool errorFileCreated_ = false;
    int errorNumber_ = 0;
    QString errorDescription_;
};

}  // namespace calculation
