#include "data/filelocking.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <utility>

namespace data {

namespace {
std::atomic<OpenFileLocksRefused*> openFileLocksRefused{nullptr};
BeforeEachLock* beforeEachLock = nullptr;

// Whether the open file fd is in folder.
bool inFolder(int fd, const std::filesystem::path& folder) {
    std::error_code ec;
    const std::filesystem::path file =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
    if (ec) return false;
    const std::filesystem::path parent = std::filesystem::weakly_canonical(file.parent_path(), ec);
    return !ec && parent == std::filesystem::weakly_canonical(folder, ec);
}
}  // namespace

BeforeEachLock::BeforeEachLock(std::function<void()> run)
    : run_(std::move(run)), before_(std::exchange(beforeEachLock, this)) {}

BeforeEachLock::~BeforeEachLock() {
    beforeEachLock = before_;
}

OpenFileLocksRefused::OpenFileLocksRefused(int error, std::filesystem::path folder)
    : error_(error), folder_(std::move(folder)), before_(openFileLocksRefused.exchange(this)) {}

OpenFileLocksRefused::~OpenFileLocksRefused() {
    openFileLocksRefused.store(before_);
}

bool locksRefused(int error) {
    return error == EINVAL || error == ENOLCK;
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
    if (const OpenFileLocksRefused* refused = openFileLocksRefused;
        refused && (refused->folder_.empty() || inFolder(fd, refused->folder_))) {
        errno = refused->error_;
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
