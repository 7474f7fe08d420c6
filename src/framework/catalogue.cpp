/*
 * Builds the table of procedure windows once, on the first call of catalogue(), and keeps it in a
 * function-local static that nothing changes afterwards. Every lookup scans that table in order
 * and returns pointers into it, so those pointers stay valid for the rest of the run.
 * reportDataFile() turns an entry's report area and file name into a path through areaFile().
 * applyCatalogue() copies an entry's load-time flags and state values onto a form. The three flag
 * presets below let the archive entries share their capability sets.
 */
#include "framework/catalogue.h"

#include "framework/corvanem.h"
#include "framework/formarchivio.h"

namespace framework {

namespace {

// The record commands, navigation and pages of a full archive with a grid view.
constexpr CapabilityFlags fullArchive{.GFzIns = true,
                                      .GFzAggio = true,
                                      .GFzCanc = true,
                                      .GFzElitot = true,
                                      .GFzStampa = true,
                                      .GFzRice = true,
                                      .GFzRive = true,
                                      .GFzRefr = true,
                                      .GFzAva = true,
                                      .GFzIni = true,
                                      .GFzInd = true,
                                      .GFzFine = true,
                                      .GFzGrig = true,
                                      .GFzPagi = true,
                                      .GFzPaga = true,
                                      .GFzSuono = true,
                                      .GFzTesto = true,
                                      .GFzGraf = true};
// Insert, delete all, print, search, review, cancel and the link keys.
constexpr CapabilityFlags simpleArchive{.GFzIns = true,
                                        .GFzElitot = true,
                                        .GFzStampa = true,
                                        .GFzRice = true,
                                        .GFzRive = true,
                                        .GFzRefr = true,
                                        .GFzSuono = true,
                                        .GFzTesto = true,
                                        .GFzGraf = true};
// The registers whose records are entered in a panel of their own. Their
// rows are reached through the list of a selection, never by moving through
// the table: the navigation commands stay off.
constexpr CapabilityFlags panelRegister{.GFzElitot = true,
                                        .GFzStampa = true,
                                        .GFzRice = true,
                                        .GFzRive = true,
                                        .GFzRefr = true,
                                        .GFzSuono = true,
                                        .GFzTesto = true,
                                        .GFzGraf = true};

// Employees, schedules and daily hours name "Astelle.mdb" as their report
// data file; it is the company database.
const QString CompanyDb = QStringLiteral("DorviLavoro.mdb");
// The report data file of the processing and time-card windows; each of the four entries that
// names it pairs it with Area::WorkArea.
const QString CardDb = QStringLiteral("TempDorvi.mdb");

// Each entry uses C++20 designated initialisers, which must follow the member order of Procedure,
// so a new entry that names its fields out of that order does not compile. Fields an entry leaves
// out keep Procedure's defaults: button 0, tpag 1, print None and no report file. Two entries
// share the procedure word "Calcolo ore", and two share the record word "ore lavorate".
std::vector<Procedure> build() {
    using P = PrintKind;
    // Form names and menu names are all distinct, and buttons 1 to 9 each appear exactly once, so
    // the single-result lookups below have no ambiguous case. No entry has button 10. Entries
    // printing Direct name no report file.
    return {
        // Companies.
        {.form = "frmselditta",
         .caption = "Selezione ditta",
         .procedure = "Selezione ditta",
         .menu = "mnuSeldit",
         .menuCaption = "Sele&zione ditta",
         .statusPanel5 = true,
         .flags = simpleArchive,
         .recordWord = "ditta "},
        {.form = "frmdatiditta",
         .caption = "Dati ditta",
         .procedure = "Dati ditta",
         .menu = "mnuDitM",
         .menuCaption = "D&ati ditta",
         .onCompany = true,
         .flags = {.GFzAggio = true}},
        // Master data.
        {.form = "frmcalendario",
         .caption = "Calendario",
         .procedure = "Calendario",
         .menu = "mnucalendario",
         .menuCaption = "Calendario",
         .onCompany = true,
         .nocnt = true},
        {.form = "frmcausali",
         .caption = "Causali",
         .procedure = "Causali",
         .menu = "mnuCausal",
         .menuCaption = "Causali",
         .onCompany = true,
         .flags = simpleArchive,
         .recordWord = "causale"},
        {.form = "frmorari",
         .caption = "Orari",
         .procedure = "Orari",
         .menu = "mnuOrari",
         .menuCaption = "Tabelle orari",
         .onCompany = true,
         .flags = fullArchive,
         .grig = true,
         .print = P::Report,
         .reportArea = Area::Company,
         .reportFile = CompanyDb,
         .recordWord = "orario?"},
        {.form = "frmdipend",
         .caption = "Dipendenti",
         .procedure = "Dipendenti",
         .menu = "mnuDip",
         .menuCaption = "Dipendenti",
         .button = 6,
         .buttonCaption = "Dipendenti",
         .onCompany = true,
         .flags = fullArchive,
         .grig = true,
         .print = P::Report,
         .reportArea = Area::Company,
         .reportFile = CompanyDb,
         .recordWord = "dipendente"},
        // Opened by no command of the main window.
        {.form = "frmtabelle",
         .caption = "Tabelle",
         .procedure = "Tabelle",
         .menu = "mnuTabelle",
         .menuCaption = "Tabelle codificate",
         .onCompany = true,
         .flags = {.GFzElitot = true,
                   .GFzPagi = true,
                   .GFzPaga = true,
                   .GFzSuono = true,
                   .GFzTesto = true,
                   .GFzGraf = true},
         .nocnt = true,
         .tpag = 3,
         .print = P::Report,
         .reportArea = Area::Company,
         .reportFile = "FileCorvane.mdb",
         .recordWord = "tabella"},
        {.form = "frmtipitabelle",
         .caption = "Tipi tabelle",
         .procedure = "Tipi tabelle",
         .menu = "mnuTipiTab",
         .menuCaption = "Tipi tabelle",
         .flags = simpleArchive,
         .print = P::Report,
         // The types live in the data area's Messaggi.mdb, not in the company's files.
         .reportArea = Area::DataArea,
         .reportFile = "Upgrade/Messaggi.mdb",
         .recordWord = "tipo"},
        // Orders and clock movements.
        {.form = "frmordini",
         .caption = "Ordini",
         .procedure = "Ordini",
         .menu = "mnuOrdinit",
         .menuCaption = "Anagrafica ordini",
         .button = 9,
         .buttonCaption = "Ordini",
         .onCompany = true,
         .flags = {.GFzElitot = true,
                   .GFzStampa = true,
                   .GFzRice = true,
                   .GFzRive = true,
                   .GFzRefr = true,
                   .GFzAva = true,
                   .GFzIni = true,
                   .GFzInd = true,
                   .GFzFine = true,
                   .GFzGrig = true,
                   .GFzSuono = true,
                   .GFzTesto = true,
                   .GFzGraf = true},
         .grig = true,
         .print = P::Report,
         .reportArea = Area::Company,
         .reportFile = CompanyDb},
        {.form = "frmmovimenti",
         .caption = "Movimenti",
         .procedure = "Movimenti",
         .menu = "mnumovim",
         .menuCaption = "Movimenti",
         .button = 1,
         .buttonCaption = "Movimenti",
         .onCompany = true,
         .flags = panelRegister,
         .recordWord = "movimento"},
        {.form = "frmorelav",
         .caption = "Gestione ore lavorate",
         .procedure = "Ore lavorate",
         .menu = "mnuOrelav",
         .menuCaption = "Ore lavorate",
         .button = 5,
         .buttonCaption = "Ore lavorate",
         .onCompany = true,
         .flags = panelRegister,
         .nocnt = true,
         .recordWord = "ore lavorate"},
        // Processing.
        {.form = "frmstatus",
         .caption = "Status ordini",
         .procedure = "Status",
         .menu = "mnuStatus",
         .menuCaption = "Status ordini",
         .button = 2,
         .buttonCaption = "Status ordini",
         .onCompany = true,
         .nocnt = true,
         .print = P::Report,
         .reportArea = Area::WorkArea,
         .reportFile = CardDb},
        {.form = "frmelabore",
         .caption = "Calcolo ore",
         .procedure = "Calcolo ore",
         .menu = "mnuElab",
         .menuCaption = "Calcolo ore",
         .button = 3,
         .buttonCaption = "Calcolo Ore",
         .onCompany = true,
         .nocnt = true},
        {.form = "frmazzdatip",
         .caption = "Azzeramento dati",
         .procedure = "Azzeramento",
         .menu = "mnuAzz",
         .menuCaption = "Azzeramento dati",
         .onCompany = true,
         .nocnt = true},
        // Clock-mark and order time cards.
        {.form = "frmviscartdip",
         .caption = "Visualizzazione cartellino per dipendente",
         .procedure = "Vis.cartellino dip.",
         .menu = "mnuviscartdip",
         .menuCaption = "Visualizzazione cartellino per dipendenti",
         .button = 7,
         .buttonCaption = "Cartellino dip.",
         .onCompany = true,
         .nocnt = true,
         .print = P::Report,
         .reportArea = Area::WorkArea,
         .reportFile = CardDb},
        {.form = "frmviscartord",
         .caption = "Visualizzazione situazione ordine",
         .procedure = "Vis.situazione ord.",
         .menu = "mnustcartdip",
         .menuCaption = "Visualizzazione cartellino per ordini",
         .button = 4,
         .buttonCaption = "Situazione ord.",
         .onCompany = true,
         .nocnt = true,
         .print = P::Report,
         .reportArea = Area::WorkArea,
         .reportFile = CardDb},
        {.form = "frmstcartdip",
         .caption = "Stampa marcature e ore dipendenti",
         .procedure = "Stampa marcature",
         .menu = "mnuStcartdp",
         .menuCaption = "Stampa marcature e ore dipendenti",
         .button = 8,
         .buttonCaption = "St.marcature",
         .onCompany = true,
         .nocnt = true,
         .print = P::Report,
         .reportArea = Area::WorkArea,
         .reportFile = CardDb},
        // Employee daily hours.
        {.form = "frmoredip",
         .caption = "Gestione ore dipendenti",
         .procedure = "Ore dipendenti",
         .menu = "mnuOreDip",
         .menuCaption = "Ore dipendenti",
         .onCompany = true,
         .flags = panelRegister,
         .nocnt = true,
         .print = P::Report,
         .reportArea = Area::Company,
         .reportFile = CompanyDb,
         .recordWord = "ore lavorate"},
        {.form = "frmcalcored",
         .caption = "Calcolo ore dipendenti da dorvi lavoro",
         .procedure = "Calcolo ore",
         .menu = "mnuCalOreD",
         .menuCaption = "Calcolo ore dipendenti da dorvi lavoro",
         .onCompany = true,
         .nocnt = true},
        // Hour cards and attendance sheets.
        {.form = "frmviscartored",
         .caption = "Visualizzazione cartellino ore dipendenti",
         .procedure = "Vis. ore dipendenti",
         .menu = "mnuViscd",
         .menuCaption = "Visualizzazione cartellino ore dipendenti",
         .onCompany = true,
         .nocnt = true},
        {.form = "frmstcartored",
         .caption = "Stampa cartellino ore dipendenti",
         .procedure = "Stampa ore dipendenti",
         .menu = "mnuStacd",
         .menuCaption = "Stampa cartellino ore dipendenti",
         .onCompany = true,
         .nocnt = true,
         .print = P::Direct},
        {.form = "frmstafogpre",
         .caption = "Stampa fogli presenze",
         .procedure = "Stampa presenze",
         .menu = "mnuStlib",
         .menuCaption = "Stampa fogli presenze",
         .onCompany = true,
         .nocnt = true,
         .print = P::Direct},
        // Price-list import.
        {.form = "frmimport",
         .caption = "Importa File Prodotti",
         .procedure = "Importa File Prodotti",
         .menu = "mnuImport",
         .menuCaption = "Import Prodotti",
         .onCompany = true,
         .nocnt = true},
    };
}

}  // namespace

// Returned by reference so that callers and the pointers handed out by the lookups all share one
// table.
const std::vector<Procedure>& catalogue() {
    // A function-local static is built on the first call only, and C++ makes that first
    // initialisation thread-safe; later calls return the same vector.
    static const std::vector<Procedure> table = build();
    return table;
}

// A linear scan that returns the first entry whose form matches exactly. QString equality is
// case-sensitive, so "frmDipend" finds nothing and returns nullptr.
const Procedure* procedureForForm(const QString& form) {
    for (const Procedure& p : catalogue())
        if (p.form == form) return &p;
    // Reached when no entry has that form, including for an empty name, since every entry names
    // its form.
    return nullptr;
}

// Collects every match in catalogue order rather than stopping at the first. For "Calcolo ore" it
// returns the frmelabore entry, then frmcalcored; for an unknown word it returns an empty vector.
std::vector<const Procedure*> proceduresForWord(const QString& word) {
    std::vector<const Procedure*> found;
    for (const Procedure& p : catalogue())
        if (p.procedure == word) found.push_back(&p);
    return found;
}

// The entry whose menu item matches, first match in catalogue order.
const Procedure* procedureForMenu(const QString& menu) {
    // An empty string stands for "no menu item" in an entry, so without this guard an empty query
    // would match the first entry that has no menu.
    if (menu.isEmpty()) return nullptr;
    for (const Procedure& p : catalogue())
        if (p.menu == menu) return &p;
    return nullptr;
}

// The entry whose side-panel button matches, first match in catalogue order.
const Procedure* procedureForButton(int button) {
    // Zero is the default meaning "no button". Without this guard, procedureForButton(0) would
    // return the first entry that has no button, the "Selezione ditta" one. Negative numbers are
    // refused as well.
    if (button <= 0) return nullptr;
    for (const Procedure& p : catalogue())
        if (p.button == button) return &p;
    return nullptr;
}

// Resolves the path of an entry's report data file, or returns nullopt when there is none.
std::optional<std::filesystem::path> reportDataFile(const Procedure& procedure) {
    // Both conditions are needed: a Direct print names no file, and a file name is used only for a
    // Report print. For example, frmstcartored (Direct) gives nullopt, while frmdipend gives
    // areaFile(Area::Company, CompanyDb).
    if (procedure.print != PrintKind::Report || procedure.reportFile.isEmpty()) return std::nullopt;
    // The folder comes from the entry's area, so frmtipitabelle resolves its subfolder path under
    // the data area and not under the company's files.
    return areaFile(procedure.reportArea, procedure.reportFile);
}

// Copies only the load-time values (flags, Nocnt, Grig, TPag). The caption, the menu, the button
// and the record word are not set here.
void applyCatalogue(FormArchivio& form, const Procedure& procedure) {
    // The capability flags are set first, then the three state values, each copied straight from
    // the entry without any check.
    form.setFlags(procedure.flags);
    form.Nocnt = procedure.nocnt;
    form.Grig = procedure.grig;
    // TPag keeps the entry's page-frame count; it is 1 unless the entry sets tpag, as frmtabelle
    // does with 3.
    form.TPag = procedure.tpag;
}

}  // namespace framework
