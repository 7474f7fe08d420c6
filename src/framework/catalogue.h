#pragma once

// The procedure catalogue: every procedure window of the program with its
// form name, caption, procedure word, opener, capability flags at load and
// print data file. The main window builds its openers from it and each form
// takes its flags from it, so these facts are written once.

#include <QString>
#include <filesystem>
#include <optional>
#include <vector>

#include "framework/formarchivio.h"

namespace framework {

// Where a procedure's report data file lives.
enum class AreaDati { Nessuna, DirDitta, DirLavoro, DirDati };

// How a procedure prints.
enum class TipoStampa {
    Nessuna,  // prints nothing
    Report,   // through a report file (print-layout dialog, report control)
    Diretta,  // straight to the printer with the procedure's font
};

struct Procedura {
    QString form;            // "frmdipend"
    QString caption;         // "Dipendenti"
    QString parola;          // procedure word, ProcCorrente: "Dipendenti"
    QString menu;            // menu item that opens it ("mnuDip"); empty when none
    int pulsante = 0;        // side-panel button that opens it (1-10); 0 when none
    bool pannello5 = false;  // also opened by a double click on status panel 5
    CapabilityFlags flag;    // capability flags on at load
    bool nocnt = false;      // Nocnt at load
    bool grig = false;       // has a grid view (Grig)
    int tpag = 1;            // page frames
    TipoStampa stampa = TipoStampa::Nessuna;
    AreaDati areaDati = AreaDati::Nessuna;  // report data file: folder
    QString fileDati;                       // and name ("DorviLavoro.mdb")
    QString descrRecord;  // DescrRecord of its delete question; empty when it deletes nothing
};

// Every procedure window, in the order of the menus.
const std::vector<Procedura>& catalogo();
// A procedure by form name ("frmdipend"); nullptr when there is none.
const Procedura* proceduraPerForm(const QString& form);
// The procedures of a procedure word (two share "Calcolo ore").
std::vector<const Procedura*> procedurePerParola(const QString& parola);
// The procedure a menu item or a side-panel button opens; nullptr when none.
const Procedura* proceduraPerMenu(const QString& menu);
const Procedura* proceduraPerPulsante(int pulsante);

// The report data file of a procedure, in the shared folders of the run;
// nullopt when it prints no report.
std::optional<std::filesystem::path> fileDatiStampa(const Procedura& procedura);

// Applies the catalogue's flags and state values at load (GFz..., Nocnt,
// Grig, TPag) to a form of that procedure.
void applicaCatalogo(FormArchivio& form, const Procedura& procedura);

}  // namespace framework
