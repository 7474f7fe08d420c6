// Every procedure window of the program, opened as the main window opens it
// on a company with empty databases, loads, shows and closes without an
// error message and without ending the program (the trap of the test
// environment turns an end into an exception).
//
// With DORVI_SCREENSHOTS set to a folder, each window is also drawn into
// <folder>/<form>.png, to look at them all at once.

#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <memory>

#include "common/forms/formtestenvironment.h"
#include "framework/catalogue.h"
#include "framework/formarchivio.h"
#include "framework/formregistry.h"
#include "platform/dialogrunner.h"
#include "platform/endprogram.h"
#include "shell/builtforms.h"

namespace {

// Opens every registered window of the catalogue, each in an environment
// that prepare() fills, and checks that none shows an error or ends the
// program. The number of windows opened.
int openEveryWindow(const std::function<void(testing_support::FormTestEnvironment&)>& prepare,
                    const QByteArray& shots = {}) {
    framework::FormRegistry registry;
    shell::registerBuiltForms(registry);
    int opened = 0;
    for (const framework::Procedure& p : framework::catalogue()) {
        if (!registry.hasForm(p.form)) continue;
        SCOPED_TRACE(p.form.toStdString());
        testing_support::FormTestEnvironment env;
        prepare(env);
        // A dialog a window shows on opening is left at once.
        platform::DialogScript dialogs([](QDialog&) { return 0; });

        std::unique_ptr<framework::FormArchivio> form(registry.create(p.form));
        if (!form) {
            ADD_FAILURE() << "not made";
            continue;
        }
        try {
            form->Form_Load();
            form->show();
            form->Form_Activate();
            QApplication::processEvents();
        } catch (const platform::ProgramEnded&) {
            ADD_FAILURE() << "the program ended after: "
                          << env.messages.texts().join(QLatin1String(" / ")).toStdString();
            continue;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "escaped: " << e.what();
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
            EXPECT_FALSE(m.icon == platform::Icon::Critical) << m.text.toStdString();
        ++opened;
    }
    return opened;
}

TEST(EveryWindow, OpensAndClosesOnAnEmptyCompanyWithoutAnError) {
    const int opened = openEveryWindow(
        [](testing_support::FormTestEnvironment& env) {
            env.makeCompanyDatabase();
            env.makeCompanyDatabase(QStringLiteral("FileCorvane"));
            env.makeDataAreaDatabase(QStringLiteral("Ditte"));
            // The messages database the kit lays into the data area.
            std::filesystem::create_directories(env.area.dataArea() / "Upgrade");
            env.area.makeDatabase(QStringLiteral("Messaggi"), env.area.dataArea() / "Upgrade");
        },
        qgetenv("DORVI_SCREENSHOTS"));
    EXPECT_GT(opened, 10);
}

// No company chosen yet, or its files gone: a window that needs them says so
// and closes; the program goes on.
TEST(EveryWindow, WithoutItsDatabasesSaysSoAndTheProgramGoesOn) {
    EXPECT_GT(openEveryWindow([](testing_support::FormTestEnvironment&) {}), 10);
}

}  // namespace
