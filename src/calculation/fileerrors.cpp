/*
 * Turns a runtime error number, or the errno of a failed open, into a file error that carries the
 * runtime's description of it.
 */
#include "calculation/fileerrors.h"

namespace calculation {

FileError fileError(int number) {
    // Any number other than these three becomes PathFileAccess.
    const int n = number == fileerr::FileNotFound || number == fileerr::PermissionDenied ||
                          number == fileerr::PathNotFound
                      ? number
                      : fileerr::PathFileAccess;
    return {n, platform::runtimeDescription(n)};
}

FileError fileErrorFromErrno(int error) {
    return fileError(platform::runtimeErrorFromErrno(error));
}

}  // namespace calculation
