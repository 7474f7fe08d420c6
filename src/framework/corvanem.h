#pragma once

// The shared module CorvaneM: the variables that every window of the program
// reads and writes for the whole run. One instance, reached through
// corvaneM(). The names are the ones the whole program uses; the routines of
// the module live beside it (formhooks.h, enabling.h, recordcommands.h,
// keyfilters.h, catalogue.h; framework.h includes them all).

#include <QDate>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <array>
#include <filesystem>

#include "data/recordset.h"
#include "framework/commandsurface.h"
#include "framework/procedureprint.h"

namespace framework {

class FormArchivio;

// Number of entries of LargColonne / VisColonne (indexes 0 to 100).
constexpr int MaxColonne = 101;

struct CorvaneM : ProcedurePrint {
    // --- The open procedure --------------------------------------------------
    // The active data form: every command of the main window and of the
    // framework goes to it. Each form sets it in its Definizioni.
    QPointer<FormArchivio> FormAttiva;
    // Key word of the open procedure ("Dipendenti"): status panel 1, key of
    // Accessi and Stampe and of the per-procedure settings files.
    QString ProcCorrente;
    // Title of message boxes: a copy of ProcCorrente.
    QString TitoloMsg;
    // Outcome of the last operation: 0 done, 1 vetoed, failed or cancelled.
    int ErrOp = 0;
    // Last Yes/No answer as text: "6" Yes, "7" No.
    QString Risposta;
    // Word naming one record in the delete question ("dipendente", "orario?").
    QString DescrRecord;
    // Text last put in status panel 2 ("Pagina 1/3") or 3 ("Totale records 5").
    QString TestoStato;
    // Scratch bookmark for short saves of a position.
    data::Bookmark SegnalibroTmp = data::NoBookmark;
    // True when the last load denied its procedure to the user. The denial
    // itself is kept per window (FormArchivio::accessDenied()).
    bool AccessoNegato = false;
    // Base query of an archive form ("Select * from Dipendenti").
    QString SqlBase;

    // --- The run (workspace settings, start-up) --------------------------------
    QDate DataElab;                      // processing date; today at start-up
    std::filesystem::path DirAvvio;      // start-up directory (parent of Set)
    std::filesystem::path DirDati;       // shared data area (field 3)
    std::filesystem::path DirDitta;      // working company directory (field 4)
    std::filesystem::path DirLavoro;     // this workstation's work area (field 7)
    std::filesystem::path DirProgramma;  // program area (field 17)
    QString TitoloProgramma;             // field 1
    int FlagLingua = 0;                  // field 2: 0 Italian, otherwise English
    QString NomeDitta;                   // field 6
    int InLire = 0;                      // field 5: 0 Euro ("E"), -1 Lire
    QString FormatoImporti;              // field 8
    QString FlagDecimali;                // field 9: "1" or "0"
    QString CodAutoTab, CodAllowPrompt, CodPromptInclude, CodPromptChar, CodMask, CodFormat,
        CodMaxLen;                // fields 10 to 16
    QString ControlloAccessiCfg;  // field 18
    QString ControlloAccessi;     // "1": the access check is on
    QString UtenteRete;           // network user name of the run
    QString NomeSuperUser;        // the Utenti row with Flag true
    int PrimoTProc = 1;           // first side-panel procedure button shown: 1 or 6

    // --- Window of the procedure -----------------------------------------------
    // Saved height and width in twips, as decimal text.
    QString AltezzaForm;
    QString LarghezzaForm;

    // --- Printing ----------------------------------------------------------------
    // General printer, font and size (Set/Corvane.set).
    QString StampanteDef;
    QString FontDef;
    QString DimFontDef;
    // Printer, font, size and layout in force for the open procedure: the
    // ProcedurePrint this state derives from (StampanteProc, FontProc,
    // DimFontProc, DefStampante, DefFont, DefDim, LayoutProc).
    // The printer that was current before the procedure's was selected.
    QString StampantePrec;
    // Text lines of one page of a direct printout; 0 until first set.
    int LargRiga = 0;
    // The copy of LayoutProc a form keeps while the print-layout dialog runs.
    QString LayoutSalvato;
    int StampaPredefinita = 0;  // -1 when the choice became the procedure's default
    int StampaVideo = 0;        // -1 output on the screen, 0 on the printer

    // --- Shared dialogs ------------------------------------------------------------
    // Selection dialog: database and query in (values bound to the '?' of the
    // query in SelParametri), chosen row out (position from 0, -1 none, and
    // the row's values by field name).
    std::filesystem::path SelDatabase;
    QString SelSql;
    QVariantList SelParametri;
    int SelRisultato = -1;
    QVariantMap SelRiga;
    // Password dialog: true when the right password was given.
    bool PasswordOk = false;

    // --- Grid layout ----------------------------------------------------------------
    // Column widths (twips) and visible flags last read from a grid-layout file.
    std::array<int, MaxColonne> LargColonne{};
    std::array<bool, MaxColonne> VisColonne{};

    // --- Move to another order (order card) ---------------------------------------
    int SpostaRigaIni = 0;
    int SpostaRigaFin = 0;
    int SpostaAnno = 0;
    int SpostaOrdine = 0;
    int SpostaProgr = 0;

    CorvaneM();
};

// The one instance of the shared module.
CorvaneM& corvaneM();
// Every shared variable back to its start value (for tests). The command
// surface is left as it is.
void resetCorvaneM();

// The main window's commands. Until the main window installs itself, a surface
// that does nothing stands in, so forms work without a main window.
CommandSurface& commandSurface();
// Installs the surface (nullptr restores the one that does nothing); returns
// the previous one (nullptr when none was installed).
CommandSurface* setCommandSurface(CommandSurface* surface);

// True when messages are shown in English (FlagLingua not 0).
bool english();
// Sets FlagLingua and lets the toolkit's own texts (standard buttons, print
// and file dialogs) speak the same language.
void setMessageLanguage(int flagLingua);
// The Italian or the English text, by FlagLingua.
QString localized(const QString& italian, const QString& englishText);

}  // namespace framework
