#include "data/filelocking.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

namespace data {

namespace {
std::atomic<int> openFileLocksRefused{0};
BeforeEachLock* beforeEachLock = nullptr;
}  // namespace

BeforeEachLock::BeforeEachLock(std::function<void()> run)
    : run_(std::move(run)), before_(std::exchange(beforeEachLock, this)) {}

BeforeEachLock::~BeforeEachLock() {
    beforeEachLock = before_;
}

OpenFileLocksRefused::OpenFileLocksRefused() {
    ++openFileLocksRefused;
}

OpenFileLocksRefused::~OpenFileLocksRefused() {
    --openFileLocksRefused;
}

int lockRange(int fd, short type, off_t start, off_t length) {
    if (beforeEachLock) beforeEachLock->run_();
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
#ifdef F_OFD_SETLK
    lock.l_pid = 0;
    if (openFileLocksRefused > 0) {
        errno = EINVAL;
        return -1;
    }
    return ::fcntl(fd, F_OFD_SETLK, &lock);
#else
    (void)fd;
    errno = EINVAL;
    return -1;
#endif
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
