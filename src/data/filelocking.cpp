#include "data/filelocking.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace data {

int lockRange(int fd, short type, off_t start, off_t length) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
#ifdef F_OFD_SETLK
    lock.l_pid = 0;
    const int rc = ::fcntl(fd, F_OFD_SETLK, &lock);
    if (rc == 0 || errno != EINVAL) return rc;
#endif
    return ::fcntl(fd, F_SETLK, &lock);
}

void syncFolder(const std::filesystem::path& folder) {
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
}

}  // namespace data
