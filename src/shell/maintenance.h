#pragma once

// Maintenance of the working company's database: safety copy, compaction and
// repair, each logged in the data area's maintenance log.
//
// A command never rewrites a database that this program still has open (a
// window on the company): it refuses with "file in use". The safety copy is
// taken with the engine's online backup, so it is consistent even while
// another workstation writes. Compaction rewrites the file in place under the
// engine's own transaction, so other workstations never lose a write to a file
// replaced under them. Repair, when the file is damaged, reads every row the
// file still holds into a new file with every table of the program's schema,
// which replaces the old one in one rename, under an exclusive hold: a file
// another workstation has open, even idle, is refused as "in use". What could
// not be brought over is named in the log and on the screen: the stretches of
// row ids of each table that lost rows, and the tables the file lost.
// Integrity is checked before and after; a failed step leaves the database as
// it was.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "data/repair.h"

namespace shell {

enum class MaintenanceCommand { Compaction, SafetyCopy, Repair };

// The log code of a command: "CM", "CP", "RP".
QString maintenanceCode(MaintenanceCommand command);

// The safety copy's file name: "Dorvilavoro" followed by the day and month of
// the processing date and the hour and minute of the clock, two digits each.
QString safetyCopyName(const QDate& processingDate, const QTime& now);

using data::SkippedRows;

struct MaintenanceOutcome {
    bool ok = false;
    int number = 0;       // the error's number when not ok
    QString description;  // and its description
    QString logText;      // what the log row says
    bool logged = false;  // the log row was written
    int skipped = 0;      // parts a repair could not copy (counted in the log row)
    // What a repair could not copy or made anew (named in the log row): the
    // parts skipped, or the indexes alone built anew.
    std::vector<SkippedRows> skippedRows;
    std::filesystem::path copy;  // the safety copy made
    // The message names the copy: its usual name was taken, or a repair
    // rebuilt the file (the copy holds what it found). A repair's log row
    // names it whatever happened.
    bool copyNamed = false;
};

// Runs a command on the company database of companyDir, logging it in the
// maintenance log of dataArea. When the log cannot be opened nothing starts.
MaintenanceOutcome runMaintenance(MaintenanceCommand command,
                                  const std::filesystem::path& companyDir,
                                  const std::filesystem::path& dataArea,
                                  const QDate& processingDate, const QDateTime& now);

// The message shown for a failed command ("Errore # <n> <description>").
QString maintenanceErrorText(const MaintenanceOutcome& outcome);

// The menu command: runs on the working company under the hourglass and
// shows the error of a failed run, or what a repair rebuilt or left behind and
// the safety copy made, or the copy made under a name other than its usual one.
void maintenanceCommand(MaintenanceCommand command,
                        const QDateTime& now = QDateTime::currentDateTime());

}  // namespace shell
