#pragma once

#include <QString>
#include <QTemporaryDir>
#include <filesystem>
#include <set>
#include <string>

namespace testing_support {

// A throw-away installation: start-up folder (with Set), data area (with
// Upgrade and Reports), work area and one company directory. Removed when the
// object goes.
class TempArea {
public:
    TempArea();

    std::filesystem::path root() const;
    std::filesystem::path startup() const { return root() / "Avvio"; }
    std::filesystem::path settings() const { return startup() / "Set"; }
    std::filesystem::path dataArea() const { return root() / "Dati"; }
    std::filesystem::path workArea() const { return root() / "Lavoro"; }
    std::filesystem::path company() const { return dataArea() / "Ditta01"; }

    // A database made from a compiled-in schema ("DorviLavoro") in a folder.
    std::filesystem::path makeDatabase(const QString& schema, const std::filesystem::path& folder);
    // A database made from schema text written in the test itself.
    std::filesystem::path makeDatabaseFromSql(const std::filesystem::path& file,
                                              const QString& sql);

    // Lets every user of the system write the installation's folders and
    // files, as a data area shared by workstations running as different
    // users must be.
    void shareWithEveryUser() const;

    static QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

private:
    QTemporaryDir dir_;
};

// Writes text to a file as it stands (bytes, no newline translation).
void writeFile(const std::filesystem::path& file, const QByteArray& bytes);
QByteArray readFile(const std::filesystem::path& file);
// The resources folder of the source tree (report files, schema files).
std::filesystem::path resourcesDir();
// The names of the entries of a folder.
std::set<std::string> folderEntries(const std::filesystem::path& folder);

}  // namespace testing_support
