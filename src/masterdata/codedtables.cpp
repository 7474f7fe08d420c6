#include "masterdata/codedtables.h"

namespace masterdata {

Query codesOfType(const QString& tipo) {
    return {QStringLiteral("Select * from Tabelle Where Tipo = ?"), {tipo}};
}

Query codesOfAllTypes() {
    return {QStringLiteral("Select * from Tabelle"), {}};
}

CodedTablesPage codedTablesPage(int fromPage, bool forward,
                                const std::optional<TableType>& chosen) {
    CodedTablesPage p;
    if (forward && fromPage == 1) {
        if (!chosen) return p;  // no types: back on the types page
        p.page = 2;
        p.codeCommands = true;
        p.codes = codesOfType(chosen->codice);
        p.codesCaption = QStringLiteral("Tabella tipo ") + chosen->codice + QLatin1Char(' ') +
                         chosen->descrizione;
        return p;
    }
    if (forward && fromPage == 2) {
        p.page = 3;
        p.notes = chosen ? chosen->note : QString();
        return p;
    }
    if (!forward && fromPage == 3) {
        p.page = 2;
        p.codeCommands = true;  // the list of codes stays as it was
        return p;
    }
    if (!forward && fromPage == 2) {
        p.page = 1;
        p.dropPendingCode = true;
        p.codes = codesOfAllTypes();
        return p;
    }
    // No page before the first or after the last: nothing changes.
    p.page = fromPage;
    p.codeCommands = fromPage == 2;
    return p;
}

}  // namespace masterdata
