/*
 * Describes where each box of the company data form stands, built from small helpers that make
 * items, cells and rows. pageLayout builds the six pages once into a static array indexed by the
 * page's enum value, and the form reads them when it builds its tabs. Field items name controls of
 * the field table, which the form resolves by name. Picker items name buttons that kPickers ties
 * to the field each fills. A Heading item fills a row alone.
 */
#include "companies/dittalayout.h"

#include <algorithm>
#include <array>

namespace companies {

namespace {

using I = LayoutItem;

// An entry box: its name must be a control of dittaFields(), as the form builds the box from that
// entry.
I f(const char* name) {
    return {I::Field, QString::fromLatin1(name), {}};
}
I check(const char* name, const char* caption) {
    return {I::Check, QString::fromLatin1(name), QString::fromLatin1(caption)};
}
I picker(const char* name) {
    return {I::Picker, QString::fromLatin1(name), {}};
}

// The caption stands in its own grid column left of the items, and the items sit side by side
// after it.
LayoutCell cell(const char* caption, std::vector<I> items) {
    return {QString::fromLatin1(caption), std::move(items)};
}
// A row of one cell.
LayoutRow row(const char* caption, std::vector<I> items) {
    // On a page with halves, the form spreads such a row over both halves.
    return {{cell(caption, std::move(items))}};
}
// A row of a check box alone (its caption is its own).
LayoutCell checkCell(const char* name, const char* caption) {
    // With no cell caption, the form starts the check box in the caption column, spanning the
    // caption and items columns of its half.
    return cell("", {check(name, caption)});
}
LayoutRow heading(const char* text) {
    // One cell with no caption and one Heading item: the form sets the text in bold across all
    // columns and makes no item row for it.
    return {{LayoutCell{{}, {I{I::Heading, {}, QString::fromLatin1(text)}}}}};
}

// Every row here has one cell, so this page has no halves. The first row, FRag with no caption,
// spans the whole width, and each heading stands over the address rows below it.
std::vector<LayoutRow> anagrafica() {
    return {row("", {f("FRag")}),
            heading("Domicilio fiscale"),
            row("Indirizzo", {f("FDInd")}),
            row("Cap, localita', prov.", {f("FDCap"), f("FDLoc"), f("FDPr")}),
            heading("Sede legale"),
            row("Indirizzo", {f("FSInd")}),
            row("Cap, localita', prov.", {f("FSCap"), f("FSLoc"), f("FSPr")}),
            row("Numero telefono/fax", {f("FTel"), f("FFax")}),
            row("Partita I.V.A.", {f("FPiva")}),
            row("Codice fiscale", {f("FCfis")}),
            row("REA", {f("FREA")})};
}

// Every row has two cells, so the form splits this page into a left half (grid columns 0 and 1)
// and a right half (columns 2 and 3). A check box cell fills both columns of its half.
std::vector<LayoutRow> magazzino() {
    return {{{cell("Lunghezza precodice articolo", {f("FLpa")}),
              cell("Magazzino Colore/Taglie e colore", {f("FGes")})}},
            {{cell("Aliquota IVA standard", {f("FAli")}),
              cell("Unita'di misura standard", {f("FUm")})}},
            {{checkCell("FIvaIn", "Prezzi comprensivi di Iva"),
              cell("Lettera  numerazione fatture", {f("FLet")})}},
            {{cell("Aspetto esteriore merci spedite", {f("FAsp")}), cell("Porto", {f("FPor")})}},
            {{checkCell("FMan", "Acquisizione liste separate per mancanti"),
              checkCell("FNma", "Non scaricare magazzino con addebiti")}},
            {{cell("Numero copie stampa documenti", {f("FCop")}),
              checkCell("FPre", "Stampa prezzi in DDT")}},
            {{checkCell("FRiCo", "Ripresa commenti"), checkCell("FLifo", "Calcolo prezzi FIFO")}},
            {{cell("Banca", {f("FBan")}), cell("Spese banca", {f("FSpb")})}},
            {{cell("Codici causali scarico 1/2/3", {f("FCve1"), f("FCve2"), f("FCve3")}),
              cell("Codice causale carico", {f("FCac")})}},
            {{checkCell("FMia", "Mov. impegno automatici per commessa"),
              checkCell("FMdi", "Mov.disimpegno solo se qta impegn.")}},
            {{checkCell("FAlp", "Aggiornam. listini/prod.for. da ordini/DDT"),
              checkCell("FCldb", "Costi lavorazione su testate dist. base")}},
            {{cell("Precodice per generazione cod. a barre", {f("FPcb")}),
              checkCell("FSpf", "Dati spedizione su fattura")}},
            {{checkCell("FApl", "Gestione acquisti a prezzi di listino"),
              checkCell("FCsv", "Reso lavorazione senza controllo carichi")}},
            {{checkCell("FNrif", "Non riportare riga rif. DDT carico"),
              checkCell("FCalo", "Calo argento su totale pesi in fattura")}},
            {{cell("Percentuale calo argento", {f("FPCal")}),
              cell("Quotazione argento", {f("FQuo")})}}};
}

// The rate rows come first and have two cells, which gives this page halves. The one-cell rows
// after them span both halves.
std::vector<LayoutRow> contabilita1() {
    // The eleven rates two by two: the page keeps its height.
    std::vector<LayoutRow> rows;
    // i runs 0, 2, 4, 6, 8, 10, and the inner bound stops at 11. So the last row holds only
    // FAlic(10), captioned "Aliquota IVA 11": the caption counts from 1 and the control from 0.
    for (int i = 0; i < 11; i += 2) {
        LayoutRow rates;
        for (int j = i; j < std::min(i + 2, 11); ++j)
            rates.cells.push_back({QStringLiteral("Aliquota IVA %1").arg(j + 1),
                                   {I{I::Field, QStringLiteral("FAlic(%1)").arg(j), {}}}});
        rows.push_back(std::move(rates));
    }
    rows.push_back(row("Righe da saltare registri IVA e giornale", {f("FRbi"), f("FRbc")}));
    rows.push_back({{checkCell("FDaint", "Registri/giornale da intestare")}});
    rows.push_back(row("Tipo contabilita' (Sempificata/Ordinaria)", {f("FTco")}));
    rows.push_back(row("% detraibilita' Iva", {f("FDetr")}));
    // A field and a check box share one cell, the check box carrying its own caption after FLiq.
    rows.push_back(row("Liquidazione Iva (Mensile/Trimestrale)",
                       {f("FLiq"), check("FInt", "Calcolo interessi")}));
    rows.push_back(
        row("Aggancio p.nota-schede (N=no T=tutte P=solo fatture passive)", {f("FPnos")}));
    rows.push_back({{checkCell("FSpno", "Aggancio saldaconto-p.nota")}});
    return rows;
}

// One-cell rows. Where a row has two code fields, the form puts each one's description box right
// after it, so two codes and two descriptions share a line.
std::vector<LayoutRow> contabilita2() {
    return {row("Codice sottoconto clienti", {f("FSCli")}),
            row("Codice sottoconto fornitori", {f("FSfor")}),
            row("Codice sottoconto IVA acquisti", {f("FSia")}),
            row("Codice sottoconto IVA vendite", {f("FSiv")}),
            row("Codice sottoconto IVA corrispettivi", {f("FSic")}),
            row("Codici sottoconti IVA sospesa acq./vend.", {f("FSisa"), f("FSisv")}),
            row("Codice sottoconto IVA indetraibile", {f("FSii")}),
            row("Codice sottoconto profitti e perdite", {f("FSppr")}),
            row("Codice sottoconto utile o perdita", {f("FSupe")}),
            row("Codice sottoconto monte merci", {f("FSmm")}),
            row("Codice sottoconto cassa e banca", {f("FScas"), f("FSbcc")}),
            row("Codici causali giroconto e insoluto", {f("FCgi"), f("FCins")}),
            row("Codici causali bilancio apertura e chiusura", {f("FCba"), f("FCbc")}),
            row("Codici causali incasso e pagamento", {f("FCin"), f("FCpa")}),
            row("Codici causali accredito e addebito", {f("FCacc"), f("FCadd")})};
}

// Each picker follows the field it fills. Its name must match a button of kPickers for a click to
// reach a field.
std::vector<LayoutRow> contabilizzazione() {
    return {row("Codice sottoconto vendita 1", {f("FSve1"), picker("SSCommand13")}),
            row("Codice sottoconto vendita 2", {f("FSve2"), picker("SSCommand14")}),
            row("Codice sottoconto vendita 3", {f("FSve3"), picker("SSCommand15")}),
            row("Codice sottoconto spese banca", {f("FSba"), picker("SSCommand16")}),
            row("Codice sottoconto imballi", {f("FSim"), picker("SSCommand17")}),
            row("Codice sottoconto trasporto", {f("FStr")}),
            row("Codice sottoconto esenti", {f("FSes")}),
            row("Codice sottoconto CAP", {f("FSCa")}),
            row("Codice sottoconto ritenuta d'acconto", {f("FSra")}),
            row("Codice sottoconto portafoglio attivo", {f("FSPa")}),
            row("Codice causale nostra fattura", {f("FCfa")}),
            row("Codice causale nota di credito clienti", {f("FCnc")}),
            row("Codice causale RI.BA.", {f("FCrb")}),
            row("Codice causale RID", {f("FCrd")}),
            row("Codice causale rilevato", {f("FCrl")}),
            row("Contabilizz. per reparti (T)estata-reparti (R)ighe-(G)ruppi", {f("FCon")})};
}

std::vector<LayoutRow> produzione() {
    return {row("Codice causale lavorazione esterna", {f("FCle")}),
            row("Codice causale lavorazione interna", {f("FCli")}),
            row("Codice causale impegno", {f("FCim")}),
            row("Codice causale disimpegno", {f("FCdi")}),
            row("Codice causale carico produzione", {f("FCcp")}),
            row("Codice causale scarico produzione", {f("FCsp")})};
}

}  // namespace

// Built once, on the first call. The initialiser's order must follow DittaPage, since the enum
// value indexes the array. The returned reference stays valid for the whole run.
const std::vector<LayoutRow>& pageLayout(DittaPage page) {
    static const std::array<std::vector<LayoutRow>, DittaPageCount> pages{
        anagrafica(),   magazzino(),         contabilita1(),
        contabilita2(), contabilizzazione(), produzione()};
    return pages[static_cast<int>(page)];
}

}  // namespace companies
