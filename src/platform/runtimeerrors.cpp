/*
 * Turns run-time error numbers from rterr into the Italian texts that messages show, and turns the
 * errno of a failed file operation into one of those numbers. A number with no case of its own
 * gets the generic application-defined text, and an errno with no case of its own becomes
 * PathAccess.
 */
#include "platform/runtimeerrors.h"

#include <cerrno>

namespace platform {

QString runtimeDescription(int number) {
    switch (number) {
        case rterr::Overflow:
            return QStringLiteral("Overflow");
        case rterr::BadFileName:
            return QStringLiteral("Nome o numero di file non valido");
        case rterr::FileNotFound:
            return QStringLiteral("Impossibile trovare il file");
        case rterr::DeviceIo:
            return QStringLiteral("Errore di I/O sulla periferica");
        case rterr::FileExists:
            return QStringLiteral("File già esistente");
        case rterr::DiskFull:
            return QStringLiteral("Disco pieno");
        case rterr::PastEnd:
            return QStringLiteral("Input oltre la fine del file");
        case rterr::Denied:
            return QStringLiteral("Autorizzazione negata");
        case rterr::PathAccess:
            return QStringLiteral("Errore di accesso al percorso/file");
        case rterr::PathNotFound:
            return QStringLiteral("Impossibile trovare il percorso");
        case rterr::PrinterError:
            return QStringLiteral("Errore della stampante");
        default:
            return QStringLiteral("Errore definito dall'applicazione o dall'oggetto");
    }
}

// ENOENT always gives FileNotFound, even when a folder was missing, because errno cannot tell
// which it was. ENOTDIR means some part of the path is not a folder, so it gives PathNotFound.
int runtimeErrorFromErrno(int error) {
    switch (error) {
        case ENOENT:
            return rterr::FileNotFound;
        case ENOTDIR:
            return rterr::PathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return rterr::Denied;
        case ENOSPC:
        // A full quota and a file that grew too large are both reported as a full disk.
        case EDQUOT:
        case EFBIG:
            return rterr::DiskFull;
        case EIO:
            return rterr::DeviceIo;
        default:
            return rterr::PathAccess;
    }
}

}  // namespace platform
