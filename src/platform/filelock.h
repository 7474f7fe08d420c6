#pragma once

#include <QByteArray>
#include <QString>
#include <filesystem>

namespace platform {

// A text file opened for output and held with an exclusive operating-system
// lock (fcntl) until the object goes or release() is called. Other processes
// that try to take the same file find it locked, and so does a second
// LockedFile of this same process (the lock belongs to the open file). The
// file is emptied only once the lock is taken.
class LockedFile {
public:
    enum class Status { Ok, Locked, PathMissing, Unsupported, Failed };

    LockedFile() = default;
    ~LockedFile();
    LockedFile(LockedFile&& other) noexcept;
    LockedFile& operator=(LockedFile&& other) noexcept;
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    // One attempt: Ok (held, file truncated), Locked (held by another
    // process), PathMissing (folder missing), Unsupported (the file system
    // gives no lock of the open file: data::locksRefused) or Failed.
    Status tryAcquire(const std::filesystem::path& file);
    bool isHeld() const { return fd_ >= 0; }
    // Appends bytes to the held file; false when not held or on a write error.
    bool write(const QByteArray& bytes);
    void release();

private:
    int fd_ = -1;
};

}  // namespace platform
