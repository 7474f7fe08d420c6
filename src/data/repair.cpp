#include "data/repair.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "data/btreereader.h"
#include "data/database.h"
#include "data/dberror.h"
#include "data/filelocking.h"
#include "data/jetsql.h"
#include "data/schema.h"

namespace data {

namespace fs = std::filesystem;

namespace {

QString pathText(const fs::path& p) {
    return QString::fromStdString(p.string());
}

QString quotedName(QString name) {
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

fs::path withSuffix(fs::path p, const char* suffix) {
    p += suffix;
    return p;
}

// The new file a repair builds beside file.
fs::path newFileOf(const fs::path& file) {
    fs::path fresh = file;
    fresh.replace_extension(".new");
    return fresh;
}

void removeNewFile(const fs::path& fresh) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-lock"}) fs::remove(withSuffix(fresh, suffix), ec);
}

// The database file under a connection, read through the engine's own handle
// of it: a second descriptor of this process, once closed, would drop the
// engine's locks of the file.
class EngineFile {
public:
    explicit EngineFile(Database& db) {
        if (sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file_) !=
                SQLITE_OK ||
            !file_ || !file_->pMethods)
            throw DbError(err::CannotOpen,
                          QStringLiteral("Impossibile leggere %1").arg(pathText(db.file())));
        sqlite3_int64 size = 0;
        if (file_->pMethods->xFileSize(file_, &size) == SQLITE_OK) size_ = std::uint64_t(size);
        // The engine reports a file of one byte as empty; its byte is copied.
        std::error_code ec;
        if (size_ == 0 && fs::file_size(db.file(), ec) == 1 && !ec) size_ = 1;
    }
    std::uint64_t size() const { return size_; }
    // Safe from several threads at once: the engine's handle is used by one
    // at a time.
    bool read(std::uint64_t offset, void* buffer, std::size_t bytes) const {
        if (offset + bytes > size_) return false;
        std::lock_guard lock(reading_);
        return file_->pMethods->xRead(file_, buffer, int(bytes), sqlite3_int64(offset)) ==
               SQLITE_OK;
    }
    // Copies the file byte by byte into temporary, made durable, then placed
    // under target's name or the next free one; gives the name taken.
    fs::path copyTo(const fs::path& target, const fs::path& temporary) const {
        const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        bool ok = out >= 0;
        std::vector<char> buffer(1 << 20);
        for (std::uint64_t at = 0; ok && at < size_; at += buffer.size()) {
            const std::size_t n = std::size_t(std::min<std::uint64_t>(buffer.size(), size_ - at));
            ok = read(at, buffer.data(), n) && ::write(out, buffer.data(), n) == ssize_t(n);
        }
        if (out >= 0) ok = ::fsync(out) == 0 && ok, ok = ::close(out) == 0 && ok;
        const fs::path placed = ok ? placeUnderFreeName(temporary, target) : fs::path();
        if (placed.empty()) {
            std::error_code ec;
            fs::remove(temporary, ec);
            throw DbError(err::CannotOpen,
                          QStringLiteral("Copia non riuscita: %1").arg(pathText(target)));
        }
        return placed;
    }

private:
    sqlite3_file* file_ = nullptr;
    std::uint64_t size_ = 0;
    mutable std::mutex reading_;
};

QString textOf(const StoredValue& v, int encoding) {
    if (v.type != StoredValue::Type::Text) return {};
    if (encoding == 1) return QString::fromUtf8(v.bytes.data(), qsizetype(v.bytes.size()));
    QString text;
    for (std::size_t i = 0; i + 1 < v.bytes.size(); i += 2) {
        const auto a = std::uint8_t(v.bytes[i]), b = std::uint8_t(v.bytes[i + 1]);
        text += QChar(encoding == 2 ? char16_t(a | (b << 8)) : char16_t((a << 8) | b));
    }
    return text;
}

// The schema the damaged file still holds, read from its pages: the objects
// it defines and the indexes the engine made for their keys (no text of
// their own, "sqlite_autoindex_<table>_<n>").
struct DamagedSchema {
    std::vector<SchemaObject> objects;
    std::vector<SchemaObject> keyIndexes;
};

DamagedSchema damagedSchema(BtreeReader& reader) {
    DamagedSchema schema;
    const auto anyRow = [](std::int64_t, const std::vector<StoredValue>&) {
        return RowFit::Plausible;
    };
    reader.readTable(1, anyRow, [&](std::int64_t, const std::vector<StoredValue>& v, RowFit) {
        if (v.size() < 5 || v[3].type != StoredValue::Type::Integer) return;
        SchemaObject o{textOf(v[0], reader.textEncoding()), textOf(v[1], reader.textEncoding()),
                       textOf(v[2], reader.textEncoding()), textOf(v[4], reader.textEncoding()),
                       std::uint32_t(v[3].integer)};
        if (o.name.isEmpty()) return;
        if (!o.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            schema.objects.push_back(std::move(o));
        else if (o.type == QLatin1String("index") && o.sql.isEmpty())
            schema.keyIndexes.push_back(std::move(o));
    });
    return schema;
}

// The program's schema for a file, by the file's name ("DorviLavoro.mdb").
QString templateOf(const fs::path& file) {
    const QString stem = QString::fromStdString(file.stem().string());
    for (const QString& name : schemaNames())
        if (name.compare(stem, Qt::CaseInsensitive) == 0) return schemaText(name);
    return {};
}

// How the values of a stored row go into a table of the new file: by
// position, into the columns of the table as the new file defines it.
struct TableLayout {
    QStringList columns;  // in the new file's order
    int rowidAlias = -1;  // the column that is the row id, if any
    // The value of each column a stored row may lack (a column added after
    // the row was written), as the engine reads it: the column's default.
    std::vector<StoredValue> defaults;
    std::vector<std::string> defaultBytes;
};

// The layout of a table that the database defs defines.
TableLayout layoutOf(Database& defs, const QString& table) {
    TableLayout layout;
    Statement info = defs.prepare(
        QStringLiteral("SELECT name, upper(type), pk, (SELECT count(*) FROM pragma_table_info(?1) "
                       "WHERE pk > 0), dflt_value FROM pragma_table_info(?1) ORDER BY cid"),
        false);
    info.bindText(1, table);
    std::vector<QString> defaults;
    while (info.step()) {
        if (info.columnInt(2) == 1 && info.columnInt(3) == 1 &&
            info.columnText(1) == QLatin1String("INTEGER"))
            layout.rowidAlias = int(layout.columns.size());
        layout.columns << info.columnText(0);
        defaults.push_back(info.isNull(4) ? QString() : info.columnText(4));
    }
    layout.defaultBytes.resize(defaults.size());
    for (std::size_t c = 0; c < defaults.size(); ++c) {
        StoredValue v;
        if (!defaults[c].isEmpty()) {
            try {
                // The default is the schema's own text, never a user's.
                Statement value = defs.prepare(QStringLiteral("SELECT ") + defaults[c], false);
                if (value.step()) {
                    sqlite3_stmt* st = value.handle();
                    switch (sqlite3_column_type(st, 0)) {
                        case SQLITE_INTEGER:
                            v.type = StoredValue::Type::Integer;
                            v.integer = sqlite3_column_int64(st, 0);
                            break;
                        case SQLITE_FLOAT:
                            v.type = StoredValue::Type::Real;
                            v.real = sqlite3_column_double(st, 0);
                            break;
                        case SQLITE_TEXT:
                        case SQLITE_BLOB: {
                            const bool text = sqlite3_column_type(st, 0) == SQLITE_TEXT;
                            const void* bytes =
                                text ? static_cast<const void*>(sqlite3_column_text(st, 0))
                                     : sqlite3_column_blob(st, 0);
                            layout.defaultBytes[c].assign(static_cast<const char*>(bytes),
                                                          std::size_t(sqlite3_column_bytes(st, 0)));
                            v.type = text ? StoredValue::Type::Text : StoredValue::Type::Blob;
                            break;
                        }
                        default:
                            break;
                    }
                }
            } catch (const DbError&) {
            }
        }
        layout.defaults.push_back(v);
    }
    for (std::size_t c = 0; c < layout.defaults.size(); ++c)
        layout.defaults[c].bytes = layout.defaultBytes[c];
    return layout;
}

// The columns of a table as a damaged file's text defines it; nothing when
// the text defines no such table.
std::optional<QStringList> columnsDefinedBy(Database& scratch, const QString& createSql,
                                            const QString& table) {
    try {
        scratch.execScript(QStringLiteral("DROP TABLE IF EXISTS main.%1").arg(quotedName(table)));
        scratch.execScript(createSql);
    } catch (const DbError&) {
        return std::nullopt;
    }
    QStringList columns;
    Statement info = scratch.prepare(
        QStringLiteral("SELECT name FROM pragma_table_info(?1) ORDER BY cid"), false);
    info.bindText(1, table);
    while (info.step()) columns << info.columnText(0);
    if (columns.isEmpty()) return std::nullopt;
    return columns;
}

// What an index of a table lists and which of the table's columns it holds
// (-1 the row id), when it is evidence: read by its definition in the
// database defs, its entries in order.
struct IndexCheck {
    IndexContents contents;
    std::vector<int> columns;
    bool partial = false;  // it lists only the rows its condition picks
};

// Compares two stored values as the engine orders them in an index column of
// the collation given ("BINARY", "NOCASE", "RTRIM").
int compareStored(const StoredValue& a, const StoredValue& b, const QString& collation) {
    using Type = StoredValue::Type;
    const auto rank = [](Type t) {
        return t == Type::Null                         ? 0
               : t == Type::Integer || t == Type::Real ? 1
               : t == Type::Text                       ? 2
                                                       : 3;
    };
    if (rank(a.type) != rank(b.type)) return rank(a.type) < rank(b.type) ? -1 : 1;
    switch (rank(a.type)) {
        case 0:
            return 0;
        case 1: {
            if (a.type == Type::Integer && b.type == Type::Integer)
                return a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
            const double x = a.type == Type::Integer ? double(a.integer) : a.real;
            const double y = b.type == Type::Integer ? double(b.integer) : b.real;
            return x < y ? -1 : x > y ? 1 : 0;
        }
        case 2:
            if (collation.compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0)
                return compareNoCase(QString::fromUtf8(a.bytes.data(), qsizetype(a.bytes.size())),
                                     QString::fromUtf8(b.bytes.data(), qsizetype(b.bytes.size())));
            if (collation.compare(QLatin1String("RTRIM"), Qt::CaseInsensitive) == 0) {
                std::string_view x = a.bytes, y = b.bytes;
                while (!x.empty() && x.back() == ' ') x.remove_suffix(1);
                while (!y.empty() && y.back() == ' ') y.remove_suffix(1);
                return x.compare(y);
            }
            break;
        default:
            break;
    }
    return a.bytes.compare(b.bytes);
}

// How an index of a table is defined: the table's columns it holds (-1 the
// row id) and how each key compares.
struct IndexDefinition {
    struct Key {
        QString collation;
        bool descending = false;
    };
    std::uint32_t root = 0;  // where its pages start in the damaged file
    std::vector<int> columns;
    std::vector<Key> keys;
    bool partial = false;
};

// The definition in defs of the index called name of table, whose pages
// start at root; nothing when defs defines no such index of table or its
// keys are not columns.
std::optional<IndexDefinition> indexDefinition(Database& defs, const QString& table,
                                               const QString& name, std::uint32_t root) {
    IndexDefinition definition;
    definition.root = root;
    try {
        Statement info = defs.prepare(
            QStringLiteral("SELECT cid, coll, desc FROM pragma_index_xinfo(?1) WHERE key = 1 "
                           "ORDER BY seqno"),
            false);
        info.bindText(1, name);
        while (info.step()) {
            definition.columns.push_back(int(info.columnInt(0)));
            definition.keys.push_back({info.columnText(1), info.columnInt(2) != 0});
        }
        Statement partial = defs.prepare(
            QStringLiteral("SELECT partial FROM pragma_index_list(?1) WHERE name = ?2"), false);
        partial.bindText(1, table).bindText(2, name);
        if (!partial.step()) return std::nullopt;
        definition.partial = partial.columnInt(0) != 0;
    } catch (const DbError&) {
        return std::nullopt;
    }
    if (definition.columns.empty() ||
        std::any_of(definition.columns.begin(), definition.columns.end(),
                    [](int c) { return c < -1; }))
        return std::nullopt;
    return definition;
}

// The evidence of an index: what its pages list, read by its definition,
// into room's memory.
IndexCheck indexCheck(BtreeReader& reader, const IndexDefinition& definition,
                      std::vector<IndexEntry> room) {
    const auto& keys = definition.keys;
    const auto order = [&](const std::vector<StoredValue>& a, const std::vector<StoredValue>& b) {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const int c = compareStored(a[k], b[k], keys[k].collation);
            if (c != 0) return keys[k].descending ? -c : c;
        }
        return 0;
    };
    IndexCheck check;
    check.columns = definition.columns;
    check.partial = definition.partial;
    check.contents = reader.readIndex(definition.root, keys.size(), order, std::move(room));
    return check;
}

// The evidence of each index of a table, read at once, each index on a
// thread with a reader of its own (the file is read at given places, never
// moved through). Their entries go into memory taken here, room for as many
// as the survey counted on their pages: what a thread takes for itself stays
// with it once given back, out of reach of the rest of the repair.
std::vector<IndexCheck> indexChecks(const BtreeReader& reader,
                                    const std::vector<IndexDefinition>& definitions) {
    std::vector<IndexCheck> checks(definitions.size());
    std::vector<std::vector<IndexEntry>> rooms(definitions.size());
    for (std::size_t i = 0; i < definitions.size(); ++i)
        rooms[i].reserve(reader.entriesSurveyed(definitions[i].root));
    std::vector<std::exception_ptr> failures(definitions.size());
    std::vector<std::thread> threads;
    threads.reserve(definitions.size());
    for (std::size_t i = 0; i < definitions.size(); ++i)
        threads.emplace_back([&, i] {
            try {
                BtreeReader own = reader;
                checks[i] = indexCheck(own, definitions[i], std::move(rooms[i]));
            } catch (...) {
                failures[i] = std::current_exception();
            }
        });
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    return checks;
}

// Writes rows into a table of the new file, a batch of rows in one
// statement, on a thread of its own: while it writes one batch, the reading
// fills the next. Until finish() returns, only that thread uses the new
// file's connection.
//
// A batch of rows in one statement lets the engine keep its place in the
// table and in its keys from one row to the next. Where a statement wrote
// fewer rows than it had, the rows it refused are those of its ids the table
// lacks: the reader hands each id once, so no id of a batch was in the table
// before it.
class RowWriter {
public:
    RowWriter(Database& target, const QString& table, const TableLayout& layout, int encoding)
        : target_(target),
          table_(table),
          layout_(layout),
          textEncoding_(encoding == 1   ? SQLITE_UTF8
                        : encoding == 2 ? SQLITE_UTF16LE
                                        : SQLITE_UTF16BE),
          parameters_(
              std::max(sqlite3_limit(target.handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1), 1)),
          thread_([this] { run(); }) {}

    ~RowWriter() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    void add(std::int64_t id, const std::vector<StoredValue>& values, RowFit fit) {
        // A stored row may have fewer values than its table has columns (the
        // columns added later keep their default).
        const std::size_t fields = std::min<std::size_t>(values.size(), layout_.columns.size());
        if (!filling_.rows.empty() && fields != filling_.fields) hand();
        const std::size_t width = std::size_t(layout_.columns.size());
        const std::size_t at = filling_.rows.size() * width;
        if (filling_.cells.size() < at + width) filling_.cells.resize(at + width);
        for (std::size_t c = 0; c < fields; ++c) {
            Cell& cell = filling_.cells[at + c];
            cell.type = values[c].type;
            cell.integer = values[c].integer;
            cell.real = values[c].real;
            cell.bytes.assign(values[c].bytes);
        }
        filling_.rows.push_back({id, fit});
        filling_.fields = fields;
        if (filling_.rows.size() >= batchOf(fields)) hand();
    }

    // Writes the rows still waiting; gives the ids of the rows the new file
    // refused and of those written that an index listed otherwise.
    void finish(std::vector<std::int64_t>& refused, std::vector<std::int64_t>& toCheck) {
        if (!filling_.rows.empty()) hand();
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !busy_; });
        if (failure_) std::rethrow_exception(failure_);
        refused = std::move(refused_);
        toCheck = std::move(toCheck_);
    }

private:
    struct Cell {
        StoredValue::Type type = StoredValue::Type::Null;
        std::int64_t integer = 0;
        double real = 0;
        std::string bytes;
    };
    struct Row {
        std::int64_t id;
        RowFit fit;
    };
    struct Batch {
        std::vector<Cell> cells;  // a table's width for each row
        std::vector<Row> rows;
        std::size_t fields = 0;  // the values of each row
    };
    static constexpr std::size_t kBatch = 256;

    // How many rows of fields values one statement writes: as many as the
    // engine takes parameters for, up to kBatch.
    std::size_t batchOf(std::size_t fields) const {
        return std::min<std::size_t>(kBatch, parameters_ / (fields + 1));
    }

    // Gives the batch filled to the thread once it has written the one before.
    void hand() {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !busy_; });
            if (failure_) std::rethrow_exception(failure_);
            std::swap(filling_, writing_);
            busy_ = true;
        }
        changed_.notify_all();
        filling_.rows.clear();
    }

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return busy_ || stop_; });
            if (stop_) return;
            lock.unlock();
            std::exception_ptr failure;
            try {
                write(writing_);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            if (failure && !failure_) failure_ = failure;
            busy_ = false;
            changed_.notify_all();
        }
    }

    // On the thread: writes a batch's rows and notes what became of each.
    void write(const Batch& batch) {
        const std::size_t rows = batch.rows.size(), fields = batch.fields;
        const std::size_t width = std::size_t(layout_.columns.size());
        if (rows < 2 || rows != batchOf(fields)) {
            for (std::size_t r = 0; r < rows; ++r) {
                Statement& st = statementFor(fields, 1);
                bindRow(st.handle(), 1, batch.rows[r].id, &batch.cells[r * width], fields);
                st.run();
                wrote(batch.rows[r], target_.changes() > 0);
            }
            return;
        }
        Statement& st = statementFor(fields, rows);
        for (std::size_t r = 0; r < rows; ++r)
            bindRow(st.handle(), int(r * (fields + 1)) + 1, batch.rows[r].id,
                    &batch.cells[r * width], fields);
        st.run();
        if (std::size_t(target_.changes()) == rows) {
            for (const Row& row : batch.rows) wrote(row, true);
            return;
        }
        if (!present_)
            present_ = std::make_unique<Statement>(target_.prepare(
                QStringLiteral("SELECT 1 FROM main.%1 WHERE rowid = ?1").arg(quotedName(table_)),
                false));
        for (const Row& row : batch.rows) {
            present_->reset();
            sqlite3_bind_int64(present_->handle(), 1, row.id);
            wrote(row, present_->step());
        }
        present_->reset();
    }

    // The statement that writes rows of fields values each, rows at a time.
    Statement& statementFor(std::size_t fields, std::size_t rows) {
        auto& st = statements_[{fields, rows}];
        if (!st) {
            QStringList names{QStringLiteral("rowid")};
            for (std::size_t c = 0; c < fields; ++c) names << quotedName(layout_.columns[int(c)]);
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

    // Binds a row's id and values from the parameter first on; the bytes
    // stay the cells' until the statement has run.
    void bindRow(sqlite3_stmt* s, int first, std::int64_t id, const Cell* cells,
                 std::size_t fields) const {
        sqlite3_bind_int64(s, first, id);
        for (std::size_t c = 0; c < fields; ++c) {
            const int at = first + int(c) + 1;
            const Cell& v = cells[c];
            if (int(c) == layout_.rowidAlias)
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

    void wrote(const Row& row, bool written) {
        if (!written) refused_.push_back(row.id);
        if (written && (row.fit == RowFit::Disputed || row.fit == RowFit::Contradicted))
            toCheck_.push_back(row.id);
    }

    Database& target_;
    const QString table_;
    const TableLayout& layout_;
    const int textEncoding_;
    const std::size_t parameters_;  // the most a statement takes
    Batch filling_;                 // the reading's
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

// Copies the rows a table's pages still hold into the same table of the new
// file, with their row ids, and names what it could not: stretches of row
// ids where pages were unreadable or damaged or held rows that are not the
// table's, row ids its indexes list that no row kept has, rows the new
// file's keys refused, and rows kept that an index lists otherwise.
//
// The invariant: a row is kept only as the row stored under its id in its
// table. The table's own pages are the rows; an index is derived from them
// and is evidence only where it is sound itself (read by the program's
// definition of it, its entries in key order). A leaf holds its table's rows
// when no other tree reaches it, its row ids lie within the key range its
// parent gives it, its records fit the table (no more values than the table
// has columns) and the sound indexes do not contradict as many of its rows
// as they confirm; any other leaf is another table's or out of its place,
// and of it only the rows the indexes confirm are kept. Every row id of a
// range the table's inner pages give that no row kept holds is named under
// the table, whatever stood there. A row the indexes list with other values,
// on a leaf held as its table's, is kept as the table holds it and named as
// one to check: the new file builds every index anew from the rows.
class TableCopy {
public:
    TableCopy(Database& target, const QString& table, TableLayout layout, int encoding,
              std::vector<IndexCheck> indexes)
        : target_(target),
          table_(table),
          layout_(std::move(layout)),
          encoding_(encoding),
          indexes_(std::move(indexes)) {}

    void copy(BtreeReader& reader, std::uint32_t root, std::vector<SkippedRows>& skipped) {
        // The table has about as many rows as its indexes list.
        std::size_t expected = 0;
        for (const IndexCheck& index : indexes_)
            expected = std::max(expected, index.contents.entries.size());
        RowWriter writer(target_, table_, layout_, encoding_);
        std::vector<RowIdStretch> lost = reader.readTable(
            root,
            [&](std::int64_t id, const std::vector<StoredValue>& values) {
                return fit(id, values);
            },
            [&](std::int64_t id, const std::vector<StoredValue>& values, RowFit fit) {
                writer.add(id, values, fit);
            },
            &kept_, expected);
        writer.finish(refused_, toCheck_);
        // The rows the new file's keys refused are not kept.
        std::sort(refused_.begin(), refused_.end());
        kept_.erase(std::remove_if(kept_.begin(), kept_.end(),
                                   [&](std::int64_t id) {
                                       return std::binary_search(refused_.begin(), refused_.end(),
                                                                 id);
                                   }),
                    kept_.end());
        // Rows an index confirms come also from pages out of their place.
        for (const IndexCheck& index : indexes_) {
            // Both rise by row id: one walk through each.
            auto k = kept_.begin();
            for (const IndexEntry& entry : index.contents.entries) {
                const std::int64_t id = entry.rowid();
                while (k != kept_.end() && *k < id) ++k;
                if (k == kept_.end() || *k != id) lost.push_back({id, id});
            }
        }
        for (const std::int64_t id : refused_) lost.push_back({id, id});
        name(lost, skipped);
        std::sort(toCheck_.begin(), toCheck_.end());
        for (std::size_t i = 0; i < toCheck_.size();) {
            std::size_t j = i + 1;
            while (j < toCheck_.size() && toCheck_[j] == toCheck_[j - 1] + 1) ++j;
            skipped.push_back({table_, toCheck_[i], toCheck_[j - 1], SkippedRows::Kind::Check});
            i = j;
        }
    }

private:
    // Turns the row ids left behind into the stretches the repair names: in
    // order, joined where no row kept lies between them. The engine gives a
    // table's rows ids from 1 up, and nothing in the program sets them, so a
    // stretch that runs to the start of the table starts at 1.
    void name(std::vector<RowIdStretch>& lost, std::vector<SkippedRows>& skipped) const {
        std::vector<SkippedRows> named;
        for (const RowIdStretch& s : lost) {
            // A damaged page's stretch may hold rows kept from elsewhere.
            std::int64_t first = s.first.value_or(1);
            for (auto k = std::lower_bound(kept_.begin(), kept_.end(), first);
                 k != kept_.end() && (!s.last || *k <= *s.last); ++k) {
                if (*k > first) named.push_back({table_, first, *k - 1, SkippedRows::Kind::Rows});
                first = *k + 1;
            }
            if (s.last && *s.last < first) continue;
            named.push_back({table_, first, s.last, SkippedRows::Kind::Rows});
        }
        std::sort(named.begin(), named.end(),
                  [](const SkippedRows& a, const SkippedRows& b) { return a.first < b.first; });
        std::vector<SkippedRows> joined;
        for (const SkippedRows& s : named) {
            if (!joined.empty()) {
                SkippedRows& previous = joined.back();
                if (!previous.last) continue;
                const auto keptAfter = std::upper_bound(kept_.begin(), kept_.end(), *previous.last);
                if (keptAfter == kept_.end() || *keptAfter > s.first) {
                    if (!s.last || *s.last > *previous.last) previous.last = s.last;
                    continue;
                }
            }
            joined.push_back(s);
        }
        skipped.insert(skipped.end(), joined.begin(), joined.end());
    }

    // The place of the first entry not below key, looked for from place on
    // when every entry before place is below it (rows come mostly in rising
    // ids, each a few entries past the last), else among all.
    static std::size_t firstFrom(const std::vector<IndexEntry>& entries, std::size_t place,
                                 IndexEntry key) {
        const std::size_t n = entries.size();
        if (place > n || (place > 0 && !(entries[place - 1] < key)))
            return std::size_t(std::lower_bound(entries.begin(), entries.end(), key) -
                               entries.begin());
        std::size_t low = place, step = 1;
        while (low + step <= n && entries[low + step - 1] < key) {
            low += step;
            step *= 2;
        }
        const std::size_t high = std::min(n, low + step);
        return std::size_t(std::lower_bound(entries.begin() + std::ptrdiff_t(low),
                                            entries.begin() + std::ptrdiff_t(high), key) -
                           entries.begin());
    }

    // What the sound indexes say of a stored row: whether each that lists
    // its id lists it with its values (compared by hash), and whether one
    // that lists every row omits it.
    RowFit fit(std::int64_t id, const std::vector<StoredValue>& values) const {
        if (values.size() > std::size_t(layout_.columns.size())) return RowFit::Refused;
        bool confirmed = false, contradicted = false, omitted = false;
        if (places_.size() != indexes_.size()) places_.assign(indexes_.size(), 0);
        for (std::size_t i = 0; i < indexes_.size(); ++i) {
            const IndexCheck& index = indexes_[i];
            const auto& entries = index.contents.entries;
            if (id < 0 || id > IndexEntry::kMostRowid) continue;
            const auto from = entries.begin() +
                              std::ptrdiff_t(firstFrom(entries, places_[i], IndexEntry::of(id, 0)));
            const auto to =
                id == IndexEntry::kMostRowid
                    ? entries.end()
                    : entries.begin() +
                          std::ptrdiff_t(firstFrom(entries, std::size_t(from - entries.begin()),
                                                   IndexEntry::of(id + 1, 0)));
            places_[i] = std::size_t(to - entries.begin());
            if (from == to) {
                if (index.contents.whole && !index.partial) omitted = true;
                continue;
            }
            std::uint64_t hash = 0;
            for (const int column : index.columns) {
                if (column == -1 || column == layout_.rowidAlias)
                    hash = valueHash(hash, StoredValue{StoredValue::Type::Integer, id, 0, {}});
                else if (std::size_t(column) < values.size())
                    hash = valueHash(hash, values[std::size_t(column)]);
                else
                    hash = valueHash(hash, layout_.defaults[std::size_t(column)]);
            }
            if (std::any_of(from, to, [&](const IndexEntry& e) { return e.lists(hash); }))
                confirmed = true;
            else
                contradicted = true;
        }
        if (confirmed) return contradicted || omitted ? RowFit::Disputed : RowFit::Confirmed;
        if (contradicted) return RowFit::Contradicted;
        return omitted ? RowFit::Unlisted : RowFit::Plausible;
    }

    Database& target_;
    QString table_;
    TableLayout layout_;
    int encoding_;
    std::vector<IndexCheck> indexes_;
    mutable std::vector<std::size_t> places_;  // of each index: where the last look ended
    std::vector<std::int64_t> kept_;           // rising, once the table is read
    std::vector<std::int64_t> refused_;
    std::vector<std::int64_t> toCheck_;  // kept where an index listed other values
};

// Copies into a new table the rows the program's schema seeds it with.
void copySeedRows(Database& reference, Database& target, const QString& table) {
    const QStringList columns = reference.columnNames(table);
    QStringList names;
    for (const QString& c : columns) names << quotedName(c);
    Statement read = reference.prepare(
        QStringLiteral("SELECT %1 FROM main.%2").arg(names.join(','), quotedName(table)), false);
    Statement write =
        target.prepare(QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2) VALUES (?%3)")
                           .arg(quotedName(table), names.join(','),
                                QStringLiteral(",?").repeated(names.size() - 1)),
                       false);
    while (read.step()) {
        for (int c = 0; c < columns.size(); ++c) write.bindColumn(c + 1, read, c);
        write.run();
    }
}

// Whether the engine's findings only say that indexes disagree with their
// tables: the new file builds every index anew from the rows.
bool onlyIndexesDisagree(const QStringList& findings) {
    // A row of the check may hold several findings, a line each.
    for (const QString& f : findings.join(QLatin1Char('\n')).split(QLatin1Char('\n'))) {
        if (f.startsWith(QLatin1String("*** in database"))) continue;
        const bool aboutIndex = (f.startsWith(QLatin1String("row ")) &&
                                 f.contains(QLatin1String(" missing from index "))) ||
                                f.startsWith(QLatin1String("wrong # of entries in index ")) ||
                                f.startsWith(QLatin1String("non-unique entry in UNIQUE index "));
        if (!aboutIndex) return false;
    }
    return true;
}

// Builds the new file from the program's schema and whatever the damaged one
// still holds; gives what could not be brought over.
std::vector<SkippedRows> rebuild(const EngineFile& source, const fs::path& file,
                                 const fs::path& target, bool& indexesDamaged) {
    const QString templateSql = templateOf(file);
    BtreeReader reader(
        [&](std::uint64_t at, void* buffer, std::size_t n) { return source.read(at, buffer, n); },
        source.size(), !templateSql.isEmpty());
    const DamagedSchema schema = damagedSchema(reader);
    const std::vector<SchemaObject>& found = schema.objects;
    QHash<QString, const SchemaObject*> foundByName;
    for (const SchemaObject& o : found)
        if (!foundByName.contains(o.name.toLower())) foundByName.insert(o.name.toLower(), &o);
    std::vector<std::uint32_t> roots{1};
    for (const auto* objects : {&schema.objects, &schema.keyIndexes})
        for (const SchemaObject& o : *objects)
            if (o.root != 0) roots.push_back(o.root);
    reader.survey(roots);

    const fs::path memory(":memory:");
    Database reference(memory, Database::Open::Create, Sharing::Scratch);
    if (!templateSql.isEmpty()) reference.execScript(templateSql);
    const std::vector<SchemaObject> wanted = schemaObjects(reference);
    QSet<QString> wantedNames;
    for (const SchemaObject& o : wanted) wantedNames.insert(o.name.toLower());

    Database out(target, Database::Open::Create, Sharing::Scratch);
    // The new file is on disk whole before it takes the old one's place.
    out.execScript(
        QStringLiteral("PRAGMA synchronous=FULL; PRAGMA page_size=%1").arg(reader.pageSize()));
    Transaction tx(out);
    // The rows go in on the writer's thread, whose memory the reading's
    // cannot reuse: half the usual page cache serves rows written in id order
    // until the indexes are built.
    out.execScript(QStringLiteral("PRAGMA cache_size=-8192"));
    std::vector<SkippedRows> skipped;
    bool whole = true;  // every object of the program's schema is in the new file

    struct Table {
        QString name;
        const SchemaObject* found = nullptr;
        bool own = true;  // the program's schema defines it
    };
    std::vector<Table> tables;
    Database scratch(memory, Database::Open::Create, Sharing::Scratch);
    // Tables: as the program's schema defines them, whatever the damaged file
    // says (seeded as it seeds them, and named as lost when the damaged file
    // no longer had them); a column the damaged file's text lacks is named.
    for (const SchemaObject& o : wanted) {
        if (o.type != QLatin1String("table")) continue;
        const SchemaObject* f = foundByName.value(o.name.toLower());
        if (f && f->type != QLatin1String("table")) f = nullptr;
        out.execScript(o.sql);
        if (!f) {
            copySeedRows(reference, out, o.name);
            skipped.push_back({o.name, 0, std::nullopt, SkippedRows::Kind::LostTable});
        } else if (const auto columns = columnsDefinedBy(scratch, f->sql, o.name)) {
            for (const QString& c : reference.columnNames(o.name))
                if (!columns->contains(c, Qt::CaseInsensitive))
                    skipped.push_back({o.name, 0, std::nullopt, SkippedRows::Kind::Column, c});
        }
        tables.push_back({o.name, f, true});
    }
    // A table the program does not know keeps the damaged file's text.
    QSet<QString> ownTables;
    for (const Table& t : tables) ownTables.insert(t.name.toLower());
    for (const SchemaObject& o : found) {
        if (o.type != QLatin1String("table") || wantedNames.contains(o.name.toLower())) continue;
        try {
            out.execScript(o.sql);
            tables.push_back({o.name, &o, false});
        } catch (const DbError&) {
            skipped.push_back({o.name, 0, std::nullopt, SkippedRows::Kind::Unknown});
        }
    }
    // Unique indexes before the rows, so that a row the keys refuse is named;
    // the others are built after them, from the rows sorted once. Indexes,
    // views and triggers of the damaged file that the program's schema lacks
    // are made only for tables the program does not know.
    auto make = [&](bool keys) {
        static const QRegularExpression unique(QStringLiteral("^\\s*CREATE\\s+UNIQUE\\s"),
                                               QRegularExpression::CaseInsensitiveOption);
        auto now = [&](const SchemaObject& o) {
            return o.type != QLatin1String("table") &&
                   (o.type == QLatin1String("index") && unique.match(o.sql).hasMatch()) == keys;
        };
        for (const SchemaObject& o : wanted) {
            if (!now(o)) continue;
            try {
                out.execScript(o.sql);
            } catch (const DbError&) {
                whole = false;
            }
        }
        for (const SchemaObject& o : found) {
            if (!now(o) || wantedNames.contains(o.name.toLower()) ||
                ownTables.contains(o.table.toLower()))
                continue;
            try {
                out.execScript(o.sql);
            } catch (const DbError&) {
            }
        }
    };
    make(true);

    // Where each index of the damaged file starts, by name.
    QHash<QString, std::uint32_t> indexRoots;
    for (const auto* objects : {&schema.objects, &schema.keyIndexes})
        for (const SchemaObject& o : *objects)
            if (o.type == QLatin1String("index") && o.root != 0 &&
                !indexRoots.contains(o.name.toLower()))
                indexRoots.insert(o.name.toLower(), o.root);
    for (const Table& t : tables) {
        if (!t.found) continue;
        // A table's definitions: the program's, else the damaged file's text
        // of the table and its indexes.
        Database& defs = t.own ? reference : scratch;
        if (!t.own) {
            try {
                scratch.execScript(
                    QStringLiteral("DROP TABLE IF EXISTS main.%1").arg(quotedName(t.name)));
                scratch.execScript(t.found->sql);
            } catch (const DbError&) {
            }
            for (const auto* objects : {&schema.objects, &schema.keyIndexes})
                for (const SchemaObject& o : *objects) {
                    if (o.type != QLatin1String("index") || o.sql.isEmpty() ||
                        o.table.compare(t.name, Qt::CaseInsensitive) != 0)
                        continue;
                    try {
                        scratch.execScript(o.sql);
                    } catch (const DbError&) {
                    }
                }
        }
        // Its indexes, those the engine made for its keys too.
        QStringList indexNames;
        Statement list =
            defs.prepare(QStringLiteral("SELECT name FROM pragma_index_list(?1)"), false);
        list.bindText(1, t.name);
        while (list.step()) indexNames << list.columnText(0);
        TableLayout layout = layoutOf(defs, t.name);
        std::vector<IndexDefinition> definitions;
        for (const QString& name : indexNames) {
            const std::uint32_t root = indexRoots.value(name.toLower());
            if (root == 0) continue;
            if (std::optional<IndexDefinition> d = indexDefinition(defs, t.name, name, root))
                definitions.push_back(std::move(*d));
        }
        std::vector<IndexCheck> indexes;
        for (IndexCheck& index : indexChecks(reader, definitions)) {
            if (!index.contents.whole || !index.contents.ordered) indexesDamaged = true;
            if (index.contents.ordered) indexes.push_back(std::move(index));
        }
        TableCopy copy(out, t.name, std::move(layout), reader.textEncoding(), std::move(indexes));
        copy.copy(reader, t.found->root, skipped);
    }
    // Views, triggers and the other indexes after the rows: a trigger changes
    // no copied row.
    // The indexes are built from the rows sorted in pieces as large as the
    // page cache: the usual one again, now that every table's evidence is
    // given back.
    out.execScript(QStringLiteral("PRAGMA cache_size=-16384"));
    make(false);
    out.execScript(QStringLiteral("PRAGMA user_version=%1").arg(whole ? reader.userVersion() : 0));
    tx.commit();
    // The engine built every page of the new file itself just now: the check
    // of its pages and their order is enough.
    if (out.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok"))
        throwDamaged(target);
    return skipped;
}

// What the engine finds in a file as the program opens it: its header and
// schema read as written (the connection that repairs a file takes a schema
// that names what the file lacks, and a page count past its end), every page
// checked, and every table of the program's schema for the file there with
// every column the program reads.
QStringList findingsAsOpened(const fs::path& file) {
    QStringList findings;
    try {
        Database opened(file, Database::Open::ExistingOnly, Sharing::Scratch);
        // The check of the pages finds a subset of what the whole check finds,
        // in a fraction of its time: only a file whose pages are sound needs
        // its indexes compared with its tables. A file with any damaged page
        // is built anew whatever else is found, and no finding of the pages
        // is about an index: the first one tells all the repair asks.
        findings = opened.integrityCheck(Database::Check::Pages, 1);
        if (findings == QStringList{QStringLiteral("ok")}) findings = opened.integrityCheck();
        const QString templateSql = templateOf(file);
        if (templateSql.isEmpty()) return findings;
        Database reference(fs::path(":memory:"), Database::Open::Create, Sharing::Scratch);
        reference.execScript(templateSql);
        for (const SchemaObject& o : schemaObjects(reference)) {
            if (o.type != QLatin1String("table")) continue;
            if (!opened.tableExists(o.name)) {
                findings << QStringLiteral("Tabella %1 mancante").arg(o.name);
                continue;
            }
            const QStringList present = opened.columnNames(o.name);
            for (const QString& column : reference.columnNames(o.name))
                if (!present.contains(column, Qt::CaseInsensitive))
                    findings << QStringLiteral("Colonna %1.%2 mancante").arg(o.name, column);
        }
    } catch (const DbError& e) {
        findings << e.description();
    }
    return findings;
}

}  // namespace

bool isSound(Database& db) {
    try {
        const QStringList findings = db.integrityCheck();
        return findings.size() == 1 && findings.front() == QLatin1String("ok");
    } catch (const DbError&) {
        return false;
    }
}

void throwDamaged(const fs::path& file) {
    throw DbError(err::CannotOpen,
                  QStringLiteral("Il database %1 e' danneggiato").arg(pathText(file)));
}

void throwInUse(const fs::path& file) {
    throw DbError(err::InUse, QStringLiteral("Impossibile utilizzare '%1'; file gia' in uso. "
                                             "Chiudere le finestre aperte sulla ditta")
                                  .arg(pathText(file)));
}

std::vector<SkippedRows> repair(const fs::path& file, const fs::path& safetyCopy,
                                const fs::path& copyTemporary, fs::path* copyMade) {
    std::optional<Database> db;
    try {
        db.emplace(file, Database::Open::Damaged, Sharing::Exclusive);
    } catch (const DbError& e) {
        if (e.isLocked() || e.number() == err::InUse) throwInUse(file);
        throw;
    }
    // Judged before the engine's lock: the program's hold keeps every other
    // workstation out already.
    const QStringList findings = findingsAsOpened(file);
    // The engine refuses to lock a file whose header it cannot read (a broken
    // page size): no connection of any workstation can then read or write it,
    // and the program's own hold of the file keeps every other one out.
    bool engineLock = true;
    try {
        db->execScript(QStringLiteral("BEGIN EXCLUSIVE"));
    } catch (const DbError& e) {
        if (e.isLocked() || e.number() == err::InUse) throwInUse(file);
        engineLock = false;
    }
    // The safety copy keeps the file's bytes, whatever the engine could read
    // of them; the lock keeps every writer out meanwhile.
    const EngineFile source(*db);
    // Every repair keeps a copy of the bytes it found, and no copy replaces
    // another: a copy taken earlier under the same name (a repair a moment
    // ago, the same minute of another day) may be the only copy of other
    // bytes. It is written on a thread of its own while the file is read
    // for the new one; the repair answers, and the file is replaced, only once
    // the copy is in place, and a copy that failed is the answer.
    std::future<fs::path> copying =
        std::async(std::launch::async, [&] { return source.copyTo(safetyCopy, copyTemporary); });
    auto copied = [&] {
        const fs::path copy = copying.get();
        if (copyMade) *copyMade = copy;
    };

    if (findings == QStringList{QStringLiteral("ok")}) {
        copied();
        return {};
    }

    const fs::path fresh = newFileOf(file);
    removeNewFile(fresh);
    std::vector<SkippedRows> skipped;
    bool indexesDamaged = false;
    try {
        skipped = rebuild(source, file, fresh, indexesDamaged);
        copied();
    } catch (...) {
        removeNewFile(fresh);
        if (copying.valid()) copied();
        throw;
    }
    // The engine found damage that lost no row the reading could tell:
    // whatever it was is named, so the run never reads as plain success.
    if (skipped.empty() && !onlyIndexesDisagree(findings))
        skipped.push_back(
            {QString(), 0, std::nullopt,
             indexesDamaged ? SkippedRows::Kind::Indexes : SkippedRows::Kind::Unknown});
    // Replaced only while the lock still stands; every user who could write
    // the old file writes the new one.
    std::error_code ec;
    if (engineLock && !db->inTransaction())
        ec = std::make_error_code(std::errc::device_or_resource_busy);
    else
        fs::permissions(fresh, fs::status(file).permissions(), ec);
    if (!ec) fs::rename(fresh, file, ec);
    if (ec) {
        removeNewFile(fresh);
        throw DbError(err::CannotOpen,
                      QStringLiteral("Impossibile sostituire %1").arg(pathText(file)));
    }
    syncFolder(file.parent_path());
    return skipped;
}

void removeRepairLeftovers(const fs::path& file) {
    const fs::path fresh = newFileOf(file);
    std::error_code ec;
    bool any = false;
    for (const char* suffix : {"", "-journal", "-lock"})
        any = any || fs::exists(withSuffix(fresh, suffix), ec);
    if (!any) return;
    try {
        // While this connection holds the file, no repair of it can run: a
        // repair holds its file alone.
        Database held(file, Database::Open::Damaged);
        removeNewFile(fresh);
    } catch (const DbError&) {
    }
}

}  // namespace data
