/*
 * Wraps std::filesystem calls in the run-time error numbers that the start-up and the installation
 * react to. Each operation first tests the cases its callers tell apart (target present, source
 * missing, parent folder missing), then acts, and fromErrorCode maps any remaining system error to
 * a number. The error_code overloads are used throughout, so no filesystem exception leaves these
 * functions. moveFile falls back on copyFile when a rename crosses file systems, and copyFile
 * writes to a ".copia" file beside the target before renaming it into place.
 */
#include "shell/fileops.h"

#include <cerrno>
#include <chrono>

namespace fs = std::filesystem;

namespace shell {

namespace {

// ENOENT takes the caller's fallback, because only the operation knows whether a missing source or
// a missing folder is meant. Any code not listed becomes DeviceIo, carrying the system's own
// message text.
RunError fromErrorCode(const std::error_code& ec, int fallback) {
    switch (ec.value()) {
        case ENOENT:
            return RunError::of(fallback);
        case EEXIST:
        case ENOTEMPTY:
            return RunError::of(rterr::PathAccess);
        case EACCES:
        case EPERM:
        case EBUSY:
        case ETXTBSY:
            return RunError::of(rterr::Denied);
        case ENAMETOOLONG:
        case EINVAL:
            return RunError::of(rterr::BadFileName);
        case ENOTDIR:
            return RunError::of(rterr::PathNotFound);
        default:
            return {rterr::DeviceIo, QString::fromStdString(ec.message())};
    }
}

// A bare name such as "a.txt" has an empty parent and counts as present. An error from
// is_directory yields false there, so an unreadable parent counts as missing.
bool parentMissing(const fs::path& p) {
    const fs::path parent = p.parent_path();
    std::error_code ec;
    return !parent.empty() && !fs::is_directory(parent, ec);
}

}  // namespace

RunError makeFolder(const fs::path& folder) {
    std::error_code ec;
    if (folder.empty()) return RunError::of(rterr::PathNotFound);
    // The exists test comes before the parent test, so a folder that is already there reports
    // PathAccess even when its parent could not be checked.
    if (fs::exists(folder, ec)) return RunError::of(rterr::PathAccess);
    if (parentMissing(folder)) return RunError::of(rterr::PathNotFound);
    // create_directory can return false with no error when the folder appeared after the checks;
    // that case is reported as PathAccess too.
    if (!fs::create_directory(folder, ec)) {
        if (ec) return fromErrorCode(ec, rterr::PathNotFound);
        return RunError::of(rterr::PathAccess);
    }
    return {};
}

RunError makeFolderPath(const fs::path& folder) {
    std::error_code ec;
    if (folder.empty()) return RunError::of(rterr::PathNotFound);
    // A regular file at this path is not a directory, so it falls through to create_directories
    // and is reported through its error.
    if (fs::is_directory(folder, ec)) return RunError::of(rterr::PathAccess);
    fs::create_directories(folder, ec);
    if (ec) return fromErrorCode(ec, rterr::PathNotFound);
    return {};
}

RunError moveFile(const fs::path& source, const fs::path& target) {
    std::error_code ec;
    // The target is tested first, so a present target gives FileExists even when the source is
    // missing.
    if (fs::exists(target, ec)) return RunError::of(rterr::FileExists);
    if (!fs::is_regular_file(source, ec)) return RunError::of(rterr::FileNotFound);
    if (parentMissing(target)) return RunError::of(rterr::PathNotFound);
    fs::rename(source, target, ec);
    if (ec == std::errc::cross_device_link) {
        // Another file system: copy, then remove the source.
        if (RunError e = copyFile(source, target)) return e;
        fs::remove(source, ec);
        return {};
    }
    if (ec) return fromErrorCode(ec, rterr::FileNotFound);
    return {};
}

RunError copyFile(const fs::path& source, const fs::path& target) {
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) return RunError::of(rterr::FileNotFound);
    if (parentMissing(target)) return RunError::of(rterr::PathNotFound);
    if (fs::is_directory(target, ec)) return RunError::of(rterr::PathAccess);
    // For example, "Listino.mdb" is copied as "Listino.mdb.copia", so a failed copy never leaves a
    // half-written target. A leftover temporary file is removed first.
    fs::path temp = target;
    temp += ".copia";
    fs::remove(temp, ec);
    fs::copy_file(source, temp, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        fs::remove(temp, ec);
        return fromErrorCode(ec, rterr::FileNotFound);
    }
    // Carrying the time over is best effort: a failure here leaves ec set, but the rename below
    // clears it when it succeeds.
    const auto when = fs::last_write_time(source, ec);
    if (!ec) fs::last_write_time(temp, when, ec);
    fs::rename(temp, target, ec);
    if (ec) {
        RunError e = fromErrorCode(ec, rterr::PathNotFound);
        fs::remove(temp, ec);
        return e;
    }
    return {};
}

std::optional<long long> modifiedSeconds(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    const auto when = fs::last_write_time(file, ec);
    if (ec) return std::nullopt;
    // The count is measured from the file clock's epoch, so it serves for comparing files rather
    // than as a calendar time.
    return std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
}

fs::path resolveIn(const fs::path& base, const fs::path& p) {
    // An empty path stays empty, so callers can still test it. For example, base /opt/app with
    // "Dati" gives /opt/app/Dati, while "/srv/Dati" is kept as typed.
    if (p.empty() || p.is_absolute()) return p;
    return base / p;
}

}  // namespace shell
