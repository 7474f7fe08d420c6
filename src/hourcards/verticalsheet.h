#pragma once

// The vertical attendance sheet: for a month and a range of employees, one
// block per employee (each on a new page) with a line for every calendar day
// holding the five kinds of hours of OreDip, and the employee's totals. The
// month is first copied into the work area's OreLav (a row per employee and
// day, zeros on days without hours), then read back and printed on the
// direct-print printer. Hours pairs are read with minutes in the second field.

#include "hourcards/sheetselection.h"

namespace data {
class Database;
}

namespace hourcards {

// The run: the employees, the month's hours (Tipo 1, with Ora1), OreLav
// emptied and refilled in one transaction, then the printout. The messages
// "Non ci sono dipendenti da elaborare" and "Non ci sono ore da elaborare"
// end it before anything is written; "Non ci sono dati da stampare" before
// any print job is opened. A database or printer failure shows its error
// and abandons the print job. No message closes a printed run.
SheetOutcome printVerticalSheet(data::Database& company, data::Database& scratch,
                                const SheetRequest& request);

// Empties OreLav and refills it with the month of these employees from the
// hours rows found (the first Tipo 1 row of each employee and day with Ora1
// not Null). Creates OreLav when the scratch database lacks it. Returns the
// number of OreDip rows found; 0 leaves OreLav untouched.
// The printing stage: OreLav read back in employee and date order and
// printed; "Non ci sono dati da stampare" when it holds no row, before any
// print job is opened.
SheetOutcome printOreLav(data::Database& scratch, const SheetRequest& request,
                         const std::vector<SheetEmployee>& employees);

int rebuildOreLav(data::Database& company, data::Database& scratch, const SheetRequest& request,
                  const std::vector<SheetEmployee>& employees);

}  // namespace hourcards
