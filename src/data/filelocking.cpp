/*
 * Sets non-blocking locks owned by the open file description, through fcntl with F_OFD_SETLK where
 * the platform defines it, and fails every lock with EINVAL where it does not. Two test hooks
 * reach into lockRange through file-wide pointers. Each constructor makes itself current and keeps
 * the one it hid, and each destructor puts that one back, so hooks of one kind must end in reverse
 * order of their making. placeUnderFreeName gives a finished temporary file the first free name of
 * a numbered series without replacing any file, then syncs the folder.
 */
#include "data/filelocking.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

namespace data {

namespace {
// The innermost living hook of each kind, null when none.
std::atomic<OpenFileLocksRefused*> openFileLocksRefused{nullptr};
BeforeEachLock* beforeEachLock = nullptr;

// Whether the open file fd is in folder.
bool inFolder(int fd, const std::filesystem::path& folder) {
    std::error_code ec;
    // The /proc link of the descriptor names the file it was opened as; where it cannot be read,
    // the file counts as outside folder.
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
    // Open-file locks need l_pid 0; the kernel rejects any other value with EINVAL.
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

namespace {

// Renames temporary to name unless name exists: 0, or -1 with errno (EEXIST
// when the name is taken). A file system that cannot rename without
// replacing gets a second link of the file under name, the temporary's then
// removed: making a link fails likewise on a name that exists.
int placeNoReplace(const std::filesystem::path& temporary, const std::filesystem::path& name) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // Only errors saying the call or its flag is unsupported fall back to a link; EEXIST and every
    // other failure go to the caller with errno kept.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP) return -1;
    if (::link(temporary.c_str(), name.c_str()) != 0) return -1;
    ::unlink(temporary.c_str());
    return 0;
}

}  // namespace

std::filesystem::path placeUnderFreeName(const std::filesystem::path& temporary,
                                         const std::filesystem::path& target) {
    const std::string stem = target.stem().string();
    const std::string extension = target.extension().string();
    // n = 1 is the target itself, so target a/log.db tries a/log.db, then a/log_2.db, a/log_3.db
    // and on.
    for (int n = 1; n < 10000; ++n) {
        const std::filesystem::path name =
            n == 1 ? target : target.parent_path() / (stem + "_" + std::to_string(n) + extension);
        if (placeNoReplace(temporary, name) == 0) {
            syncFolder(target.parent_path());
            return name;
        }
        // Only a taken name moves on; any other failure ends the search with errno as
        // placeNoReplace left it.
        if (errno != EEXIST) return {};
    }
    errno = EEXIST;
    return {};
}

}  // namespace data
