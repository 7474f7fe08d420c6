#pragma once

#include <sys/types.h>

#include <cerrno>
#include <filesystem>
#include <functional>

namespace data {

// Sets (or with F_UNLCK drops) a read (F_RDLCK) or write (F_WRLCK) lock on
// length bytes of the file from start (0 bytes: to the end of the file and
// beyond), without waiting. The lock belongs to the open file rather than to
// the process: a second attempt from this same process through another
// descriptor is refused as well, and closing some other descriptor of the
// file does not drop it. 0 when set; otherwise -1 with errno (EAGAIN or
// EACCES: another holder has it; EINVAL: the system or the file's file
// system gives no locks of the open file). Nothing falls back to the
// process's own locks, which hold for neither of those two.
int lockRange(int fd, short type, off_t start, off_t length);

// Whether lockRange's errno says that no lock of the open file can be had on
// this file at all: EINVAL (the system or the file's file system gives none)
// or ENOLCK (a network file system without its lock service).
bool locksRefused(int error);

// The same on the whole file.
inline int lockWholeFile(int fd, short type) {
    return lockRange(fd, type, 0, 0);
}

// For tests: while it lives, the system refuses locks that belong to the
// open file with error, as an old kernel or some file systems do (EINVAL),
// or a network file system without its lock service (ENOLCK); on the files
// in folder only, when one is given.
class OpenFileLocksRefused {
public:
    explicit OpenFileLocksRefused(int error = EINVAL, std::filesystem::path folder = {});
    ~OpenFileLocksRefused();
    OpenFileLocksRefused(const OpenFileLocksRefused&) = delete;
    OpenFileLocksRefused& operator=(const OpenFileLocksRefused&) = delete;

private:
    friend int lockRange(int fd, short type, off_t start, off_t length);
    int error_;
    std::filesystem::path folder_;
    OpenFileLocksRefused* before_;
};

// For tests: while it lives, run is called before each lock lockRange sets,
// as the moment another workstation may act in between a file's opening and
// its lock.
class BeforeEachLock {
public:
    explicit BeforeEachLock(std::function<void()> run);
    ~BeforeEachLock();
    BeforeEachLock(const BeforeEachLock&) = delete;
    BeforeEachLock& operator=(const BeforeEachLock&) = delete;

private:
    friend int lockRange(int fd, short type, off_t start, off_t length);
    std::function<void()> run_;
    BeforeEachLock* before_;
};

// Makes the renames done in folder durable.
void syncFolder(const std::filesystem::path& folder);

// Gives a whole file made under temporary its place under target's name or,
// when a file has that name, under the first free one of "<stem>_2<ext>",
// "<stem>_3<ext>" and on. Never replaces a file: each name is taken in one
// step of the file system that fails when the name exists, so two
// workstations placing files under one name at the same moment take two
// names. Gives the name taken, made durable; an empty path (errno set) when
// the file could not be placed, temporary then left where it is.
std::filesystem::path placeUnderFreeName(const std::filesystem::path& temporary,
                                         const std::filesystem::path& target);

}  // namespace data
