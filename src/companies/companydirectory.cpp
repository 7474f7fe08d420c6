#include "companies/companydirectory.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "companies/dittadat.h"
#include "data/database.h"
#include "data/dberror.h"
#include "data/schema.h"
#include "framework/corvanem.h"
#include "platform/temporaryfiles.h"

namespace fs = std::filesystem;

namespace companies {

namespace {

fs::path toPath(const QString& text) {
    return fs::path(text.toStdString());
}

QString qpath(const fs::path& p) {
    return QString::fromStdString(p.string());
}

// A full path without "." or ".." steps and without control characters.
bool wellFormed(const fs::path& p) {
    if (!p.is_absolute() || !p.has_relative_path()) return false;
    for (const fs::path& part : p.relative_path()) {
        const std::string s = part.string();
        if (s == "." || s == "..") return false;
        for (unsigned char c : s)
            if (c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

// The path with links resolved, as far as it exists.
fs::path resolved(const fs::path& p) {
    std::error_code ec;
    fs::path r = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : r;
}

// Whether folder is one of the places, or lies above one of them.
bool protectedPlace(const fs::path& folder, const Places& places) {
    const fs::path f = resolved(folder);
    if (f == f.root_path()) return true;
    for (const fs::path& place :
         {places.dataFolder, places.workFolder, places.programFolder, places.dirAvvio}) {
        if (place.empty()) continue;
        const fs::path p = resolved(place);
        auto [fi, pi] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
        if (fi == f.end()) return true;  // folder is the place or lies above it
    }
    return false;
}

bool samePlace(const fs::path& a, const fs::path& b) {
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    return resolved(a) == resolved(b);
}

QString systemError(const QString& what, const fs::path& p, int error) {
    return QStringLiteral("%1 %2: %3")
        .arg(what, qpath(p), QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace

Places placesInForce() {
    const auto& m = framework::corvaneM();
    return {m.DirDati, m.DirLavoro, m.DirProgramma, m.DirAvvio, m.DirDitta};
}

QString proposedDirectory(const fs::path& dataFolder, const QString& name) {
    return qpath(dataFolder) + QLatin1Char('/') + name;
}

CreationResult createCompanyDirectory(const QString& directory, const QString& name,
                                      const Places& places) {
    fs::path dir = toPath(directory);
    if (!dir.has_filename()) dir = dir.parent_path();  // a trailing separator
    if (!wellFormed(dir)) return {Creation::BadDirectory, {}};
    std::error_code ec;
    if (!fs::is_directory(dir.parent_path(), ec) || protectedPlace(dir, places))
        return {Creation::BadDirectory, {}};
    // The folder is filled under a temporary name and renamed into place once
    // whole, so a creation killed part-way leaves nothing under the name.
    if (fs::exists(fs::symlink_status(dir, ec))) return {Creation::BadDirectory, {}};
    const fs::path parent = dir.parent_path();
    platform::removeStaleTemporaries(parent, [](const std::string&) { return true; });
    const fs::path temp = platform::makeTemporaryFolder(dir);
    if (temp.empty()) return {Creation::BadDirectory, {}};

    auto fail = [&](const QString& error, int number = 0) {
        fs::remove_all(temp, ec);
        return CreationResult{Creation::Failed, error, number};
    };
    // What goes wrong with a file made in the temporary folder is said of
    // the file in the folder being made: the temporary names are no names
    // the user knows.
    auto failedMaking = [&](const data::DbError& e) {
        QString text = e.description();
        text.replace(qpath(temp), qpath(dir));
        text.replace(QString::fromLatin1(kDorviLavoro) + QStringLiteral(".new"),
                     QString::fromLatin1(kDorviLavoro));
        return fail(text, e.number());
    };
    const fs::path upgrade = places.dataFolder / "Upgrade";
    try {
        for (const char* file : {kFileCorvane, kMelvia})
            data::copyDatabaseFile(upgrade / file, temp / file, dir / file);
        data::createFromSchema(QStringLiteral("DorviLavoro"), temp / kDorviLavoro);
    } catch (const data::DbError& e) {
        return failedMaking(e);
    }
    switch (writeDitta(dittaFile(temp), newCompanyFields(name))) {
        case DittaWrite::Written:
            break;
        case DittaWrite::HoldsQuote:
            return fail(framework::localized(QStringLiteral("Carattere \" non ammesso: %1"),
                                             QStringLiteral("Character \" not allowed: %1"))
                            .arg(name));
        case DittaWrite::Failed:
            return fail(framework::localized(QStringLiteral("Impossibile scrivere %1"),
                                             QStringLiteral("Cannot write %1"))
                            .arg(qpath(dittaFile(dir))));
    }
    // Never over a folder that appeared meanwhile.
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, dir.c_str(), RENAME_NOREPLACE) != 0) {
        const int error = errno;
        fail({});
        if (error == EEXIST) return {Creation::BadDirectory, {}};
        return {Creation::Failed,
                systemError(QStringLiteral("Creazione non riuscita"), dir, error)};
    }
    platform::syncFolder(parent);
    return {};
}

void discardCompanyDirectory(const QString& directory) {
    const fs::path dir = toPath(directory);
    std::error_code ec;
    for (const char* file : {kFileCorvane, kMelvia, kDorviLavoro, kDittaFileName})
        fs::remove(dir / file, ec);
    fs::remove(dir, ec);  // only when nothing else is in it
}

Deletable canDelete(const QString& directory, const Places& places) {
    const fs::path dir = toPath(directory);
    if (samePlace(dir, places.dirDitta)) return Deletable::WorkingCompany;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file(ec) ||
            QString::fromStdString(ext).compare(QLatin1String(".mdb"), Qt::CaseInsensitive) != 0)
            continue;
        // A database that cannot be locked at once is being read or written.
        try {
            data::Database db(entry.path());
            sqlite3_busy_timeout(db.handle(), 0);
            db.execScript(QStringLiteral("BEGIN EXCLUSIVE; ROLLBACK;"));
        } catch (const data::DbError& e) {
            if (e.isLocked()) return Deletable::InUse;
        }
    }
    return Deletable::Yes;
}

RemovalResult removeCompanyDirectory(const QString& directory, const Places& places) {
    const fs::path dir = toPath(directory);
    std::error_code ec;
    if (!wellFormed(dir) || fs::is_symlink(dir, ec) || !fs::is_directory(dir, ec) ||
        protectedPlace(dir, places) || !fs::is_regular_file(dittaFile(dir), ec))
        return {Removal::Refused, {}};

    QString error;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        // Files and links directly in the folder; never what a link points to
        // nor a sub-folder.
        const fs::file_status s = entry.symlink_status(ec);
        if (!fs::is_regular_file(s) && !fs::is_symlink(s)) continue;
        if (::unlink(entry.path().c_str()) != 0 && error.isEmpty())
            error = systemError(QStringLiteral("Cancellazione non riuscita"), entry.path(), errno);
    }
    if (ec && error.isEmpty()) error = QString::fromStdString(ec.message());
    if (::rmdir(dir.c_str()) != 0 && error.isEmpty())
        error = systemError(QStringLiteral("Rimozione non riuscita"), dir, errno);
    if (!error.isEmpty()) return {Removal::Failed, error};
    return {};
}

}  // namespace companies
