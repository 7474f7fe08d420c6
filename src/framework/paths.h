#pragma once

// Where the files of the run are: one routine per file or folder, so no
// window joins paths in place. The folders are the shared variables of the
// run (DirDitta, DirDati, DirLavoro, DirAvvio) as they stand when called.

#include <QString>
#include <filesystem>

namespace framework {

// The folders of the run where a window's files live.
enum class Area {
    None,
    Company,   // the working company's directory (DirDitta)
    DataArea,  // the shared data area (DirDati)
    WorkArea,  // this workstation's work area (DirLavoro)
};

// The folder of an area; empty for None.
std::filesystem::path areaFolder(Area area);
// A file in an area (its name may hold a sub-folder: "Upgrade/Messaggi.mdb").
std::filesystem::path areaFile(Area area, const QString& name);

std::filesystem::path companyFile(const QString& name);   // DirDitta/<name>
std::filesystem::path dataAreaFile(const QString& name);  // DirDati/<name>
std::filesystem::path workAreaFile(const QString& name);  // DirLavoro/<name>
std::filesystem::path upgradeFile(const QString& name);   // DirDati/Upgrade/<name>

// The databases by their role.
std::filesystem::path companyDatabase();   // DirDitta/DorviLavoro.mdb
std::filesystem::path settingsDatabase();  // DirDati/Impostazioni.mdb
std::filesystem::path companyRegister();   // DirDati/Ditte.mdb
std::filesystem::path scratchDatabase();   // DirLavoro/TempDorvi.mdb

// DirDati/Reports and DirAvvio/Set.
std::filesystem::path reportsFolder();
std::filesystem::path settingsFolder();
// The default department of the order-status lists: DirAvvio/Set/Reparto.set.
std::filesystem::path defaultDepartmentFile();

// A database named by where it lives rather than by its path, so that a
// window written before the run's folders are known finds them when it
// loads: inCompany("DorviLavoro.mdb"), inDataArea("Ditte.mdb").
struct DatabaseRef {
    Area area = Area::None;
    QString name;                // file name in the area
    std::filesystem::path path;  // the file itself when area is None

    // The file as the folders of the run stand now.
    std::filesystem::path resolve() const;
};

DatabaseRef inCompany(const QString& name);
DatabaseRef inDataArea(const QString& name);
DatabaseRef inWorkArea(const QString& name);
DatabaseRef atPath(const std::filesystem::path& file);

}  // namespace framework
