#pragma once

#include <QStringList>
#include <filesystem>

#include "shell/runtimeerror.h"

namespace shell {

// The areas of an installation. Relative paths are taken inside the start-up
// directory, where the delivered files lie.
struct InstallPlaces {
    std::filesystem::path startup;  // DirAvvio
    std::filesystem::path dataFolder;
    std::filesystem::path workFolder;
    std::filesystem::path programFolder;
};

// The file placement of the installation (Installa): makes the data area, the
// work area and the program area (every missing level), copies the program
// into the program area, moves the shared databases, the report files and
// the defaults file into the data area and fills its Upgrade folder with the
// spare copies and templates.
//
// A folder that exists already (75) and a target that is already there (58)
// are passed over, so a second installation keeps what the data area holds.
// Programs outside the system (the updater and Velmaro) are placed only when
// they were delivered. Any other failure stops the placement and is returned:
// what was done before it stays.
RunError installa(const InstallPlaces& places);

// The files the placement takes from the start-up directory, under their
// names on this system (the programs outside the system included).
QStringList deliveredFiles();
// Those among them that come from outside the system and may be missing.
QStringList optionalDeliveredFiles();
// The report files among them.
QStringList deliveredReports();
// The databases among them, by schema name ("Ditte" for Ditte.mdb).
QStringList deliveredDatabases();

}  // namespace shell
