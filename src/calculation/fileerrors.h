#pragma once

#include <QString>

namespace calculation {

// A file failure as the calculation reports it: the file error numbers the
// users know ("Errore # 76 verificato: Impossibile trovare il percorso").
struct FileError {
    int number = 0;
    QString description;
};

namespace fileerr {
constexpr int FileNotFound = 53;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccess = 75;
constexpr int PathNotFound = 76;
}  // namespace fileerr

FileError fileError(int number);
// The number for an errno of a failed open.
FileError fileErrorFromErrno(int error);

}  // namespace calculation
