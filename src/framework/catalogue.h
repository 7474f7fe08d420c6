#pragma once

// The procedure catalogue: every procedure window of the program, written
// once. Each entry holds the window's form name, caption, procedure word,
// the menu item and side-panel button that open it, its capability flags and
// state values at load, its record word and its report data file. The form
// base class takes its facts from here (a window names only its form), the
// main window routes its menu items from here and the side panel builds its
// buttons from here.
//
// A new window adds one entry to the table in catalogue.cpp, with designated
// initialisers:
//
//     {.form = "frmcausali", .caption = "Causali", .procedure = "Causali",
//      .menu = "mnuCausal", .menuCaption = "Causali", .flags = simpleArchive,
//      .recordWord = "causale"},

#include <QString>
#include <filesystem>
#include <optional>
#include <vector>

#include "framework/formstate.h"
#include "framework/paths.h"

namespace framework {

class FormArchivio;

// How a procedure prints.
enum class PrintKind {
    None,    // prints nothing
    Report,  // through a report file (print-layout dialog, report control)
    Direct,  // straight to the printer with the procedure's font
};

struct Procedure {
    QString form;               // "frmdipend"
    QString caption;            // window caption: "Dipendenti"
    QString procedure;          // procedure word, ProcCorrente: "Dipendenti"
    QString menu;               // menu item that opens it ("mnuDip"); empty when none
    QString menuCaption;        // the item's caption ("Dipendenti")
    int button = 0;             // side-panel button that opens it (1-10); 0 when none
    QString buttonCaption;      // the button's caption
    bool statusPanel5 = false;  // also opened by a double click on status panel 5
    bool onCompany = false;     // works on the working company: refused until one is chosen
    CapabilityFlags flags;      // capability flags on at load
    bool nocnt = false;         // Nocnt at load
    bool grig = false;          // has a grid view (Grig)
    int tpag = 1;               // page frames (TPag)
    PrintKind print = PrintKind::None;
    Area reportArea = Area::None;  // report data file: folder
    QString reportFile;            // and name ("DorviLavoro.mdb")
    QString recordWord;  // DescrRecord of its delete question; empty when it deletes nothing
};

// Every procedure window, in the order of the menus.
const std::vector<Procedure>& catalogue();
// A procedure by form name ("frmdipend"); nullptr when there is none.
const Procedure* procedureForForm(const QString& form);
// The procedures of a procedure word (two share "Calcolo ore").
std::vector<const Procedure*> proceduresForWord(const QString& word);
// The procedure a menu item or a side-panel button opens; nullptr when none.
const Procedure* procedureForMenu(const QString& menu);
const Procedure* procedureForButton(int button);

// The report data file of a procedure, in the folders of the run; nullopt
// when it prints no report.
std::optional<std::filesystem::path> reportDataFile(const Procedure& procedure);

// Applies the entry's flags and state values at load (GFz..., Nocnt, Grig,
// TPag) to a form.
void applyCatalogue(FormArchivio& form, const Procedure& procedure);

}  // namespace framework
