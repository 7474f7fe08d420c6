#pragma once

// Checking and repairing a database file.

#include <QString>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace data {

class Database;

// Whether the engine's check finds the file whole; a check that cannot even
// walk the file finds it damaged too.
bool isSound(Database& db);

// The errors of a file found damaged and of a file in use.
[[noreturn]] void throwDamaged(const std::filesystem::path& file);
[[noreturn]] void throwInUse(const std::filesystem::path& file);

// What a repair could not bring into the new file.
struct SkippedRows {
    enum class Kind {
        Rows,               // the rows of table whose row ids run from first to last (to
                            // the end of the table when last is empty)
        LostTable,          // the whole table: the damaged file no longer had it, and
                            // the new file has it empty, as the program's schema makes it
        Unknown,            // rows of table, which ones cannot be told; with no table:
                            // damage that no table can be told for
        Indexes,            // no row: damaged index pages, every index built anew
        Check,              // rows of table from first to last, kept as the table's pages
                            // hold them, that an index listed with other values
        Column,             // no row: column of table, which the damaged file's definition
                            // of it lacked; it holds its default
        ColumnToCheck,      // no row: column of table, whose values no evidence placed
                            // among the stored ones (the damaged file's definition of
                            // the table did not read); its values stay in the safety
                            // copy, and it holds its default
        DroppedColumn,      // no row: column of table, which the damaged file defined and
                            // the program does not; its values stay in the safety copy
        ColumnFrom,         // no row: column of table, which holds the values the damaged
                            // file's definition of it stored under another name, storedAs
        Definition,         // no row: the table, index, view or trigger column of table, which
                            // the damaged file lacked or defined otherwise, made anew
        DefinitionRemoved,  // no row: the index, view or trigger column of table
                            // the damaged file had and the program does not define
        DefinitionRefused,  // no row: the index, view or trigger column the damaged
                            // file had for table (as its schema row names it), whose
                            // text the new file refused: not carried over
        DefinitionLost,     // the rows of a table whose schema row a lost page of the
                            // schema held, which no table of the program's takes: they
                            // stay in the safety copy, in the tree whose root is page
                            // first
        SetAside,           // rows that no table took and that the evidence does not call
                            // deleted (a table of the user's whose schema row alone was
                            // lost, say): as many as last, staying in the safety copy in
                            // the tree whose root is page first
        TreeToCheck,        // the rows of table, whose schema row a lost page of the
                            // schema held, taken from the tree whose root is page first
                            // where nothing but their fit to the table placed them
    };
    QString table;
    std::int64_t first = 0;
    std::optional<std::int64_t> last;
    Kind kind = Kind::Rows;
    QString column;
    QString storedAs;
};

// Repairs a damaged file. Its safety copy is taken byte by byte (the
// engine's backup would refuse a damaged file) under the file's exclusive
// lock while the file is read, written into copyTemporary and placed under
// safetyCopy's name or, when that is taken, the next free one (see
// placeUnderFreeName; copyMade, when given, gets the name taken); it is in
// place before the repair answers or replaces the file, and a copy that
// fails is the repair's failure. When the file is whole as the
// program opens it (its schema as written, every page checked by the engine, every
// table of the program's schema there) nothing more happens. Otherwise every
// row the file still holds is read page by page, whatever order its damaged
// row ids are in, into a new file "<file>.new" with every table, index, view
// and trigger of the program's schema for the file
// (resources/schema/<name>.sql, by the file's name), as that schema defines
// them whatever the damaged file's text says, and the tables the program does
// not know as the damaged file defines them; the new file then takes the old
// one's place in one rename. Only rows stored in their table are kept, each
// under its own row id (see TableCopy). The file is opened only when no other workstation has it
// open, even idle (one that did would go on reading the old file and could no longer write), and
// its exclusive lock is held from before the copy to after the rename. Gives what could not be
// brought over: empty only when the check found nothing that lost a row.
std::vector<SkippedRows> repair(const std::filesystem::path& file,
                                const std::filesystem::path& safetyCopy,
                                const std::filesystem::path& copyTemporary,
                                std::filesystem::path* copyMade = nullptr);

// Removes the new file (and its journal and companion) that a repair killed
// part-way left beside file, unless a repair of file runs now.
void removeRepairLeftovers(const std::filesystem::path& file);

}  // namespace data
