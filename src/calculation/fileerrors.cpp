#include "calculation/fileerrors.h"

#include <cerrno>

namespace calculation {

FileError fileError(int number) {
    switch (number) {
        case fileerr::FileNotFound:
            return {number, QStringLiteral("Impossibile trovare il file")};
        case fileerr::PermissionDenied:
            return {number, QStringLiteral("Autorizzazione negata")};
        case fileerr::PathNotFound:
            return {number, QStringLiteral("Impossibile trovare il percorso")};
        default:
            return {fileerr::PathFileAccess,
                    QStringLiteral("Errore di accesso al percorso o al file")};
    }
}

FileError fileErrorFromErrno(int error) {
    switch (error) {
        case ENOENT:
            return fileError(fileerr::FileNotFound);
        case ENOTDIR:
            return fileError(fileerr::PathNotFound);
        case EACCES:
        case EPERM:
        case EROFS:
            return fileError(fileerr::PermissionDenied);
        default:
            return fileError(fileerr::PathFileAccess);
    }
}

}  // namespace calculation
