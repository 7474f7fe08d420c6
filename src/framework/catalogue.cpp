#include "framework/catalogue.h"

#include "framework/corvanem.h"

namespace framework {

namespace {

using Flag = bool CapabilityFlags::*;

CapabilityFlags flags(std::initializer_list<Flag> on) {
    CapabilityFlags f;
    for (Flag flag : on) f.*flag = true;
    return f;
}

using C = CapabilityFlags;

// The record commands, navigation and pages of a full archive with a grid view.
const CapabilityFlags archivioCompleto =
    flags({&C::GFzIns, &C::GFzAggio, &C::GFzCanc, &C::GFzElitot, &C::GFzStampa, &C::GFzRice,
           &C::GFzRive, &C::GFzRefr, &C::GFzAva, &C::GFzIni, &C::GFzInd, &C::GFzFine, &C::GFzGrig,
           &C::GFzPagi, &C::GFzPaga, &C::GFzSuono, &C::GFzTesto, &C::GFzGraf});
// Insert, delete all, print, search, review, cancel and the link keys.
const CapabilityFlags archivioSemplice =
    flags({&C::GFzIns, &C::GFzElitot, &C::GFzStampa, &C::GFzRice, &C::GFzRive, &C::GFzRefr,
           &C::GFzSuono, &C::GFzTesto, &C::GFzGraf});
// The registers whose records are entered in a panel of their own.
const CapabilityFlags registro = flags({&C::GFzElitot, &C::GFzStampa, &C::GFzRice, &C::GFzRive,
                                        &C::GFzRefr, &C::GFzSuono, &C::GFzTesto, &C::GFzGraf});
const CapabilityFlags registroNavigabile =
    flags({&C::GFzElitot, &C::GFzStampa, &C::GFzRice, &C::GFzRive, &C::GFzRefr, &C::GFzAva,
           &C::GFzIni, &C::GFzInd, &C::GFzFine, &C::GFzSuono, &C::GFzTesto, &C::GFzGraf});
const CapabilityFlags nessuno;

// Employees, schedules and daily hours name "Astelle.mdb" as their report
// data file; it is the company database.
const QString CompanyDb = QStringLiteral("DorviLavoro.mdb");
const QString CardDb = QStringLiteral("TempDorvi.mdb");

std::vector<Procedura> build() {
    using S = TipoStampa;
    using A = AreaDati;
    std::vector<Procedura> c;
    auto add = [&](Procedura p) { c.push_back(std::move(p)); };

    // Companies.
    add({"frmselditta",
         "Selezione ditta",
         "Selezione ditta",
         "mnuSeldit",
         0,
         true,
         archivioSemplice,
         false,
         false,
         1,
         S::Nessuna,
         A::Nessuna,
         {},
         "ditta "});
    add({"frmdatiditta",
         "Dati ditta",
         "Dati ditta",
         "mnuDitM",
         0,
         false,
         flags({&C::GFzAggio}),
         false,
         false,
         1,
         S::Nessuna,
         A::Nessuna,
         {},
         {}});
    // Master data.
    add({"frmdipend", "Dipendenti", "Dipendenti", "mnuDip", 6, false, archivioCompleto, false, true,
         1, S::Report, A::DirDitta, CompanyDb, "dipendente"});
    add({"frmorari", "Orari", "Orari", "mnuOrari", 0, false, archivioCompleto, false, true, 1,
         S::Report, A::DirDitta, CompanyDb, "orario?"});
    add({"frmcausali",
         "Causali",
         "Causali",
         "mnuCausal",
         0,
         false,
         archivioSemplice,
         false,
         false,
         1,
         S::Nessuna,
         A::Nessuna,
         {},
         "causale"});
    add({"frmcalendario",
         "Calendario",
         "Calendario",
         "mnucalendario",
         0,
         false,
         nessuno,
         false,
         false,
         1,
         S::Nessuna,
         A::Nessuna,
         {},
         {}});
    add({"frmtabelle",
         "Tabelle",
         "Tabelle",
         {},
         0,
         false,
         flags({&C::GFzElitot, &C::GFzSuono, &C::GFzTesto, &C::GFzGraf, &C::GFzPagi, &C::GFzPaga}),
         false,
         false,
         3,
         S::Nessuna,
         A::Nessuna,
         {},
         "tabella"});
    add({"frmtipitabelle",
         "Tipi tabelle",
         "Tipi tabelle",
         {},
         0,
         false,
         archivioSemplice,
         false,
         false,
         1,
         S::Report,
         A::DirDitta,
         "FileCorvane.mdb",
         "tipo"});
    // Orders and clock movements.
    add({"frmmovimenti",
         "Movimenti",
         "Movimenti",
         "mnumovim",
         1,
         false,
         registroNavigabile,
         false,
         false,
         1,
         S::Nessuna,
         A::Nessuna,
         {},
         "movimento"});
    add({"frmorelav",
         "Gestione ore lavorate",
         "Ore lavorate",
         "mnuOrelav",
         5,
         false,
         registro,
         true,
         false,
         1,
         S::Nessuna,
         A::Nessuna,
         {},
         "ore lavorate"});
    add({"frmordini",
         "Ordini",
         "Ordini",
         "mnuOrdinit",
         9,
         false,
         flags({&C::GFzElitot, &C::GFzStampa, &C::GFzRice, &C::GFzRive, &C::GFzRefr, &C::GFzAva,
                &C::GFzIni, &C::GFzInd, &C::GFzFine, &C::GFzGrig, &C::GFzSuono, &C::GFzTesto,
                &C::GFzGraf}),
         false,
         true,
         1,
         S::Report,
         A::DirDitta,
         CompanyDb,
         {}});
    // Work-time calculation.
    add({"frmelabore",
         "Calcolo ore",
         "Calcolo ore",
         "mnuElab",
         3,
         false,
         nessuno,
         true,
         false,
         1,
         S::Nessuna,
         A::Nessuna,
         {},
         {}});
    add({"frmazzdatip",
         "Azzeramento dati",
         "Azzeramento",
         "mnuAzz",
         0,
         false,
         nessuno,
         false,
         false,
         1,
         S::Nessuna,
         A::Nessuna,
         {},
         {}});
    // Clock-mark time cards.
    add({"frmviscartdip",
         "Visualizzazione cartellino per dipendente",
         "Vis.cartellino dip.",
         "mnuviscartdip",
         7,
         false,
         nessuno,
         false,
         false,
         1,
         S::Report,
         A::DirLavoro,
         CardDb,
         {}});
    add({"frmstcartdip",
         "Stampa marcature e ore dipendenti",
         "Stampa marcature",
         "mnuStcartdp",
         8,
         false,
         nessuno,
         false,
         false,
         1,
         S::Report,
         A::DirLavoro,
         CardDb,
         {}});
    // Order time card.
    add({"frmviscartord",
         "Visualizzazione situazione ordine",
         "Vis.situazione ord.",
         "mnustcartdip",
         4,
         false,
         nessuno,
         false,
         false,
         1,
         S::Report,
         A::DirLavoro,
         CardDb,
         {}});
    // Order status.
    add({"frmstatus",
         "Status ordini",
         "Status",
         "mnuStatus",
         2,
         false,
         nessuno,
         false,
         false,
         1,
         S::Report,
         A::DirLavoro,
         CardDb,
         {}});
    // Employee daily hours.
    add({"frmoredip", "Gestione ore dipendenti", "Ore dipendenti", "mnuOreDip", 0, false, registro,
         true, false, 1, S::Report, A::DirDitta, CompanyDb, "ore lavorate"});
    add({"frmcalcored",
         "Calcolo ore dipendenti da dorvi lavoro",
         "Calcolo ore",
         "mnuCalOreD",
         0,
         false,
         nessuno,
         false,
         false,
         1,
         S::Nessuna,
         A::Nessuna,
         {},
         {}});
    // Hour cards and attendance sheets.
    add({"frmviscartored",
         "Visualizzazione cartellino ore dipendenti",
         "Vis. ore dipendenti",
         "mnuViscd",
         0,
         false,
         nessuno,
         false,
         false,
         1,
         S::Nessuna,
         A::Nessuna,
         {},
         {}});
    add({"frmstcartored",
         "Stampa cartellino ore dipendenti",
         "Stampa ore dipendenti",
         "mnuStacd",
         0,
         false,
         nessuno,
         false,
         false,
         1,
         S::Diretta,
         A::Nessuna,
         {},
         {}});
    add({"frmstafogpre",
         "Stampa fogli presenze",
         "Stampa presenze",
         "mnuStlib",
         0,
         false,
         nessuno,
         false,
         false,
         1,
         S::Diretta,
         A::Nessuna,
         {},
         {}});
    // Price-list import.
    add({"frmimport",
         "Importa File Prodotti",
         "Importa File Prodotti",
         "mnuImport",
         0,
         false,
         nessuno,
         false,
         false,
         1,
         S::Nessuna,
         A::Nessuna,
         {},
         {}});
    return c;
}

}  // namespace

const std::vector<Procedura>& catalogo() {
    static const std::vector<Procedura> table = build();
    return table;
}

const Procedura* proceduraPerForm(const QString& form) {
    for (const Procedura& p : catalogo())
        if (p.form == form) return &p;
    return nullptr;
}

std::vector<const Procedura*> procedurePerParola(const QString& parola) {
    std::vector<const Procedura*> found;
    for (const Procedura& p : catalogo())
        if (p.parola == parola) found.push_back(&p);
    return found;
}

const Procedura* proceduraPerMenu(const QString& menu) {
    if (menu.isEmpty()) return nullptr;
    for (const Procedura& p : catalogo())
        if (p.menu == menu) return &p;
    return nullptr;
}

const Procedura* proceduraPerPulsante(int pulsante) {
    if (pulsante <= 0) return nullptr;
    for (const Procedura& p : catalogo())
        if (p.pulsante == pulsante) return &p;
    return nullptr;
}

std::optional<std::filesystem::path> fileDatiStampa(const Procedura& procedura) {
    if (procedura.stampa != TipoStampa::Report || procedura.fileDati.isEmpty()) return std::nullopt;
    const auto& m = corvaneM();
    const std::string name = procedura.fileDati.toStdString();
    switch (procedura.areaDati) {
        case AreaDati::DirDitta:
            return m.DirDitta / name;
        case AreaDati::DirLavoro:
            return m.DirLavoro / name;
        case AreaDati::DirDati:
            return m.DirDati / name;
        case AreaDati::Nessuna:
            break;
    }
    return std::nullopt;
}

void applicaCatalogo(FormArchivio& form, const Procedura& procedura) {
    static_cast<CapabilityFlags&>(form) = procedura.flag;
    form.Nocnt = procedura.nocnt;
    form.Grig = procedura.grig;
    form.TPag = procedura.tpag;
}

}  // namespace framework
