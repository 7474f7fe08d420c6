#pragma once

// Writes the rows a repair keeps into a table of the file it builds.

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/btreereader.h"
#include "data/damagedschema.h"

struct sqlite3_stmt;

namespace data {

class Database;
class Statement;

namespace repairing {

// Writes rows into a table of the new file, a batch of rows in one
// statement, on a thread of its own: while it writes one batch, the reading
// fills the next. Until finish() returns, only that thread uses the new
// file's connection. Each stored value goes into the column layout gives it.
//
// A batch of rows in one statement lets the engine keep its place in the
// table and in its keys from one row to the next. Where a statement wrote
// fewer rows than it had, the rows it refused are those of its ids the table
// lacks: the reader hands each id once, so no id of a batch was in the table
// before it.
class RowWriter {
public:
    // A writer on a thread of its own, or one that writes each row as it is
    // added (a few rows: no thread).
    enum class Mode { Thread, Here };
    RowWriter(Database& target, const QString& table, const TableLayout& layout, int encoding,
              Mode mode = Mode::Thread);
    ~RowWriter();
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    // Adds a row to write; one to check is named so once written. Written at
    // once by a writer of Mode::Here, which tells whether the new file took it.
    bool add(std::int64_t id, const std::vector<StoredValue>& values, bool toCheck);

    // Writes the rows still waiting; gives the ids of the rows the new file
    // refused and of those written that are to be checked.
    void finish(std::vector<std::int64_t>& refused, std::vector<std::int64_t>& toCheck);

private:
    struct Cell {
        StoredValue::Type type = StoredValue::Type::Null;
        std::int64_t integer = 0;
        double real = 0;
        std::string bytes;
    };
    struct Row {
        std::int64_t id;
        bool toCheck;
    };
    struct Batch {
        std::vector<Cell> cells;  // a table's width for each row
        std::vector<Row> rows;
        std::size_t fields = 0;  // the stored values of each row
    };
    static constexpr std::size_t kBatch = 256;

    std::size_t batchOf(std::size_t fields) const;
    void hand();
    void run();
    void write(const Batch& batch);
    Statement& statementFor(std::size_t fields, std::size_t rows);
    void bindRow(sqlite3_stmt* s, int first, std::int64_t id, const Cell* cells,
                 std::size_t fields) const;
    void wrote(const Row& row, bool written);

    Database& target_;
    const QString table_;
    const TableLayout& layout_;
    const int textEncoding_;
    const std::size_t parameters_;  // the most a statement takes
    const Mode mode_;
    // Of a row of each number of stored values: the columns it writes, in
    // the new file's order.
    std::vector<std::vector<int>> written_;
    Batch filling_;  // the reading's
    // The thread's, and what it found, while busy_.
    Batch writing_;
    std::map<std::pair<std::size_t, std::size_t>, std::unique_ptr<Statement>> statements_;
    std::unique_ptr<Statement> present_;
    std::vector<std::int64_t> refused_;
    std::vector<std::int64_t> toCheck_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool busy_ = false;
    bool stop_ = false;
    std::exception_ptr failure_;
    std::thread thread_;  // the last: it starts once all else is made
};

}  // namespace repairing
}  // namespace data
