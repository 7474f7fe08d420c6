#include <QApplication>
#include <QWidget>

#include "framework/frmsetst.h"
#include "shell/formregistry.h"

// Each subsystem that builds procedure windows offers, in "<folder>/forms.h",
//
//     namespace <folder> { void registerForms(shell::FormRegistry& registry); }
//
// and this file calls the ones present in the build.

#if __has_include("companies/forms.h")
#include "companies/forms.h"
#endif
#if __has_include("masterdata/forms.h")
#include "masterdata/forms.h"
#endif
#if __has_include("recording/forms.h")
#include "recording/forms.h"
#endif
#if __has_include("calculation/forms.h")
#include "calculation/forms.h"
#endif
#if __has_include("clockcards/forms.h")
#include "clockcards/forms.h"
#endif
#if __has_include("ordercard/forms.h")
#include "ordercard/forms.h"
#endif
#if __has_include("orderstatus/forms.h")
#include "orderstatus/forms.h"
#endif
#if __has_include("dailyhours/forms.h")
#include "dailyhours/forms.h"
#endif
#if __has_include("hourcards/forms.h")
#include "hourcards/forms.h"
#endif

namespace shell {

namespace {

// The main window, parent of the windows that stand beside it.
QWidget* mainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Corvane")) return w;
    return nullptr;
}

}  // namespace

void registerBuiltForms(FormRegistry& registry) {
    // The printer set-up of the framework: beside the main window, not modal.
    registry.registerDialog(QStringLiteral("frmSetSt"),
                            [] { framework::FrmSetSt::mostra(mainWindow()); });
#if __has_include("companies/forms.h")
    companies::registerForms(registry);
#endif
#if __has_include("masterdata/forms.h")
    masterdata::registerForms(registry);
#endif
#if __has_include("recording/forms.h")
    recording::registerForms(registry);
#endif
#if __has_include("calculation/forms.h")
    calculation::registerForms(registry);
#endif
#if __has_include("clockcards/forms.h")
    clockcards::registerForms(registry);
#endif
#if __has_include("ordercard/forms.h")
    ordercard::registerForms(registry);
#endif
#if __has_include("orderstatus/forms.h")
    orderstatus::registerForms(registry);
#endif
#if __has_include("dailyhours/forms.h")
    dailyhours::registerForms(registry);
#endif
#if __has_include("hourcards/forms.h")
    hourcards::registerForms(registry);
#endif
}

}  // namespace shell
