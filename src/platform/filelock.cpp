/*
 * Wraps a file descriptor that holds a whole-file fcntl write lock. tryAcquire opens the file,
 * locks it and only then empties it, write appends through writeAll, and release or destruction
 * closes the descriptor. Moves hand the descriptor over and leave the source at -1, so only one
 * object ever closes it.
 */
#include "platform/filelock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "data/filelocking.h"
#include "platform/fdio.h"

namespace platform {

LockedFile::~LockedFile() {
    release();
}

LockedFile::LockedFile(LockedFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

LockedFile& LockedFile::operator=(LockedFile&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

LockedFile::Status LockedFile::tryAcquire(const std::filesystem::path& file) {
    release();
    // Not truncated on opening: the file may be another holder's, until the
    // lock says it is ours.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return Status::PathMissing;
        return Status::Failed;
    }
    if (data::lockWholeFile(fd, F_WRLCK) != 0) {
        // Saved before close, which may change errno; EACCES or EAGAIN from the lock call means
        // another holder has the file.
        int error = errno;
        ::close(fd);
        if (data::locksRefused(error)) return Status::Unsupported;
        return error == EACCES || error == EAGAIN ? Status::Locked : Status::Failed;
    }
    if (::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return Status::Failed;
    }
    fd_ = fd;
    return Status::Ok;
}

bool LockedFile::write(const QByteArray& bytes) {
    return fd_ >= 0 && writeAll(fd_, bytes);
}

void LockedFile::release() {
    // Closing the file gives the lock back.
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

}  // namespace platform
