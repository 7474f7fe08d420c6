// Every procedure window of the program, opened as the main window opens it
// on a company with empty databases, loads, shows and closes without an
// error message and without ending the program (the trap of the test
// environment turns an end into an exception).
//
// With DORVI_SCREENSHOTS set to a folder, each window is also drawn into
// <folder>/<form>.png, to look at them all at once.

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "common/forms/formtestenvironment.h"
#include "framework/catalogue.h"
#include "framework/formarchivio.h"
#include "framework/formregistry.h"
#include "platform/dialogrunner.h"
#include "platform/endprogram.h"
#include "shell/builtforms.h"

namespace {

TEST(EveryWindow, OpensAndClosesOnAnEmptyCompanyWithoutAnError) {
    framework::FormRegistry registry;
    shell::registerBuiltForms(registry);
    const QByteArray shots = qgetenv("DORVI_SCREENSHOTS");

    int opened = 0;
    for (const framework::Procedure& p : framework::catalogue()) {
        if (!registry.hasForm(p.form)) continue;
        SCOPED_TRACE(p.form.toStdString());
        testing_support::FormTestEnvironment env;
        env.makeCompanyDatabase();
        env.makeCompanyDatabase(QStringLiteral("FileCorvane"));
        env.makeDataAreaDatabase(QStringLiteral("Ditte"));
        // The messages database the kit lays into the data area.
        std::filesystem::create_directories(env.area.dataArea() / "Upgrade");
        env.area.makeDatabase(QStringLiteral("Messaggi"), env.area.dataArea() / "Upgrade");
        // A dialog a window shows on opening is left at once.
        platform::DialogScript dialogs([](QDialog&) { return 0; });

        std::unique_ptr<framework::FormArchivio> form(registry.create(p.form));
        ASSERT_TRUE(form);
        try {
            form->Form_Load();
            form->show();
            form->Form_Activate();
            QApplication::processEvents();
        } catch (const platform::ProgramEnded&) {
            ADD_FAILURE() << "the program ended after: "
                          << env.messages.texts().join(QLatin1String(" / ")).toStdString();
            continue;
        }
        if (!shots.isEmpty())
            testing_support::FormTestEnvironment::saveScreenshot(
                *form,
                std::filesystem::path(shots.toStdString()) / (p.form + ".png").toStdString());
        form->close();
        form.reset();
        QApplication::processEvents();

        for (const auto& m : env.messages.all())
            EXPECT_FALSE(m.text.startsWith(QLatin1String("Errore #")) ||
                         m.icon == platform::Icon::Critical)
                << m.text.toStdString();
        ++opened;
    }
    EXPECT_GT(opened, 10);
}

}  // namespace
