#pragma once

#include <QString>
#include <cstdint>

namespace data {
class Database;
}

namespace masterdata {

// The key proposed for a new row of a table numbered by a whole-number key
// (employees by NumOrdine, schedules by CodOr): the highest key in the table
// plus one, 1 for an empty table. Gaps are not filled: with 1, 2 and 7 the
// next is 8. table and keyField are names of the program, never typed text.
std::int64_t nextKey(data::Database& db, const QString& table, const QString& keyField);

}  // namespace masterdata
