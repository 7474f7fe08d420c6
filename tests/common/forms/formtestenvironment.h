#pragma once

// Everything a window test needs, in one object: a throw-away installation
// (start-up folder, data area with the settings database, work area, one
// company folder) whose folders are the shared variables of the run, a fake
// main window that keeps every menu, key and panel state, a message recorder
// that answers from a script, the end-of-program trap and a beep recorder.
//
//     class FrmCausaliTest : public ::testing::Test {
//     protected:
//         testing_support::FormTestEnvironment env;
//     };
//
//     TEST_F(FrmCausaliTest, SavesANewReason) {
//         env.makeCompanyDatabase();
//         auto form = env.open<FrmCausali>();
//         ...
//         env.saveScreenshot(*form, "frmcausali.png");
//     }

#include <QString>
#include <filesystem>
#include <memory>
#include <utility>

#include "common/forms/fakecommandsurface.h"
#include "common/temparea.h"
#include "platform/beep.h"
#include "platform/endprogram.h"
#include "platform/messages.h"

class QWidget;

namespace testing_support {

class FormTestEnvironment {
public:
    // The shared variables reset and pointed at the temporary folders; the
    // company "Ditta di prova", processing date 15/03/2024.
    FormTestEnvironment();
    ~FormTestEnvironment();
    FormTestEnvironment(const FormTestEnvironment&) = delete;
    FormTestEnvironment& operator=(const FormTestEnvironment&) = delete;

    // A database of the company folder or the data area from a schema file
    // ("DorviLavoro", "Ditte", ...); its path.
    std::filesystem::path makeCompanyDatabase(
        const QString& schema = QStringLiteral("DorviLavoro"));
    std::filesystem::path makeDataAreaDatabase(const QString& schema);

    // A window made, loaded, shown and activated as the main window opens
    // it. Closing it (or the end of the pointer) unloads it.
    template <typename Form, typename... Args>
    std::unique_ptr<Form> open(Args&&... args) {
        auto form = std::make_unique<Form>(std::forward<Args>(args)...);
        form->Form_Load();
        form->show();
        form->Form_Activate();
        return form;
    }

    // The widget drawn into a PNG file (relative names go to the folder the
    // test runs in); false when it could not be written.
    static bool saveScreenshot(QWidget& widget, const std::filesystem::path& png);

    // A key pressed and released on the widget of window that has the focus,
    // as a user types it; type() sends each character of a text so.
    static void press(QWidget& window, int key, const QString& text = {});
    static void type(QWidget& window, const QString& text);

    TempArea area;
    FakeCommandSurface surface;
    platform::MessageRecorder messages;
    platform::EndProgramTrap trap;
    platform::BeepRecorder beeps;
};

}  // namespace testing_support
