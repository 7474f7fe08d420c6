/*
 * Copies kept rows into a table of the new file with INSERT OR IGNORE, either row by row or
 * through two batches that trade places. add() fills filling_, hand() swaps it with writing_ once
 * the thread is idle, and run() writes writing_ with the lock released, so reading goes on
 * meanwhile. busy_, guarded by mutex_, marks when the thread owns writing_, refused_ and toCheck_.
 * finish() reads those only after waiting for busy_ to fall. A failure on the thread is kept and
 * rethrown by the next hand() or finish().
 */
#include "data/rowwriter.h"

#include <sqlite3.h>

#include <QStringList>
#include <algorithm>

#include "data/database.h"

namespace data::repairing {

// written_[fields] lists the columns whose stored index is below fields. With from = {0, -1, 2},
// written_[2] is {0} and written_[3] is {0, 2}. A column with a negative from is never written. An
// encoding of 1 gives UTF-8, 2 gives UTF-16LE, and anything else gives UTF-16BE.
RowWriter::RowWriter(Database& target, const QString& table, const TableLayout& layout,
                     int encoding, Mode mode)
    : target_(target),
      table_(table),
      layout_(layout),
      textEncoding_(encoding == 1   ? SQLITE_UTF8
                    : encoding == 2 ? SQLITE_UTF16LE
                                    : SQLITE_UTF16BE),
      parameters_(std::max(sqlite3_limit(target.handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1), 1)),
      mode_(mode),
      written_(layout.stored.size() + 1) {
    // A stored row may have fewer values than its table had columns (the
    // columns added later keep their default).
    for (std::size_t fields = 0; fields < written_.size(); ++fields)
        for (std::size_t c = 0; c < layout.from.size(); ++c)
            if (layout.from[c] >= 0 && std::size_t(layout.from[c]) < fields)
                written_[fields].push_back(int(c));
    // Started only after every member run() reads has been built.
    if (mode_ == Mode::Thread) thread_ = std::thread([this] { run(); });
}

RowWriter::~RowWriter() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so run() cannot miss the wake-up between testing its predicate and
        // starting to wait.
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool RowWriter::add(std::int64_t id, const std::vector<StoredValue>& values, bool toCheck) {
    // Values past the stored layout are dropped.
    const std::size_t fields = std::min<std::size_t>(values.size(), layout_.stored.size());
    // All rows of a batch share one column list, so a row with a different count of values first
    // sends the waiting batch.
    if (!filling_.rows.empty() && fields != filling_.fields) hand();
    const std::vector<int>& columns = written_[fields];
    const std::size_t width = std::size_t(layout_.columns.size());
    const std::size_t at = filling_.rows.size() * width;
    // Cells only grow and are reused from batch to batch, so assign() below can keep each string's
    // capacity.
    if (filling_.cells.size() < at + width) filling_.cells.resize(at + width);
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const StoredValue& v = values[std::size_t(layout_.from[std::size_t(columns[k])])];
        Cell& cell = filling_.cells[at + k];
        cell.type = v.type;
        cell.integer = v.integer;
        cell.real = v.real;
        cell.bytes.assign(v.bytes);
    }
    filling_.rows.push_back({id, toCheck});
    filling_.fields = fields;
    // Written at once: the row was refused exactly when refused_ grew.
    if (mode_ == Mode::Here) {
        const std::size_t refused = refused_.size();
        write(filling_);
        filling_.rows.clear();
        return refused_.size() == refused;
    }
    if (filling_.rows.size() >= batchOf(fields)) hand();
    return true;
}

void RowWriter::finish(std::vector<std::int64_t>& refused, std::vector<std::int64_t>& toCheck) {
    if (mode_ == Mode::Here) {
        refused = std::move(refused_);
        toCheck = std::move(toCheck_);
        return;
    }
    if (!filling_.rows.empty()) hand();
    std::unique_lock lock(mutex_);
    // The thread may still hold the last batch and the two lists.
    changed_.wait(lock, [&] { return !busy_; });
    if (failure_) std::rethrow_exception(failure_);
    refused = std::move(refused_);
    toCheck = std::move(toCheck_);
}

// How many rows of fields stored values one statement writes: as many as
// the engine takes parameters for, up to kBatch.
std::size_t RowWriter::batchOf(std::size_t fields) const {
    // One parameter per written column plus one for the rowid. With a limit of 999 and 9 written
    // columns, that is 999 / 10 = 99 rows. With a limit of 32766, the result is capped at 256.
    return std::min<std::size_t>(kBatch, parameters_ / (written_[fields].size() + 1));
}

// Gives the batch filled to the thread once it has written the one before.
void RowWriter::hand() {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !busy_; });
        // A failure of the previous batch stops the reading here.
        if (failure_) std::rethrow_exception(failure_);
        // The swap hands the old buffers back for refilling, keeping their capacity.
        std::swap(filling_, writing_);
        busy_ = true;
    }
    changed_.notify_all();
    filling_.rows.clear();
}

void RowWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return busy_ || stop_; });
        // Stopping wins over a batch still waiting.
        if (stop_) return;
        // Unlocked while writing, so hand() can swap only after the batch is done, while add()
        // keeps filling.
        lock.unlock();
        std::exception_ptr failure;
        try {
            write(writing_);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        // Only the first failure is kept.
        if (failure && !failure_) failure_ = failure;
        busy_ = false;
        changed_.notify_all();
    }
}

// On the thread: writes a batch's rows and notes what became of each.
void RowWriter::write(const Batch& batch) {
    const std::size_t rows = batch.rows.size(), fields = batch.fields;
    const std::size_t width = std::size_t(layout_.columns.size());
    const int perRow = int(written_[fields].size()) + 1;
    // Short batches, such as the last one or one cut by a change of value count, go one row per
    // statement. This way only two statement sizes are cached per value count.
    if (rows < 2 || rows != batchOf(fields)) {
        for (std::size_t r = 0; r < rows; ++r) {
            Statement& st = statementFor(fields, 1);
            bindRow(st.handle(), 1, batch.rows[r].id, &batch.cells[r * width], fields);
            st.run();
            // OR IGNORE leaves changes() at zero for a row the table refused.
            wrote(batch.rows[r], target_.changes() > 0);
        }
        return;
    }
    Statement& st = statementFor(fields, rows);
    // Row r takes parameters from r * perRow + 1. With perRow = 4, row 0 uses 1 to 4 and row 1
    // uses 5 to 8.
    for (std::size_t r = 0; r < rows; ++r)
        bindRow(st.handle(), int(r) * perRow + 1, batch.rows[r].id, &batch.cells[r * width],
                fields);
    st.run();
    if (std::size_t(target_.changes()) == rows) {
        for (const Row& row : batch.rows) wrote(row, true);
        return;
    }
    // Some rows were ignored. Since each id is new to the table, an id found there was written by
    // this statement.
    if (!present_)
        present_ = std::make_unique<Statement>(target_.prepare(
            QStringLiteral("SELECT 1 FROM main.%1 WHERE rowid = ?1").arg(quotedName(table_)),
            false));
    for (const Row& row : batch.rows) {
        present_->reset();
        sqlite3_bind_int64(present_->handle(), 1, row.id);
        wrote(row, present_->step());
    }
    // Reset so the probe holds no read on the table.
    present_->reset();
}

// The statement that writes rows of fields stored values each, rows at a
// time.
Statement& RowWriter::statementFor(std::size_t fields, std::size_t rows) {
    auto& st = statements_[{fields, rows}];
    if (!st) {
        QStringList names{QStringLiteral("rowid")};
        for (const int c : written_[fields]) names << quotedName(layout_.columns[c]);
        // With three names, this gives "(?,?,?)". Unnumbered parameters count on across the rows.
        const QString row =
            QStringLiteral("(?%1)").arg(QStringLiteral(",?").repeated(names.size() - 1));
        QStringList values;
        for (std::size_t r = 0; r < rows; ++r) values << row;
        st = std::make_unique<Statement>(
            target_.prepare(QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2) VALUES %3")
                                .arg(quotedName(table_), names.join(QLatin1Char(',')),
                                     values.join(QLatin1Char(','))),
                            false));
    }
    return *st;
}

// Binds a row's id and values from the parameter first on; the bytes stay
// the cells' until the statement has run.
void RowWriter::bindRow(sqlite3_stmt* s, int first, std::int64_t id, const Cell* cells,
                        std::size_t fields) const {
    sqlite3_bind_int64(s, first, id);
    const std::vector<int>& columns = written_[fields];
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const int at = first + int(k) + 1;
        const Cell& v = cells[k];
        // The column aliasing the rowid takes the row's id, whatever value was stored for it.
        if (columns[k] == layout_.rowidAlias)
            sqlite3_bind_int64(s, at, id);
        else if (v.type == StoredValue::Type::Integer)
            sqlite3_bind_int64(s, at, v.integer);
        else if (v.type == StoredValue::Type::Real)
            sqlite3_bind_double(s, at, v.real);
        else if (v.type == StoredValue::Type::Text)
            sqlite3_bind_text64(s, at, v.bytes.data(), v.bytes.size(), SQLITE_STATIC,
                                textEncoding_);
        else if (v.type == StoredValue::Type::Blob)
            sqlite3_bind_blob64(s, at, v.bytes.data(), v.bytes.size(), SQLITE_STATIC);
        else
            sqlite3_bind_null(s, at);
    }
}

void RowWriter::wrote(const Row& row, bool written) {
    if (!written) refused_.push_back(row.id);
    // Only a row that was written is named for checking.
    if (written && row.toCheck) toCheck_.push_back(row.id);
}

}  // namespace data::repairing
