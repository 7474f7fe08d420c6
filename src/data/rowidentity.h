#pragma once

struct sqlite3;

namespace data {

// RowIdentity(v1, v2, ...): a 64-bit whole number made from the stored values
// given (their storage class and bytes, so 'Rossi' and 'ROSSI', 1 and 1.0
// differ). A recordset keeps it per row for the row's key columns: a table's
// row id is taken again by a new row when the last row was deleted, and the
// identity tells the new row from the one that was read.
void registerRowIdentity(sqlite3* db);

}  // namespace data
