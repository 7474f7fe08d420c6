#pragma once

#include <QString>
#include <optional>

#include "masterdata/query.h"

namespace masterdata {

// A table type as the coded-tables window reads it from TipiTabelle.
struct TableType {
    QString codice{};
    QString descrizione{};
    QString note{};  // empty when the type has none
};

// The codes of one type, and of every type (the record source of the codes
// data control on the types page).
Query codesOfType(const QString& tipo);
Query codesOfAllTypes();

// What the coded-tables window shows after a page command: page 1 lists the
// types, page 2 the codes of the type chosen on page 1 (with the record
// commands), page 3 that type's notes.
struct CodedTablesPage {
    int page = 1;  // the page shown once the move is done
    // Insert, cancel, print, search and review are on (page 2 only).
    bool codeCommands = false;
    // The codes data control gets this record source (nullopt: as it was).
    std::optional<Query> codes;
    QString codesCaption;          // caption of the codes grid, set on entering page 2
    std::optional<QString> notes;  // text of the notes box, set on entering page 3
    bool dropPendingCode = false;  // a new code not yet saved is dropped
    bool operator==(const CodedTablesPage&) const = default;
};

// The window moved from one page to the next (forward) or the previous one
// (back); chosen is the current row of the types list, nullopt when there
// are no types, in which case the codes page cannot be entered and the
// window stays on the types page.
CodedTablesPage codedTablesPage(int fromPage, bool forward, const std::optional<TableType>& chosen);

}  // namespace masterdata
