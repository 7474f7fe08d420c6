#include "data/filelocking.h"

#include <fcntl.h>

#include <cerrno>

namespace data {

int lockWholeFile(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
#ifdef F_OFD_SETLK
    lock.l_pid = 0;
    const int rc = ::fcntl(fd, F_OFD_SETLK, &lock);
    if (rc == 0 || errno != EINVAL) return rc;
#endif
    return ::fcntl(fd, F_SETLK, &lock);
}

}  // namespace data
