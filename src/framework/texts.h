#pragma once

// The texts of the framework's messages, as the users know them. Those with
// an English form follow FlagLingua (localized() in corvanem.h).

#include <QString>

namespace framework::texts {

inline const QString UtenteNonAbilitato = QStringLiteral("Utente non abilitato");
inline const QString ValiditaDati = QStringLiteral("Controllare la validita' dei dati inseriti");
inline const QString PosizioneOccupata =
    QStringLiteral("Attenzione: posizione occupata - codice gia' utilizzato");

// Italian / English pairs.
inline const QString ConfermiCancellazione = QStringLiteral("Confermi cancellazione ");
inline const QString ConfirmCancel = QStringLiteral("Confirm cancel ");
inline const QString ConfermiEliminazione =
    QStringLiteral("Confermi l'eliminazione totale dei dati dell'archivio");
inline const QString ConfirmEliminate = QStringLiteral("Do you want to eliminate all the records");
inline const QString ArchivioVuoto = QStringLiteral("Archivio vuoto. Inserire i dati");
inline const QString FileEmpty = QStringLiteral("File is empty. Insert infos");
inline const QString InizioFile = QStringLiteral("Attenzione raggiunto Inizio File");
inline const QString BeginOfFile = QStringLiteral("Begin of File");
inline const QString FineFile = QStringLiteral("Attenzione raggiunta Fine File");
inline const QString EndOfFile = QStringLiteral("End of File");
inline const QString TotaleRecords = QStringLiteral("Totale records ");
inline const QString TotalRecords = QStringLiteral("Total records ");
inline const QString Pagina = QStringLiteral("Pagina ");
inline const QString Page = QStringLiteral("Page ");
inline const QString Data = QStringLiteral("Data ");
// A window on the working company's files opened before one is chosen.
inline const QString NessunaDitta = QStringLiteral(
    "Nessuna ditta di lavoro selezionata: sceglierla in \"Selezione ditta\" con \"Imposta come "
    "ditta di lavoro\"");
inline const QString NoWorkingCompany = QStringLiteral(
    "No working company chosen: choose one in \"Selezione ditta\" with \"Imposta come ditta "
    "di lavoro\"");

}  // namespace framework::texts
