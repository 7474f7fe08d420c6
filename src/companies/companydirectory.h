#pragma once

#include <QString>
#include <filesystem>

namespace companies {

// The folders of the installation that a company directory may never be (nor
// lie above): the data area, the work area, the program area and the start-up
// directory. The working company's directory is refused for removal.
struct Places {
    std::filesystem::path dataFolder;
    std::filesystem::path workFolder;
    std::filesystem::path programFolder;
    std::filesystem::path dirAvvio;
    std::filesystem::path dirDitta;
};
// The places of this run, from the shared variables.
Places placesInForce();

// The company databases a new directory receives and the templates they come
// from: FileCorvane.mdb and Melvia.mdb are copied from the data area's Upgrade
// folder, DorviLavoro.mdb is made from the program's own schema.
inline constexpr const char* kFileCorvane = "FileCorvane.mdb";
inline constexpr const char* kMelvia = "Melvia.mdb";
inline constexpr const char* kDorviLavoro = "DorviLavoro.mdb";

// The directory proposed for a new company: the data area and the name.
QString proposedDirectory(const std::filesystem::path& dataFolder, const QString& name);

// Making a new company's directory.
enum class Creation {
    Created,
    BadDirectory,  // not a full path, a folder that exists or whose parent is missing
    Failed         // a copy or a write failed: what was made is gone again
};
struct CreationResult {
    Creation outcome = Creation::Created;
    QString error;   // what failed, for Failed
    int number = 0;  // its error number, for Failed; 0: a path that cannot be reached
};
// Makes the folder named by directory (its parent must exist, the folder
// must not) with the two templates, the company database and the first
// company data file with the name. The folder is filled under a temporary
// name and renamed into place at the end: a failure part-way removes what
// this call made, and a creation killed part-way leaves nothing under the
// name (its temporary folder goes with the next creation in the same place).
CreationResult createCompanyDirectory(const QString& directory, const QString& name,
                                      const Places& places);
// Takes back a directory that createCompanyDirectory made, when the company's
// row was then refused: its files and the folder go.
void discardCompanyDirectory(const QString& directory);

// Whether a company may leave the register.
enum class Deletable {
    Yes,
    WorkingCompany,  // the working company of this workstation
    InUse            // one of its databases is being used right now
};
Deletable canDelete(const QString& directory, const Places& places);

// Removing a company's directory after its row was deleted.
enum class Removal {
    Removed,
    Refused,  // not a company directory of its own: nothing touched
    Failed    // some file or the folder could not be removed
};
struct RemovalResult {
    Removal outcome = Removal::Removed;
    QString error;
};
// Removes the files directly in the directory, then the folder. Only a
// folder that holds a company data file, is no link and is none of the
// places (nor above one) is touched; sub-folders and what links point to
// are never removed.
RemovalResult removeCompanyDirectory(const QString& directory, const Places& places);

}  // namespace companies
