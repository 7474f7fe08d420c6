/*
 * Reads a database's main file through the file handle the engine already has open, and copies its
 * bytes into a new file. The constructor fetches that handle and the file's size. read() refuses
 * ranges past that size and lets one read through the handle run at a time. copyTo() streams the
 * bytes into a temporary in 1 MiB chunks, flushes it, then moves it under target's name or the
 * next free one.
 */
#include "data/enginefile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "data/damagedschema.h"
#include "data/database.h"
#include "data/dberror.h"
#include "data/filelocking.h"

namespace data::repairing {

namespace fs = std::filesystem;

EngineFile::EngineFile(Database& db) {
    // SQLITE_FCNTL_FILE_POINTER gives the sqlite3_file behind "main"; a null handle or one without
    // methods is not open, and is reported as unreadable.
    if (sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file_) != SQLITE_OK ||
        !file_ || !file_->pMethods)
        throw DbError(err::CannotOpen,
                      QStringLiteral("Impossibile leggere %1").arg(pathText(db.file())),
                      QStringLiteral("Cannot read %1").arg(pathText(db.file())));
    sqlite3_int64 size = 0;
    // A failed size query leaves size_ as it was.
    if (file_->pMethods->xFileSize(file_, &size) == SQLITE_OK) size_ = std::uint64_t(size);
    // The engine reports a file of one byte as empty; its byte is copied.
    std::error_code ec;
    if (size_ == 0 && fs::file_size(db.file(), ec) == 1 && !ec) size_ = 1;
}

bool EngineFile::read(std::uint64_t offset, void* buffer, std::size_t bytes) const {
    // Example with size_ 10: read(8, buffer, 4) is refused, read(6, buffer, 4) reads the last four
    // bytes.
    if (offset + bytes > size_) return false;
    // Serializes reads through the shared handle.
    std::lock_guard lock(reading_);
    return file_->pMethods->xRead(file_, buffer, int(bytes), sqlite3_int64(offset)) == SQLITE_OK;
}

fs::path EngineFile::copyTo(const fs::path& target, const fs::path& temporary) const {
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool ok = out >= 0;
    std::vector<char> buffer(1 << 20);
    // A 2.5 MiB file goes in chunks of 1 MiB, 1 MiB and 0.5 MiB; the loop stops at the first
    // failed read or short write.
    for (std::uint64_t at = 0; ok && at < size_; at += buffer.size()) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(buffer.size(), size_ - at));
        ok = read(at, buffer.data(), n) && ::write(out, buffer.data(), n) == ssize_t(n);
    }
    // fsync and close run even after a failed copy, so the descriptor is always closed; either
    // failing makes ok false.
    if (out >= 0) ok = ::fsync(out) == 0 && ok, ok = ::close(out) == 0 && ok;
    const fs::path placed = ok ? placeUnderFreeName(temporary, target) : fs::path();
    // An empty path means the copy or the placing failed; the temporary is removed before the
    // error.
    if (placed.empty()) {
        std::error_code ec;
        fs::remove(temporary, ec);
        throw DbError(err::CannotOpen,
                      QStringLiteral("Copia non riuscita: %1").arg(pathText(target)),
                      QStringLiteral("Copy failed: %1").arg(pathText(target)));
    }
    return placed;
}

}  // namespace data::repairing
