#include "shell/builtforms.h"

#include <QApplication>
#include <QWidget>

#include "framework/formregistry.h"
#include "framework/frmsetst.h"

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
    DORVI_REGISTER_SUBSYSTEM_FORMS(registry)
}

}  // namespace shell
