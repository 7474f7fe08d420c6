/*
 * Builds the throw-away installation under a QTemporaryDir and supplies file helpers for tests.
 * Every path getter derives from root(). The constructor creates the folders those paths name, and
 * later databases go into them. Everything is removed with the QTemporaryDir.
 */
#include "common/temparea.h"

#include <QFile>
#include <stdexcept>

#include "data/schema.h"

namespace fs = std::filesystem;

namespace testing_support {

TempArea::TempArea() {
    // The temporary folder can fail to be created, and then no path would be usable.
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    for (const fs::path& p :
         {settings(), dataArea() / "Upgrade", dataArea() / "Reports", workArea(), company()})
        fs::create_directories(p);
}

fs::path TempArea::root() const {
    return fs::path(dir_.path().toStdString());
}

fs::path TempArea::makeDatabase(const QString& schema, const fs::path& folder) {
    // The file name comes from the schema name through databaseFileName.
    const fs::path file = folder / data::databaseFileName(schema).toStdString();
    data::createFromSchema(schema, file);
    return file;
}

fs::path TempArea::makeDatabaseFromSql(const fs::path& file, const QString& sql) {
    data::createDatabase(file, sql);
    return file;
}

void TempArea::shareWithEveryUser() const {
    using fs::perms;
    // All permission bits except execute, that is 0666, for files. Directories get 0777 because
    // they need execute to be entered.
    const perms readWrite =
        perms::all & ~(perms::owner_exec | perms::group_exec | perms::others_exec);
    for (const auto& e : fs::recursive_directory_iterator(root()))
        fs::permissions(e.path(), e.is_directory() ? perms::all : readWrite);
    // The recursive iterator does not visit the root itself, so it is set apart.
    fs::permissions(root(), perms::all);
}

void writeFile(const fs::path& file, const QByteArray& bytes) {
    QFile f(QString::fromStdString(file.string()));
    // Truncating means an existing file ends up holding exactly the given bytes.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("write");
    f.write(bytes);
}

QByteArray readFile(const fs::path& file) {
    QFile f(QString::fromStdString(file.string()));
    // A missing or unreadable file gives an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

std::set<std::string> folderEntries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

std::filesystem::path resourcesDir() {
    // A path fixed at build time.
    return DORVI_RESOURCES_DIR;
}

}  // namespace testing_support
