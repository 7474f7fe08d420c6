#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/dberror.h"

struct sqlite3;
struct sqlite3_stmt;

namespace data {

class Database;

// A prepared statement. Parameters are 1-based as in SQLite; columns 0-based.
// A statement belongs to the connection of its Database (which may be moved)
// and must not outlive it.
class Statement {
public:
    Statement() = default;
    Statement(Database& db, const QString& sql, bool translateJet);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return stmt_ != nullptr; }

    Statement& bind(int index, const QVariant& value);
    Statement& bindInt(int index, std::int64_t value);
    Statement& bindDouble(int index, double value);
    Statement& bindText(int index, std::string_view utf8);
    Statement& bindText(int index, const QString& value);
    // Binds text without copying it: whenever the statement is stepped, the
    // text must still be there, unchanged, unless the parameter has been
    // bound again since.
    Statement& bindTextNoCopy(int index, std::string_view utf8);
    // The same for a text that ends with a NUL: the engine then never copies
    // it to end it so, as functions over the value (an index's rtrim) need.
    Statement& bindCStringNoCopy(int index, const char* utf8);
    Statement& bindNull(int index);
    Statement& bindAll(const QVariantList& values);  // from parameter 1 on
    // The value of a column of another statement's current row, as stored.
    Statement& bindColumn(int index, const Statement& from, int col);

    // Advances to the next row; false when done. Throws DbError on failure.
    bool step();
    // Runs a statement that returns no rows, then resets it.
    void run();
    void reset();  // keeps bindings
    void clearBindings();

    int columnCount() const;
    QString columnName(int col) const;
    bool isNull(int col) const;
    bool isInteger(int col) const;  // the value is stored as a whole number
    bool isText(int col) const;     // the value is stored as text
    std::int64_t columnInt(int col) const;
    // The value when stored as a whole number, else none: one read of the
    // column where isInteger() and columnInt() take two.
    std::optional<std::int64_t> columnIfInteger(int col) const;
    double columnDouble(int col) const;
    std::string_view columnTextView(int col) const;  // valid until the next step
    QString columnText(int col) const;
    QVariant columnValue(int col) const;  // Null is an invalid QVariant

    sqlite3_stmt* handle() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// How a database file is used: shared files live on the data area or in a
// company directory and are opened by several workstations; scratch files
// belong to this workstation's work area. A connection to a shared file says
// so to the other workstations for as long as it lives (a lock on a byte of
// the file, whatever user each workstation runs as; it goes with the
// program's last connection to the file, or with the program itself).
// Exclusive opens a shared file that no other connection, of this or another
// workstation, may hold meanwhile: refused as in use (3045) while one does;
// another workstation's opening waits for it as for a busy database, and
// this program's own is refused as busy (524). Where the system gives no
// locks that belong to the open file, a shared file does not open (3051).
enum class Sharing { Shared, Scratch, Exclusive };

// How long a connection waits for a database another workstation holds, ms.
inline constexpr int kBusyWait = 5000;

// One database file. Opening never creates a file unless asked.
class Database {
public:
    // Damaged: an existing file that may be damaged (cut short, its schema
    // not whole), opened to read what the engine still can.
    enum class Open { ExistingOnly, Create, Damaged };

    Database() = default;
    explicit Database(const std::filesystem::path& file, Open mode = Open::ExistingOnly,
                      Sharing sharing = Sharing::Shared);
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    void close();
    const std::filesystem::path& file() const { return file_; }

    // Runs one or more statements. Jet spellings are translated.
    void exec(const QString& sql, const QVariantList& params = {});
    // Runs a script of several statements as written (no translation).
    void execScript(const QString& sql);
    // First column of the first row, Null when there is none.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // A new statement. Jet spellings (wildcards, #dates#, True/False, &) are
    // translated unless translateJet is false.
    Statement prepare(const QString& sql, bool translateJet = true);
    // A statement kept by the database and reset for reuse: for loops.
    Statement& cached(const QString& sql);

    std::int64_t lastInsertRowid() const;
    int changes() const;

    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;

    void attach(const std::filesystem::path& file, const QString& alias);
    void detach(const QString& alias);

    bool tableExists(const QString& name);
    bool viewExists(const QString& name);
    QStringList columnNames(const QString& tableOrView);

    // How far the engine's check of a file goes: its pages, their order and
    // the rows' constraints; or that, and every index against its table.
    enum class Check { Pages, Whole };
    // "ok" when sound, else the engine's findings: the first most of them
    // (the engine stops looking once it has found that many).
    QStringList integrityCheck(Check depth = Check::Whole, int most = 100);
    // Online copy of the whole database: written into the new file
    // temporary, which then takes target's name or, when that is taken, the
    // next free one (placeUnderFreeName); gives the name taken. On a failure
    // the temporary and its journal are removed.
    std::filesystem::path backupTo(const std::filesystem::path& target,
                                   const std::filesystem::path& temporary);
    // Compacted copy into a new file, which must not exist yet.
    void compactInto(const std::filesystem::path& target);

    sqlite3* handle() const { return db_; }

    // How many connections of this process have the file open now (files
    // attached to other connections not counted).
    static int connectionsTo(const std::filesystem::path& file);

    // Throws the DbError for the engine's last failure (rc is SQLite's code).
    [[noreturn]] void raise(int rc, const QString& context = {}) const;

private:
    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    bool held_ = false;  // this connection counts in the file's hold
    std::vector<std::pair<QString, std::filesystem::path>> attached_;  // held, by alias
    struct TextHash {
        size_t operator()(const QString& text) const { return qHash(text); }
    };
    std::unordered_map<QString, std::unique_ptr<Statement>, TextHash> cache_;
};

// Begins a transaction and rolls it back unless commit() was called.
// Immediate takes the write lock of every attached database at once; Deferred
// takes each only when it is written (a connection that writes its own file
// and reads an attached shared one leaves the shared one to the others).
class Transaction {
public:
    enum class Begin { Immediate, Deferred };
    explicit Transaction(Database& db, Begin begin = Begin::Immediate);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool done_ = false;
};

// The one place where the engine's result codes become the program's
// errors: the engine error numbers the forms react to, and for whatever a
// user can meet (a damaged file, a full disk, a file that cannot be written,
// a file another workstation holds, ...) a description in the message
// language naming the file (when given) and what to do; a fault of the
// program's own statements keeps the engine's words and the statement
// (when given).
DbError makeDbError(int sqliteCode, int extendedCode, const QString& message,
                    const QString& file = {}, const QString& statement = {});

// Copies a database file (a template) into a new file to, which must not
// exist, made durable; on a failure nothing is left under to. What a user can
// meet is said as the engine's errors are, naming the new file as named (the
// name it will have, where to is a temporary one; to when empty), never the
// template, but where the template cannot be read: a full disk as one.
void copyDatabaseFile(const std::filesystem::path& from, const std::filesystem::path& to,
                      const std::filesystem::path& named = {});

}  // namespace data
