/*
 * Runs a window's print to the screen. It records the layout for the procedure in
 * Impostazioni.mdb, copies the layout's report file into the data area's Reports directory, and
 * installs a dialog script before calling Stampa, so the script is already in place when the
 * layout dialog appears.
 */
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "common/forms/formtestenvironment.h"
#include "common/temparea.h"
#include "data/database.h"
#include "framework/frmsetnomest.h"
#include "platform/dialogrunner.h"

namespace mdtest {

// A window's Stampa with the delivered report file `layout` chosen in the
// print-layout dialog for the screen (the procedure offers that layout).
template <typename Form>
void printOnScreen(testing_support::FormTestEnvironment& env, Form& form, const QString& procedure,
                   const QString& layout) {
    data::Database(env.area.dataArea() / "Impostazioni.mdb")
        .exec("INSERT INTO Stampe (Procedura, Nome) VALUES (?, ?)", {procedure, layout});
    const std::string file = layout.toStdString() + ".rpt";
    std::filesystem::copy_file(testing_support::resourcesDir() / "reports" / file,
                               env.area.dataArea() / "Reports" / file);
    platform::DialogScript script([&](QDialog& d) {
        // The callback returns 0 for every dialog. Only the layout dialog is driven: the layout is
        // picked by its text, scegli is called with that index, screen output is ticked and the
        // dialog is confirmed.
        if (auto* dialog = dynamic_cast<framework::FrmSetNomeSt*>(&d)) {
            dialog->CNome->setCurrentIndex(dialog->CNome->findText(layout));
            dialog->scegli(dialog->CNome->currentIndex());
            dialog->OVideo->setChecked(true);
            dialog->BConferma->click();
        }
        return 0;
    });
    form.Stampa();
}

}  // namespace mdtest
