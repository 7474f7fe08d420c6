/*
 * Maps the program's areas to folders kept in the shared corvaneM state and builds the paths of
 * its fixed files and databases from them. Folders are read at each call, so later changes to that
 * state are followed. A DatabaseRef names a database either by area and file name or by a full
 * path.
 */
#include "framework/paths.h"

#include "framework/corvanem.h"

namespace fs = std::filesystem;

namespace framework {

fs::path areaFolder(Area area) {
    const auto& m = corvaneM();
    switch (area) {
        case Area::Company:
            return m.DirDitta;
        case Area::DataArea:
            return m.DirDati;
        case Area::WorkArea:
            return m.DirLavoro;
        case Area::None:
            break;
    }
    // Area::None gives an empty path, so areaFile(Area::None, "x.mdb") is the bare relative name.
    return {};
}

fs::path areaFile(Area area, const QString& name) {
    return areaFolder(area) / fs::path(name.toStdString());
}

fs::path companyFile(const QString& name) {
    return areaFile(Area::Company, name);
}

fs::path dataAreaFile(const QString& name) {
    return areaFile(Area::DataArea, name);
}

fs::path workAreaFile(const QString& name) {
    return areaFile(Area::WorkArea, name);
}

fs::path upgradeFile(const QString& name) {
    return corvaneM().DirDati / "Upgrade" / fs::path(name.toStdString());
}

fs::path companyDatabase() {
    return companyFile(QStringLiteral("DorviLavoro.mdb"));
}

fs::path settingsDatabase() {
    return dataAreaFile(QStringLiteral("Impostazioni.mdb"));
}

fs::path companyRegister() {
    return dataAreaFile(QStringLiteral("Ditte.mdb"));
}

fs::path scratchDatabase() {
    return workAreaFile(QStringLiteral("TempDorvi.mdb"));
}

fs::path reportsFolder() {
    return corvaneM().DirDati / "Reports";
}

fs::path settingsFolder() {
    return corvaneM().DirAvvio / "Set";
}

fs::path defaultDepartmentFile() {
    return settingsFolder() / "Reparto.set";
}

fs::path DatabaseRef::resolve() const {
    // A reference made by atPath carries Area::None and returns its path as given. The others are
    // joined to their area's current folder.
    if (area == Area::None) return path;
    return areaFile(area, name);
}

DatabaseRef inCompany(const QString& name) {
    return {Area::Company, name, {}};
}

DatabaseRef inDataArea(const QString& name) {
    return {Area::DataArea, name, {}};
}

DatabaseRef inWorkArea(const QString& name) {
    return {Area::WorkArea, name, {}};
}

DatabaseRef atPath(const fs::path& file) {
    return {Area::None, {}, file};
}

}  // namespace framework
