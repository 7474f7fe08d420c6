#pragma once

#include <QString>

#include "platform/runtimeerrors.h"

namespace calculation {

// A file failure as the calculation reports it: the file error numbers the
// users know ("Errore # 76 verificato: Impossibile trovare il percorso").
struct FileError {
    int number = 0;
    QString description;
};

namespace fileerr {
constexpr int FileNotFound = platform::rterr::FileNotFound;
constexpr int PermissionDenied = platform::rterr::Denied;
constexpr int PathFileAccess = platform::rterr::PathAccess;
constexpr int PathNotFound = platform::rterr::PathNotFound;
}  // namespace fileerr

FileError fileError(int number);
// The number for an errno of a failed open.
FileError fileErrorFromErrno(int error);

}  // namespace calculation
