#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "data/recordsetimpl.h"

using data::detail::EngineOp;

namespace {

using Program = std::vector<EngineOp>;
// Steps of a program put in place of the steps at those places.
using Changes = std::vector<std::pair<int, EngineOp>>;

Program changed(Program program, const Changes& changes) {
    for (const auto& [at, op] : changes) program[size_t(at)] = op;
    return program;
}

}  // namespace

// A program that gives the row id of every entry of a cursor once, as the
// engine compiles the read of a view of a whole table, and the same program
// with one jump of its loop put elsewhere: only the first reads every row.
TEST(RecordsetPlanTest, ARowIdOfEveryEntryOnceIsTheLoopAsCompiledOnly) {
    const Program compiled = {
        {"Init", 0, 7, 0},  {"OpenRead", 0, 2, 0},    {"Rewind", 0, 6, 0},
        {"Rowid", 0, 1, 0}, {"ResultRow", 1, 1, 0},   {"Next", 0, 3, 0},
        {"Halt", 0, 0, 0},  {"Transaction", 0, 0, 1}, {"Goto", 0, 1, 0},
    };
    const struct {
        const char* name;
        Changes changes;
        int open;
    } cases[] = {
        {"as compiled", {}, 1},
        {"the next entry's jump back to the start", {{5, {"Next", 0, 2, 0}}}, -1},
        {"the next entry's jump past its row id", {{5, {"Next", 0, 4, 0}}}, -1},
        {"the empty table's jump into the loop", {{2, {"Rewind", 0, 4, 0}}}, -1},
        {"the empty table's jump to the next entry", {{2, {"Rewind", 0, 5, 0}}}, -1},
        {"another cursor's next entry", {{5, {"Next", 1, 3, 0}}}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(data::detail::everyEntryOnce(changed(compiled, c.changes)), c.open);
    }
}

// A program that reads two columns and the row id of a table's rows (root
// page 2 of database 0), with two steps that do nothing where others are put:
// the rows are the table's, and a column the row's own, only where the
// program says so whole.
TEST(RecordsetPlanTest, RowsAreTheTablesOnlyWhereTheProgramSaysSoWhole) {
    const Program compiled = {
        {"Init", 0, 11, 0},     {"OpenRead", 1, 2, 0}, {"Noop", 0, 0, 0},  {"Rewind", 1, 10, 0},
        {"Column", 1, 0, 2},    {"Column", 1, 1, 3},   {"Rowid", 1, 4, 0}, {"Noop", 0, 0, 0},
        {"ResultRow", 2, 3, 0}, {"Next", 1, 4, 0},     {"Halt", 0, 0, 0},  {"Transaction", 0, 0, 1},
        {"Goto", 0, 1, 0},
    };
    const struct {
        const char* name;
        Changes changes;
        bool baseIds;
        std::vector<char> own;
    } cases[] = {
        {"as compiled", {}, true, {1, 1, 1}},
        {"a column from another cursor on the table",
         {{2, {"OpenRead", 2, 2, 0}}, {7, {"Column", 2, 1, 3}}},
         true,
         {1, 0, 1}},
        {"a column that is also a constant", {{7, {"Integer", 5, 3, 0}}}, true, {1, 0, 1}},
        {"the row id from two cursors on the table",
         {{2, {"OpenRead", 2, 2, 0}}, {7, {"Rowid", 2, 4, 0}}},
         false,
         {0, 0, 0}},
        {"the row id of another database's table", {{1, {"OpenRead", 1, 2, 1}}}, false, {0, 0, 0}},
        {"a step the check does not know", {{7, {"FutureStep", 0, 0, 0}}}, false, {0, 0, 0}},
        {"a subquery as a co-routine", {{2, {"InitCoroutine", 5, 0, 0}}}, false, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const data::detail::RowsOfProgram rows =
            data::detail::rowsOfProgram(changed(compiled, c.changes), 3, 2, {2}, 0);
        EXPECT_EQ(rows.baseIds, c.baseIds);
        EXPECT_EQ(rows.own, c.own);
    }
}
