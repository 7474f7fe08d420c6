/*
 * Formats and writes the lines of the calculation run log: start and end stamps, one line per open
 * group with its movements' clock times, and one line per unplaced movement. RunLog owns a file
 * descriptor opened for appending in a work area, and buffers encoded lines in pending_. It writes
 * them when the buffer reaches kBatchBytes, on flush and on close. open() and the destructor both
 * call close(), so reopening or destroying the log first writes out what is pending.
 */
#include "calculation/runlog.h"

#include <fcntl.h>
#include <unistd.h>

#include <QStringList>
#include <cerrno>
#include <charconv>

#include "calculation/fileerrors.h"
#include "data/regional.h"
#include "platform/fdio.h"

namespace calculation {

namespace fs = std::filesystem;

namespace {

QString stamp(const QDateTime& when) {
    // Month first, then day, on a 24-hour clock.
    return when.toString(QStringLiteral("MM-dd-yyyy HH:mm:ss"));
}

// The digits of a whole number, a minus sign before them when negative.
void appendNumber(QString& line, std::int64_t n) {
    char digits[24];
    // 24 characters hold any 64-bit value (at most 19 digits and a sign).
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    line += QLatin1StringView(digits, r.ptr - digits);
}

// A number as the log writes it after its blank: digits, a minus sign for a
// negative number instead of the blank.
void appendSignedNumber(QString& line, std::int64_t n) {
    // Traced through groupLine, hour 8 and minute 5 give "  8, 5", while hour -1 gives " -1, 5". A
    // movement that is not valid writes "  ?, ?", the same width as a one-digit pair.
    if (n >= 0) line += QLatin1Char(' ');
    appendNumber(line, n);
}

}  // namespace

QString startLine(const QDateTime& when) {
    return QStringLiteral("Inizio: ") + stamp(when);
}

QString endLine(const QDateTime& when) {
    return QStringLiteral("Fine: ") + stamp(when);
}

QString groupLineDay(const QString& storedDay) {
    const auto day = data::fromIsoDate(storedDay);
    // A day that does not parse as ISO text is written as stored.
    return day ? data::formatShortDate(*day) : storedDay;
}

QString groupLine(const OpenGroup& group) {
    return groupLine(group, groupLineDay(group.day));
}

QString groupLine(const OpenGroup& group, const QString& lineDay) {
    QString line;
    line.reserve(32 + 10 * qsizetype(group.movements.size()));
    appendNumber(line, group.employee);
    line += QLatin1Char(' ');
    // Only the order number appears, not its year or counter.
    appendNumber(line, group.order.number);
    line += QLatin1Char(' ');
    line += lineDay;
    for (const GroupMovement& t : group.movements) {
        if (t.valid) {
            line += QLatin1Char(' ');
            appendSignedNumber(line, t.hour);
            line += QLatin1Char(',');
            appendSignedNumber(line, t.minute);
        } else {
            line += QLatin1String("  ?, ?");
        }
    }
    return line;
}

QString unplacedLine(const UnplacedMovement& movement) {
    QStringList missing;
    if (movement.noYear) missing << QStringLiteral("anno");
    if (movement.noOrder) missing << QStringLiteral("ordine");
    if (movement.noDay) missing << QStringLiteral("data");
    // For example, a movement without year and day gives "... senza anno, data".
    return QStringLiteral("Movimento %1 del dipendente %2 non elaborato: senza %3")
        .arg(movement.progr)
        .arg(movement.employee)
        .arg(missing.join(QStringLiteral(", ")));
}

RunLog::~RunLog() {
    close();
}

RunLog::Opened RunLog::open(const fs::path& workArea) {
    close();
    const fs::path file = workArea / kLogFileName;
    // O_APPEND adds each write at the end of the file, and O_CREAT makes the file if it is
    // missing.
    fd_ = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ >= 0) return Opened::Yes;
    const int error = errno;
    // On ENOENT, a marker file is attempted in the same work area, and errorFileCreated_ is set
    // only if it opened.
    if (error == ENOENT) {
        const int marker = ::open((workArea / kLogFailedFileName).c_str(),
                                  O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (marker >= 0) {
            ::close(marker);
            errorFileCreated_ = true;
        }
        return Opened::NotFound;
    }
    // Any other error is kept as a number and description for the caller.
    const FileError e = fileErrorFromErrno(error);
    errorNumber_ = e.number;
    errorDescription_ = e.description;
    return Opened::Failed;
}

void RunLog::writeLine(const QString& line) {
    // Lines written while no file is open are dropped.
    if (fd_ < 0) return;
    pending_ += line.toLocal8Bit();
    // Lines are encoded in the local 8-bit encoding and end with CR LF.
    pending_ += "\r\n";
    if (pending_.size() >= kBatchBytes) flush();
}

void RunLog::flush() {
    if (fd_ >= 0 && !pending_.isEmpty()) platform::writeAll(fd_, pending_);
    // The buffer is cleared even when there is no file, so nothing carries over to a later open.
    pending_.clear();
}

void RunLog::close() {
    flush();
    if (fd_ >= 0) ::close(fd_);
    // Setting fd_ to -1 keeps a second close or the destructor from closing the descriptor again.
    fd_ = -1;
}

}  // namespace calculation
