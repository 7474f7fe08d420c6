#pragma once

#include <sys/types.h>

#include <filesystem>

namespace data {

// Sets (or with F_UNLCK drops) a read (F_RDLCK) or write (F_WRLCK) lock on
// length bytes of the file from start (0 bytes: to the end of the file and
// beyond), without waiting. Where the system has them, the lock belongs to
// the open file rather than to the process: a second attempt from this same
// process through another descriptor is refused as well, and closing some
// other descriptor of the file does not drop it. 0 when set; otherwise -1
// with errno (EAGAIN or EACCES: another holder has it).
int lockRange(int fd, short type, off_t start, off_t length);

// The same on the whole file.
inline int lockWholeFile(int fd, short type) {
    return lockRange(fd, type, 0, 0);
}

// Makes the renames done in folder durable.
void syncFolder(const std::filesystem::path& folder);

}  // namespace data
