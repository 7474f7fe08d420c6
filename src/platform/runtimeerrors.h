#pragma once

#include <QString>

namespace platform {

// Run-time error numbers of file and folder operations and of the numbers read
// from files, as the users know
// them from the messages ("Errore # 76 verificato: Impossibile trovare il
// percorso"). One table for the whole program.
namespace rterr {
constexpr int Overflow = 6;        // a number read is too large for where it goes
constexpr int BadFileName = 52;    // bad file name or number
constexpr int FileNotFound = 53;   // a file missing
constexpr int DeviceIo = 57;       // input/output error of the device
constexpr int FileExists = 58;     // the target of a move is already there
constexpr int DiskFull = 61;       // no space left on the device
constexpr int PastEnd = 62;        // read past the end of a file
constexpr int Denied = 70;         // permission denied / file in use
constexpr int PathAccess = 75;     // path or file access
constexpr int PathNotFound = 76;   // path not found
constexpr int PrinterError = 482;  // the printer failed during a printout
}  // namespace rterr

// Italian description of a run-time error number.
QString runtimeDescription(int number);
// The run-time error number for the errno of a failed file operation (a
// missing file or folder is FileNotFound; the caller that knows which it was
// says PathNotFound).
int runtimeErrorFromErrno(int error);

}  // namespace platform
