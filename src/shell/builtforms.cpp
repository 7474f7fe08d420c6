#include "shell/builtforms.h"

#include <QApplication>
#include <QWidget>

#include "framework/formregistry.h"
#include "framework/frmsetst.h"
#include "shell/chdata.h"
#include "shell/frmimport.h"
#include "shell/frmset.h"
#include "shell/gesacc.h"
#include "shell/maintenance.h"
#include "shell/update.h"

// Each subsystem that builds procedure windows offers registerForms() in
// "<folder>/forms.h" (framework/formregistry.h); the build lists the ones
// present (generated at configure time).
#include "shell/subsystemforms.inc"

namespace shell {

namespace {

// The main window, parent of the windows that stand beside it.
QWidget* mainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Corvane")) return w;
    return nullptr;
}

}  // namespace

void registerBuiltForms(framework::FormRegistry& registry) {
    // The printer set-up of the framework: beside the main window, not modal.
    registry.registerDialog(QStringLiteral("frmSetSt"),
                            [] { framework::FrmSetSt::showDialog(mainWindow()); });
    // The main window's own dialogs and commands.
    registry.registerDialog(QStringLiteral("FrmSet"), [] {
        FrmSet::showDialog(std::filesystem::current_path(), mainWindow());
    });
    registry.registerDialog(QStringLiteral("ChData"), [] { ChData::showDialog(mainWindow()); });
    registry.registerDialog(QStringLiteral("GesAcc"), [] { GesAcc::showDialog(mainWindow()); });
    registry.registerDialog(QStringLiteral("AggiornamentoSoftware"), aggiornamentoSoftware);
    registry.registerDialog(QStringLiteral("CompattamentoDatabase"),
                            [] { maintenanceCommand(MaintenanceCommand::Compaction); });
    registry.registerDialog(QStringLiteral("CopiaSicurezza"),
                            [] { maintenanceCommand(MaintenanceCommand::SafetyCopy); });
    registry.registerDialog(QStringLiteral("RipristinoDatabase"),
                            [] { maintenanceCommand(MaintenanceCommand::Repair); });
    registry.registerForm<FrmImport>();
    DORVI_REGISTER_SUBSYSTEM_FORMS(registry)
}

}  // namespace shell
