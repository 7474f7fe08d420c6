#include "data/database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "data/filelocking.h"
#include "data/jetsql.h"
#include "data/rowidentity.h"
#include "data/schema.h"

namespace data {

namespace fs = std::filesystem;

namespace {

// What a user can meet of the engine, in the program's words: what happened
// and, where there is one, what to do about it; the file named when known.
struct Said {
    const char* italian;
    const char* english;
    const char* italianAdvice = nullptr;
    const char* englishAdvice = nullptr;
};

constexpr Said kDamaged{
    "File di database danneggiato", "Damaged database file",
    "il database della ditta di lavoro si ripara con \"Ripristino database\" (menu "
    "\"Strumenti\", \"Utilità archivi\")",
    "the working company's database is repaired with \"Ripristino database\" (menu "
    "\"Strumenti\", \"Utilità archivi\")"};
constexpr Said kDiskFull{"Disco pieno: nessuno spazio per scrivere il database",
                         "Disk full: no room to write the database"};
constexpr Said kReadOnly{
    "Impossibile scrivere il database: file di sola lettura o senza "
    "permesso di scrittura",
    "Cannot write the database: the file is read-only or not writable"};
constexpr Said kBusy{"Database bloccato da un'altra postazione",
                     "Database locked by another workstation"};
constexpr Said kCannotOpen{"Impossibile aprire il database", "Cannot open the database"};
constexpr Said kIo{"Errore di lettura o scrittura del file del database",
                   "Read or write error on the database file"};
constexpr Said kNoMemory{"Memoria insufficiente", "Out of memory"};
constexpr Said kLockFailed{"Impossibile bloccare il file del database: riprovare",
                           "The database file could not be locked: try again"};
constexpr Said kTooLarge{"Il file system non gestisce file di database cosi' grandi",
                         "The file system does not take a database file this large"};
constexpr Said kInterrupted{"Operazione sul database interrotta", "Database operation interrupted"};
constexpr Said kCannotCreate{"Impossibile creare il database", "Cannot create the database"};
constexpr Said kDuplicate{"Valore duplicato nell'indice o nella chiave primaria",
                          "Duplicate value in the index or primary key"};
constexpr Said kNotAllowed{"Valore non ammesso per il campo", "Value not allowed for the field"};

// The error as said, with the detail (a file, a field) after what happened.
DbError said(int number, const Said& what, const QString& detail = {}) {
    const auto text = [&](const char* lead, const char* advice) {
        QString t = QString::fromUtf8(lead);
        if (!detail.isEmpty()) t += QStringLiteral(" (") + detail + QLatin1Char(')');
        if (advice) t += QStringLiteral(": ") + QString::fromUtf8(advice);
        return t;
    };
    return DbError(number, text(what.italian, what.italianAdvice),
                   text(what.english, what.englishAdvice));
}

// The names an engine's constraint message gives ("UNIQUE constraint failed:
// Dipendenti.NumOrdine" gives "Dipendenti.NumOrdine").
QString constraintNames(const QString& message) {
    const qsizetype at = message.indexOf(QLatin1String("failed: "));
    return at >= 0 ? message.mid(at + 8) : QString();
}

// The schema of the company's database, the file the program repairs.
constexpr char kCompanySchema[] = "DorviLavoro";

bool isCompanyDatabase(const fs::path& file) {
    return qstricmp(file.stem().string().c_str(), kCompanySchema) == 0;
}

// The company's database file a connection has open, as it stands: its
// identity, its last change and size, and its header's count of changes and
// schema version. What an opening found whole needs no second look until
// the file is written (the engine counts each change it commits, whatever
// the file's time then says) or another file takes its name. Empty where it
// cannot be told.
std::string schemaState(sqlite3* connection, const fs::path& file) {
    sqlite3_file* handle = nullptr;
    unsigned char header[100];
    struct stat st {};
    if (sqlite3_file_control(connection, "main", SQLITE_FCNTL_FILE_POINTER, &handle) != SQLITE_OK ||
        !handle || !handle->pMethods ||
        handle->pMethods->xRead(handle, header, sizeof header, 0) != SQLITE_OK ||
        ::stat(file.c_str(), &st) != 0)
        return {};
    return file.string() + '\0' + std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino) +
           ':' + std::to_string(st.st_size) + ':' + std::to_string(st.st_mtim.tv_sec) + '.' +
           std::to_string(st.st_mtim.tv_nsec) + ':' +
           std::string(reinterpret_cast<const char*>(header + 24), 4) + ':' +
           std::string(reinterpret_cast<const char*>(header + 40), 4);
}

// Of each file, the last state an opening found whole.
std::mutex wholeMutex;
std::map<fs::path, std::string>& wholeStates() {
    static std::map<fs::path, std::string> states;
    return states;
}

bool foundWhole(const fs::path& file, const std::string& state) {
    const std::lock_guard<std::mutex> lock(wholeMutex);
    const auto found = wholeStates().find(file);
    return found != wholeStates().end() && found->second == state;
}

void rememberWhole(const fs::path& file, const std::string& state) {
    const std::lock_guard<std::mutex> lock(wholeMutex);
    wholeStates()[file] = state;
}

// The rows of a file's schema as the engine reads them to load the schema,
// handed to a check while the connection's first statements run: the one
// read of the schema, under one shared lock, tells both the engine and the
// check, the leaves the check reads beside the rows included. The check was
// handed every row only where the engine's one read was seen and every
// statement ran to its end; else the schema is read again for it.
class SchemaRowsSeen {
public:
    SchemaRowsSeen(sqlite3* connection, DefinitionCheck& check)
        : connection_(connection), check_(check) {
        sqlite3_trace_v2(connection_, SQLITE_TRACE_ROW, &SchemaRowsSeen::onRow, this);
    }
    ~SchemaRowsSeen() { sqlite3_trace_v2(connection_, 0, nullptr, nullptr); }
    SchemaRowsSeen(const SchemaRowsSeen&) = delete;
    SchemaRowsSeen& operator=(const SchemaRowsSeen&) = delete;

    bool seen() const { return read_ && !failed_; }

private:
    // The engine reads its schema as every column of sqlite_master in order.
    static bool readsSchema(sqlite3_stmt* statement) {
        constexpr const char* kColumns[] = {"type", "name", "tbl_name", "rootpage", "sql"};
        if (sqlite3_column_count(statement) != 5) return false;
        for (int i = 0; i < 5; ++i) {
            const char* name = sqlite3_column_name(statement, i);
            if (!name || std::strcmp(name, kColumns[i]) != 0) return false;
        }
        return true;
    }
    static std::string_view text(sqlite3_stmt* statement, int column) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return p ? std::string_view(p, std::size_t(sqlite3_column_bytes(statement, column)))
                 : std::string_view();
    }
    static int onRow(unsigned, void* context, void* row, void*) {
        auto* self = static_cast<SchemaRowsSeen*>(context);
        auto* statement = static_cast<sqlite3_stmt*>(row);
        if (self->failed_) return 0;
        if (statement != self->read_) {
            if (!readsSchema(statement)) return 0;
            // A second read of the schema (it changed meanwhile) is read
            // again whole after the statements.
            if (self->read_) {
                self->failed_ = true;
                return 0;
            }
            self->read_ = statement;
        }
        const std::string_view type = text(statement, 0);
        if (!DefinitionCheck::judgesKind(type)) return 0;
        try {
            self->check_.row(type, text(statement, 1),
                             std::uint32_t(sqlite3_column_int64(statement, 3)), text(statement, 4),
                             self->connection_);
        } catch (...) {
            self->failed_ = true;
        }
        return 0;
    }

    sqlite3* connection_;
    DefinitionCheck& check_;
    sqlite3_stmt* read_ = nullptr;
    bool failed_ = false;
};

// The file of a connection's main database; empty when it has none.
QString mainFile(sqlite3* connection) {
    const char* name = connection ? sqlite3_db_filename(connection, "main") : nullptr;
    return name && *name ? QString::fromUtf8(name) : QString();
}

// A schema of a connection: its name and its file.
struct Schema {
    QByteArray name;
    QString file;
};

// The schemas of a connection that have a file, the main one first.
std::vector<Schema> schemasOf(sqlite3* connection) {
    std::vector<Schema> found;
    for (int i = 0; const char* name = sqlite3_db_name(connection, i); ++i) {
        const char* file = sqlite3_db_filename(connection, name);
        if (file && *file) found.push_back({QByteArray(name), QString::fromUtf8(file)});
    }
    return found;
}

// The schemas the statement's program opens (all of its writes, with
// writesOnly), as the engine compiles it again; empty when it cannot.
std::vector<QByteArray> schemasRead(sqlite3* connection, sqlite3_stmt* statement, bool writesOnly) {
    std::vector<QByteArray> found;
    const char* sql = statement ? sqlite3_sql(statement) : nullptr;
    if (!sql) return found;
    const QByteArray text = QByteArray("EXPLAIN ") + sql;
    sqlite3_stmt* program = nullptr;
    if (sqlite3_prepare_v2(connection, text.constData(), int(text.size()), &program, nullptr) ==
        SQLITE_OK) {
        // Each schema the program uses begins with its Transaction: p1 the
        // schema's number, p2 non-zero where it writes.
        while (program && sqlite3_step(program) == SQLITE_ROW) {
            const auto* opcode = reinterpret_cast<const char*>(sqlite3_column_text(program, 1));
            if (!opcode || qstrcmp(opcode, "Transaction") != 0) continue;
            if (writesOnly && sqlite3_column_int(program, 3) == 0) continue;
            const char* name = sqlite3_db_name(connection, sqlite3_column_int(program, 2));
            if (name && std::find(found.begin(), found.end(), QByteArray(name)) == found.end())
                found.emplace_back(name);
        }
    }
    sqlite3_finalize(program);
    return found;
}

// What the engine's check says of a schema: quick (its pages and records)
// or whole (its indexes against their tables too). Unknown where the check
// could not run to its end (the file locked by another workstation).
enum class Verdict { Sound, Damaged, Unknown };

Verdict checkSchema(sqlite3* connection, const QByteArray& schema, bool whole) {
    QByteArray quoted = schema;
    quoted.replace('"', "\"\"");
    const QByteArray sql =
        "PRAGMA \"" + quoted + (whole ? "\".integrity_check(1)" : "\".quick_check(1)");
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(connection, sql.constData(), int(sql.size()), &check, nullptr);
    bool ok = true;
    while (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
        ok = ok && qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok") == 0;
        rc = SQLITE_OK;
    }
    sqlite3_finalize(check);
    const int primary = rc & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) return Verdict::Damaged;
    if (rc != SQLITE_DONE) return Verdict::Unknown;
    return ok ? Verdict::Sound : Verdict::Damaged;
}

// The file or files an error the engine gave on the connection is about,
// the statement that failed given where there is one. A connection that
// reads other files attached to its own says which of them: the files the
// statement uses (those it writes, where only a write fails so); of a
// damaged file, the ones of them the engine's check finds damaged, and never
// one it finds sound. Where the engine cannot tell, every file that may be
// it: the statement's, else all the connection has. Runs statements of its
// own: the connection's error is read before.
QString filesInError(sqlite3* connection, sqlite3_stmt* statement, int code) {
    if (!connection) return {};
    const int primary = code & 0xff;
    const bool damaged = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    // Only these name a file.
    if (!damaged && primary != SQLITE_BUSY && primary != SQLITE_LOCKED &&
        primary != SQLITE_CANTOPEN && primary != SQLITE_READONLY && primary != SQLITE_PERM &&
        primary != SQLITE_FULL && primary != SQLITE_IOERR && primary != SQLITE_PROTOCOL &&
        primary != SQLITE_NOLFS)
        return {};
    std::vector<Schema> schemas = schemasOf(connection);
    if (schemas.size() <= 1) return mainFile(connection);
    const bool writes =
        primary == SQLITE_FULL || primary == SQLITE_READONLY || primary == SQLITE_PERM;
    const std::vector<QByteArray> used = schemasRead(connection, statement, writes);
    if (!used.empty())
        std::erase_if(schemas, [&](const Schema& s) {
            return std::find(used.begin(), used.end(), s.name) == used.end();
        });
    if (damaged && schemas.size() > 1) {
        for (const bool whole : {false, true}) {
            std::vector<Schema> found, notSound;
            for (const Schema& s : schemas) {
                const Verdict v = checkSchema(connection, s.name, whole);
                if (v == Verdict::Damaged) found.push_back(s);
                if (v != Verdict::Sound) notSound.push_back(s);
            }
            if (!found.empty()) {
                schemas = std::move(found);
                break;
            }
            if (whole && !notSound.empty()) schemas = std::move(notSound);
        }
    }
    if (schemas.empty()) return mainFile(connection);
    QStringList files;
    for (const Schema& s : schemas) files << s.file;
    return files.join(QStringLiteral(", "));
}

// The statement beside the engine's words, for a fault of the program.
QString withStatement(const QString& words, const QString& statement) {
    return statement.isEmpty() ? words
                               : words + QStringLiteral(" [") + statement + QLatin1Char(']');
}

}  // namespace

DbError makeDbError(int code, int extended, const QString& message, const QString& file,
                    const QString& statement) {
    const int primary = code & 0xff;
    switch (primary) {
        case SQLITE_CONSTRAINT:
            if (extended == SQLITE_CONSTRAINT_PRIMARYKEY || extended == SQLITE_CONSTRAINT_UNIQUE ||
                extended == SQLITE_CONSTRAINT_ROWID)
                return said(err::DuplicateKey, kDuplicate, constraintNames(message));
            return said(err::ValueDoesNotFit, kNotAllowed, constraintNames(message));
        case SQLITE_MISMATCH:
        case SQLITE_TOOBIG:
            return said(err::ValueDoesNotFit, kNotAllowed);
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return said(err::Locked, kBusy, file);
        case SQLITE_CANTOPEN:
            return said(err::CannotOpen, kCannotOpen, file);
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return said(err::NotUpdatable, kReadOnly, file);
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return said(err::Generic, kDamaged, file);
        case SQLITE_FULL:
            return said(err::Generic, kDiskFull, file);
        case SQLITE_IOERR:
            return said(err::Generic, kIo, file);
        case SQLITE_NOMEM:
            return said(err::Generic, kNoMemory);
        case SQLITE_PROTOCOL:
            return said(err::Generic, kLockFailed, file);
        case SQLITE_NOLFS:
            return said(err::Generic, kTooLarge, file);
        case SQLITE_INTERRUPT:
            return said(err::Generic, kInterrupted);
        case SQLITE_ERROR:
            if (const qsizetype at = message.indexOf(QLatin1String("no such table: ")); at >= 0) {
                // The user sees the name of what is missing, not the statement.
                QString name = message.mid(at + 15).section(QLatin1Char(' '), 0, 0);
                if (name.startsWith(QLatin1String("main."))) name = name.mid(5);
                return DbError(err::NoSuchTable,
                               QStringLiteral("Tabella o query '%1' non trovata").arg(name),
                               QStringLiteral("Table or query '%1' not found").arg(name));
            }
            if (const qsizetype at = message.indexOf(QLatin1String("no such column: ")); at >= 0) {
                // Only the program's own statements name columns: a fault of
                // the program, which keeps the engine's words and the statement.
                const QString name = message.mid(at + 16).section(QLatin1Char(' '), 0, 0);
                const QString detail = withStatement(QStringLiteral(": ") + message, statement);
                return DbError(err::NoSuchField,
                               QStringLiteral("Campo '%1' non trovato").arg(name) + detail,
                               QStringLiteral("Field '%1' not found").arg(name) + detail);
            }
            if (message.contains(QLatin1String("mismatch")))
                return said(err::ValueDoesNotFit, kNotAllowed);
            if (message.contains(QLatin1String("syntax error")) ||
                message.contains(QLatin1String("incomplete input")) ||
                message.contains(QLatin1String("no such function")) ||
                message.contains(QLatin1String("wrong number of arguments")))
                return DbError(err::SyntaxError, withStatement(message, statement));
            break;
        default:
            break;
    }
    // A fault of the program's own statements (a value bound to a parameter
    // the statement lacks, a schema changed under a statement): the engine's
    // words and the statement.
    return DbError(err::Generic, withStatement(message, statement));
}

// ---- Statement ---------------------------------------------------------------

Statement::Statement(Database& db, const QString& sql, bool translateJet) {
    const QByteArray text = (translateJet ? translateJetSql(sql) : sql).toUtf8();
    const int rc =
        sqlite3_prepare_v2(db.handle(), text.constData(), int(text.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        db.raise(rc, sql);
    }
    if (!stmt_) throw DbError(err::SyntaxError, QStringLiteral("Istruzione vuota"));
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

namespace {
// The error of the connection a statement belongs to (taken from the
// statement itself, so it holds wherever the Database object has moved).
[[noreturn]] void raiseFor(sqlite3_stmt* stmt, int rc) {
    sqlite3* connection = sqlite3_db_handle(stmt);
    const int extended = connection ? sqlite3_extended_errcode(connection) : rc;
    const QString message = connection ? QString::fromUtf8(sqlite3_errmsg(connection)) : QString();
    throw makeDbError(rc, extended, message, filesInError(connection, stmt, rc),
                      QString::fromUtf8(sqlite3_sql(stmt)));
}
void check(sqlite3_stmt* stmt, int rc) {
    if (rc != SQLITE_OK) raiseFor(stmt, rc);
}
}  // namespace

Statement& Statement::bind(int index, const QVariant& value) {
    if (!value.isValid() || value.isNull()) return bindNull(index);
    switch (value.typeId()) {
        case QMetaType::Bool:
            return bindInt(index, value.toBool() ? -1 : 0);
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
        case QMetaType::UShort:
            return bindInt(index, value.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            return bindDouble(index, value.toDouble());
        case QMetaType::QDate:
            return bindText(index, value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
        case QMetaType::QDateTime:
            return bindText(index,
                            value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            check(stmt_,
                  sqlite3_bind_blob(stmt_, index, b.constData(), int(b.size()), SQLITE_TRANSIENT));
            return *this;
        }
        default:
            return bindText(index, value.toString());
    }
}

Statement& Statement::bindInt(int index, std::int64_t value) {
    check(stmt_, sqlite3_bind_int64(stmt_, index, value));
    return *this;
}

Statement& Statement::bindDouble(int index, double value) {
    check(stmt_, sqlite3_bind_double(stmt_, index, value));
    return *this;
}

Statement& Statement::bindText(int index, std::string_view utf8) {
    check(stmt_, sqlite3_bind_text(stmt_, index, utf8.data(), int(utf8.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bindTextNoCopy(int index, std::string_view utf8) {
    check(stmt_, sqlite3_bind_text(stmt_, index, utf8.data(), int(utf8.size()), SQLITE_STATIC));
    return *this;
}

Statement& Statement::bindCStringNoCopy(int index, const char* utf8) {
    check(stmt_, sqlite3_bind_text(stmt_, index, utf8, -1, SQLITE_STATIC));
    return *this;
}

Statement& Statement::bindText(int index, const QString& value) {
    const QByteArray u = value.toUtf8();
    return bindText(index, std::string_view(u.constData(), size_t(u.size())));
}

Statement& Statement::bindNull(int index) {
    check(stmt_, sqlite3_bind_null(stmt_, index));
    return *this;
}

Statement& Statement::bindColumn(int index, const Statement& from, int col) {
    check(stmt_, sqlite3_bind_value(stmt_, index, sqlite3_column_value(from.stmt_, col)));
    return *this;
}

Statement& Statement::bindAll(const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) bind(i + 1, values.at(i));
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3* connection = sqlite3_db_handle(stmt_);
    const int extended = sqlite3_extended_errcode(connection);
    const QString message = QString::fromUtf8(sqlite3_errmsg(connection));
    sqlite3_reset(stmt_);
    throw makeDbError(rc, extended, message, filesInError(connection, stmt_, extended),
                      QString::fromUtf8(sqlite3_sql(stmt_)));
}

void Statement::run() {
    try {
        while (step()) {
        }
    } catch (...) {
        sqlite3_reset(stmt_);
        throw;
    }
    sqlite3_reset(stmt_);
}

void Statement::reset() {
    sqlite3_reset(stmt_);
}
void Statement::clearBindings() {
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

QString Statement::columnName(int col) const {
    return QString::fromUtf8(sqlite3_column_name(stmt_, col));
}

bool Statement::isNull(int col) const {
    return sqlite3_column_type(stmt_, col) == SQLITE_NULL;
}

bool Statement::isInteger(int col) const {
    return sqlite3_column_type(stmt_, col) == SQLITE_INTEGER;
}

bool Statement::isText(int col) const {
    return sqlite3_column_type(stmt_, col) == SQLITE_TEXT;
}

std::int64_t Statement::columnInt(int col) const {
    return sqlite3_column_int64(stmt_, col);
}

// As columnTextView: one call of the statement for the column.
std::optional<std::int64_t> Statement::columnIfInteger(int col) const {
    sqlite3_value* value = sqlite3_column_value(stmt_, col);
    if (sqlite3_value_type(value) != SQLITE_INTEGER) return std::nullopt;
    return sqlite3_value_int64(value);
}

double Statement::columnDouble(int col) const {
    return sqlite3_column_double(stmt_, col);
}

std::string_view Statement::columnTextView(int col) const {
    // The column's value is read through one call of the statement: the
    // value's own calls take no lock, which a connection of one thread needs
    // none of.
    sqlite3_value* value = sqlite3_column_value(stmt_, col);
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(value));
    if (!p) return {};
    return {p, size_t(sqlite3_value_bytes(value))};
}

QString Statement::columnText(int col) const {
    const auto v = columnTextView(col);
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

QVariant Statement::columnValue(int col) const {
    switch (sqlite3_column_type(stmt_, col)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
            return QVariant::fromValue<qlonglong>(sqlite3_column_int64(stmt_, col));
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt_, col);
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, col)),
                              sqlite3_column_bytes(stmt_, col));
        default:
            return columnText(col);
    }
}

// ---- Database ----------------------------------------------------------------

namespace {

// The files this process holds open, by canonical path.
//
// A connection to a shared file says so to every workstation that sees the
// folder: for as long as it lives, this process holds a read lock on one byte
// of the database file itself. A connection that must be the file's only one
// (one that rewrites or replaces the file) takes the write lock instead, and
// is refused while anyone else holds the file.
//
// Why the database file and no lock file beside it: workstations run as
// different users, each with a umask of its own. A lock file that one user
// makes is often writable by that user alone: the others can neither open it
// for writing nor lock it, and a killed process leaves it behind. The
// database file is there anyway and every workstation's user can write it
// (it could not work on the file otherwise); a read lock needs no more than
// reading; and a lock goes with the process that held it, so nothing stale
// can remain. The locks are advisory and the byte lies past the engine's own
// lock bytes (0x40000000 to 0x400001ff), so the engine's locks never meet it,
// and a lock keeps no one from reading or writing the byte. (With pages of
// 1024 bytes or more it lies on the page that holds the engine's lock bytes,
// which the engine leaves out of the file's data; with 512-byte pages that
// page ends just before it.)
//
// The invariant: a connection to a shared file lives only while this process
// holds the byte through a descriptor kept for the hold alone, for writing
// when the connection must be the file's only one, and then no other
// connection of this process has the file either. The lock belongs to the
// open file (an open file description lock), not to the process, so the
// engine closing one of its own descriptors of the file does not drop it.
// The engine's own locks are the other kind: closing any descriptor of the
// file in this process drops them. So this process keeps one descriptor per
// file, counted over its connections and attaches, and closes one only
// while no connection of its own has the file open: once the last one has
// gone, or while the hold is being taken, before the first one opens. One
// thread takes a file's hold at a time; another thread that wants the same
// file waits for it, and no other file waits meanwhile. Where the system
// refuses locks of the open file, no hold can be kept (a lock of the process
// would go with any descriptor the engine closes) and the file does not open.
constexpr off_t kHoldByte = 0x40000200;

struct OpenFile {
    int connections = 0;  // connections opened on the file (attaches not counted)
    int holds = 0;        // connections and attaches holding the file
    int fd = -1;          // this process's descriptor of the file, while held
    bool exclusive = false;
    bool taking = false;  // a thread of this process is taking the hold
};
std::mutex openFilesMutex;
std::condition_variable holdTaken;  // some file's hold is no longer being taken
std::map<std::string, OpenFile> openFiles;

std::string openFileKey(const fs::path& file) {
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(file, ec);
    return (ec ? file : canonical).string();
}

void forgetIfUnused(const std::string& key) {
    const auto it = openFiles.find(key);
    if (it != openFiles.end() && it->second.connections <= 0 && it->second.holds <= 0 &&
        it->second.fd < 0 && !it->second.taking)
        openFiles.erase(it);
}

void countConnection(const fs::path& file, int delta) {
    const std::string key = openFileKey(file);
    std::lock_guard lock(openFilesMutex);
    openFiles[key].connections += delta;
    forgetIfUnused(key);
}

// Whether the descriptor is still the file the path names.
bool stillNamed(int fd, const fs::path& path) {
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

enum class Hold { Taken, Busy, Failed, Unsupported };

// One attempt at the file's lock; fd gets its descriptor when taken, errno
// the reason when it failed.
Hold tryHold(const fs::path& file, bool exclusive, bool create, int& fd) {
    const int flags = (exclusive ? O_RDWR : O_RDONLY) | (create ? O_CREAT : 0) | O_CLOEXEC;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fd = ::open(file.c_str(), flags, 0666);
        if (fd < 0) return Hold::Failed;
        if (lockRange(fd, exclusive ? F_WRLCK : F_RDLCK, kHoldByte, 1) != 0) {
            const int error = errno;
            ::close(std::exchange(fd, -1));
            errno = error;
            if (locksRefused(error)) return Hold::Unsupported;
            return error == EAGAIN || error == EACCES ? Hold::Busy : Hold::Failed;
        }
        // A repair put a new file in its place meanwhile: the one under the name counts.
        if (stillNamed(fd, file)) return Hold::Taken;
        ::close(std::exchange(fd, -1));
    }
    return Hold::Busy;
}

QString pathText(const fs::path& p) {
    return QString::fromStdString(p.string());
}

// Another connection holds the file that this one must have alone.
DbError inUse(const fs::path& file) {
    return DbError(
        err::InUse,
        QStringLiteral("Impossibile utilizzare '%1'; file gia' in uso").arg(pathText(file)),
        QStringLiteral("Cannot use '%1': the file is already in use").arg(pathText(file)));
}

// A connection that must have the file alone holds it.
DbError busy(const fs::path& file) {
    return said(err::Locked, kBusy, pathText(file));
}

// Takes this process's hold of a shared file (made empty when create is set
// and it is missing). A file another workstation is replacing is waited for
// as long as a busy database is.
void holdFile(const fs::path& file, bool exclusive, bool create) {
    const std::string key = openFileKey(file);
    std::unique_lock lock(openFilesMutex);
    holdTaken.wait(lock, [&] { return !openFiles[key].taking; });
    {
        OpenFile& open = openFiles[key];
        if (open.fd >= 0) {
            if (exclusive) throw inUse(file);
            if (open.exclusive) throw busy(file);
            ++open.holds;
            return;
        }
        open.taking = true;
    }
    lock.unlock();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyWait);
    int fd = -1;
    Hold taken;
    for (;;) {
        taken = tryHold(file, exclusive, create, fd);
        if (taken != Hold::Busy || exclusive || std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const int error = errno;
    lock.lock();
    OpenFile& open = openFiles[key];
    open.taking = false;
    holdTaken.notify_all();
    if (taken == Hold::Taken) {
        open.fd = fd;
        open.exclusive = exclusive;
        ++open.holds;
        return;
    }
    forgetIfUnused(key);
    lock.unlock();
    if (taken == Hold::Unsupported)
        throw DbError(err::CannotOpen,
                      QStringLiteral("Impossibile condividere '%1': il file system non offre i "
                                     "blocchi del file aperto (OFD) che la condivisione richiede")
                          .arg(pathText(file)),
                      QStringLiteral("Cannot share '%1': the file system does not offer the "
                                     "open file (OFD) locks that sharing needs")
                          .arg(pathText(file)));
    if (taken == Hold::Failed) {
        switch (error) {
            case EACCES:
            case EPERM:
            case EROFS:
                throw said(err::CannotOpen, kReadOnly, pathText(file));
            case ENOSPC:
            case EDQUOT:
                throw said(err::CannotOpen, kDiskFull, pathText(file));
            case EIO:
                throw said(err::CannotOpen, kIo, pathText(file));
            default:
                throw said(err::CannotOpen, kCannotOpen,
                           pathText(file) + QStringLiteral(", ") +
                               QString::fromStdString(std::generic_category().message(error)));
        }
    }
    if (exclusive) throw inUse(file);
    throw busy(file);
}

void releaseFile(const fs::path& file) {
    const std::string key = openFileKey(file);
    std::lock_guard lock(openFilesMutex);
    const auto it = openFiles.find(key);
    if (it == openFiles.end() || it->second.fd < 0) return;
    OpenFile& open = it->second;
    if (--open.holds > 0) return;
    // No connection of this process has the file open now: closing the
    // descriptor gives the hold back and drops none of the engine's locks.
    ::close(std::exchange(open.fd, -1));
    forgetIfUnused(key);
}

}  // namespace

int Database::connectionsTo(const fs::path& file) {
    const std::string key = openFileKey(file);
    std::lock_guard lock(openFilesMutex);
    const auto it = openFiles.find(key);
    return it == openFiles.end() ? 0 : it->second.connections;
}

Database::Database(const fs::path& file, Open mode, Sharing sharing) : file_(file) {
    std::error_code ec;
    if (mode != Open::Create && !fs::exists(file, ec))
        throw DbError(
            err::FileNotFound,
            QStringLiteral("File non trovato: %1").arg(QString::fromStdString(file.string())),
            QStringLiteral("File not found: %1").arg(QString::fromStdString(file.string())));
    if (sharing != Sharing::Scratch) {
        holdFile(file_, sharing == Sharing::Exclusive, mode == Open::Create);
        held_ = true;
    }
    // A connection belongs to the thread that opened it (another thread opens
    // its own), so the engine takes no lock of the connection on each call.
    const int flags = SQLITE_OPEN_READWRITE | (mode == Open::Create ? SQLITE_OPEN_CREATE : 0) |
                      SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(file.string().c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // Whatever the engine met, the file did not open.
        const DbError e = makeDbError(rc, db_ ? sqlite3_extended_errcode(db_) : rc,
                                      db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString(),
                                      QString::fromStdString(file.string()));
        sqlite3_close_v2(db_);
        db_ = nullptr;
        close();
        throw DbError(err::CannotOpen, e.italian(), e.english());
    }
    countConnection(file_, 1);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyWait);
    registerJetFunctions(db_);
    registerRowIdentity(db_);
    registerReadIds(db_);
    try {
        // The company's database is damaged where the text of one of the
        // program's tables no longer reads as the program wrote it: its rows
        // would be read into other columns. A state of the file not found
        // whole before is judged by the rows the engine reads to load its
        // schema. The state is taken before the engine reads anything, so what
        // is judged is never older than the state remembered whole.
        const std::string state = mode == Open::ExistingOnly && isCompanyDatabase(file)
                                      ? schemaState(db_, file)
                                      : std::string();
        const bool judge = !state.empty() && !foundWhole(file, state);
        std::optional<DefinitionCheck> check;
        std::optional<SchemaRowsSeen> rows;
        if (judge) {
            check.emplace(QString::fromLatin1(kCompanySchema));
            rows.emplace(db_, *check);
        }
        // The engine then takes a file shorter than its header says, and a
        // schema that names what it lacks, as far as they go.
        if (mode == Open::Damaged) execScript(QStringLiteral("PRAGMA writable_schema=ON;"));
        // A transaction of a shared file keeps its changes in memory until the
        // commit (no spill of the page cache mid-transaction): only the commit
        // takes the exclusive lock, so other workstations keep opening and
        // reading the file while a long run writes.
        // A damaged file whose header the engine cannot read takes none of
        // these: its repair reads the pages itself and writes nothing here.
        const auto settings = [&](const QString& sql) {
            try {
                execScript(sql);
            } catch (const DbError&) {
                if (mode != Open::Damaged) throw;
            }
        };
        if (sharing != Sharing::Scratch)
            settings(QStringLiteral(
                "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA cache_spill=OFF;"));
        else
            settings(QStringLiteral("PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF;"));
        // A page cache of 16 MiB (the engine's default is 2 MiB) holds the
        // inner pages of a table of years of movements, so reading rows by id
        // in a sort order does not fetch the same pages from the file again
        // and again. Pages are only cached as they are read.
        settings(QStringLiteral("PRAGMA cache_size=-16384;"));
        const bool seen = rows && rows->seen();
        rows.reset();
        // Reading the schema now turns a file that is no database into an error
        // here (a damaged file is read as far as it goes, later). The rows the
        // engine read judge the company's file where they were seen, else
        // they are read again.
        if (judge) {
            const QStringList damaged =
                seen ? check->damaged(*this)
                     : damagedDefinitions(*this, QString::fromLatin1(kCompanySchema));
            if (!damaged.isEmpty())
                throw makeDbError(SQLITE_CORRUPT, SQLITE_CORRUPT, QString(),
                                  QString::fromStdString(file.string()));
            rememberWhole(file, state);
        } else if (mode != Open::Damaged) {
            scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        }
    } catch (...) {
        close();
        throw;
    }
}

Database::~Database() {
    close();
}

Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      file_(std::move(other.file_)),
      held_(std::exchange(other.held_, false)),
      attached_(std::move(other.attached_)),
      cache_(std::move(other.cache_)) {
    other.attached_.clear();
}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
        file_ = std::move(other.file_);
        held_ = std::exchange(other.held_, false);
        attached_ = std::move(other.attached_);
        other.attached_.clear();
        cache_ = std::move(other.cache_);
    }
    return *this;
}

void Database::close() {
    cache_.clear();
    if (db_) {
        sqlite3_close_v2(db_);
        countConnection(file_, -1);
    }
    db_ = nullptr;
    // The holds go once the engine has let go of the files.
    for (const auto& [alias, file] : attached_) releaseFile(file);
    attached_.clear();
    if (std::exchange(held_, false)) releaseFile(file_);
}

void Database::raise(int rc, const QString& context) const {
    const QString message =
        db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("database chiuso");
    const int extended = db_ ? sqlite3_extended_errcode(db_) : rc;
    throw makeDbError(rc, extended, message, filesInError(db_, nullptr, extended), context);
}

void Database::exec(const QString& sql, const QVariantList& params) {
    if (params.isEmpty()) {
        execScript(translateJetSql(sql));
        return;
    }
    Statement st(*this, sql, true);
    st.bindAll(params);
    st.run();
}

void Database::execScript(const QString& sql) {
    if (!db_) throw DbError(err::CannotOpen, QStringLiteral("database chiuso"));
    const QByteArray text = sql.toUtf8();
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, text.constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString m = message ? QString::fromUtf8(message) : QString();
        sqlite3_free(message);
        const int extended = sqlite3_extended_errcode(db_);
        throw makeDbError(rc, extended, m, filesInError(db_, nullptr, extended), sql);
    }
}

QVariant Database::scalar(const QString& sql, const QVariantList& params) {
    Statement st(*this, sql, true);
    st.bindAll(params);
    QVariant v;
    if (st.step()) v = st.columnValue(0);
    st.reset();
    return v;
}

Statement Database::prepare(const QString& sql, bool translateJet) {
    return Statement(*this, sql, translateJet);
}

Statement& Database::cached(const QString& sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end())
        it = cache_.emplace(sql, std::make_unique<Statement>(*this, sql, true)).first;
    it->second->reset();
    it->second->clearBindings();
    return *it->second;
}

std::int64_t Database::lastInsertRowid() const {
    return sqlite3_last_insert_rowid(db_);
}
int Database::changes() const {
    return sqlite3_changes(db_);
}

void Database::begin() {
    execScript(QStringLiteral("BEGIN IMMEDIATE"));
}
void Database::commit() {
    execScript(QStringLiteral("COMMIT"));
}
void Database::rollback() {
    if (inTransaction()) execScript(QStringLiteral("ROLLBACK"));
}
bool Database::inTransaction() const {
    return db_ && !sqlite3_get_autocommit(db_);
}

void Database::attach(const fs::path& file, const QString& alias) {
    // An attached file is held open as much as a connected one.
    holdFile(file, false, false);
    try {
        if (!db_) throw DbError(err::CannotOpen, QStringLiteral("database chiuso"));
        const QByteArray sql = QStringLiteral("ATTACH DATABASE ? AS \"%1\"")
                                   .arg(QString(alias).remove(QLatin1Char('"')))
                                   .toUtf8();
        const QByteArray name = QByteArray::fromStdString(file.string());
        sqlite3_stmt* attaching = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &attaching, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_text(attaching, 1, name.constData(), int(name.size()),
                                   SQLITE_TRANSIENT);
        if (rc == SQLITE_OK) rc = sqlite3_step(attaching);
        if (rc != SQLITE_DONE) {
            // What fails here is the file attached (a damaged one, one that
            // cannot be opened), not the connection's own.
            const int extended = sqlite3_extended_errcode(db_);
            const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
            sqlite3_finalize(attaching);
            throw makeDbError(rc, extended, message, QString::fromUtf8(name),
                              QString::fromUtf8(sql));
        }
        sqlite3_finalize(attaching);
    } catch (...) {
        releaseFile(file);
        throw;
    }
    attached_.emplace_back(alias, file);
}

void Database::detach(const QString& alias) {
    execScript(
        QStringLiteral("DETACH DATABASE \"%1\"").arg(QString(alias).remove(QLatin1Char('"'))));
    for (auto it = attached_.begin(); it != attached_.end(); ++it) {
        if (it->first.compare(alias, Qt::CaseInsensitive) != 0) continue;
        const fs::path file = it->second;
        attached_.erase(it);
        releaseFile(file);
        break;
    }
}

bool Database::tableExists(const QString& name) {
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND "
                                 "name = ? COLLATE NOCASE"),
                  {name})
               .toInt() > 0;
}

bool Database::viewExists(const QString& name) {
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='view' AND "
                                 "name = ? COLLATE NOCASE"),
                  {name})
               .toInt() > 0;
}

QStringList Database::columnNames(const QString& tableOrView) {
    Statement st(*this, QStringLiteral("SELECT name FROM pragma_table_info(?)"), false);
    st.bindText(1, tableOrView);
    QStringList names;
    while (st.step()) names << st.columnText(0);
    return names;
}

QStringList Database::integrityCheck(Check depth, int most) {
    Statement st(*this,
                 (depth == Check::Pages ? QStringLiteral("PRAGMA quick_check(%1)")
                                        : QStringLiteral("PRAGMA integrity_check(%1)"))
                     .arg(std::max(most, 1)),
                 false);
    QStringList findings;
    while (st.step()) findings << st.columnText(0);
    return findings;
}

fs::path Database::backupTo(const fs::path& target, const fs::path& temp) {
    std::error_code ec;
    fs::path journal = temp;
    journal += "-journal";
    sqlite3* dest = nullptr;
    int rc = sqlite3_open_v2(temp.string().c_str(), &dest,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(dest, "main", db_, "main");
        if (backup) {
            do {
                rc = sqlite3_backup_step(backup, -1);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(50);
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        } else {
            rc = sqlite3_errcode(dest);
        }
    }
    const QString message = dest ? QString::fromUtf8(sqlite3_errmsg(dest)) : QString();
    sqlite3_close_v2(dest);
    if (rc != SQLITE_OK) {
        fs::remove(temp, ec);
        fs::remove(journal, ec);
        // The file read is damaged, or the copy could not be written.
        const int primary = rc & 0xff;
        throw makeDbError(
            rc, rc, message,
            pathText(primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? file_ : target));
    }
    const fs::path placed = placeUnderFreeName(temp, target);
    if (placed.empty()) {
        const std::string why = std::generic_category().message(errno);
        fs::remove(temp, ec);
        fs::remove(journal, ec);
        throw DbError(err::CannotOpen, QString::fromStdString("Copia non riuscita: " + why),
                      QString::fromStdString("Copy failed: " + why));
    }
    return placed;
}

void Database::compactInto(const fs::path& target) {
    std::error_code ec;
    if (fs::exists(target, ec))
        throw DbError(
            err::CannotOpen,
            QStringLiteral("Il file %1 esiste gia'").arg(QString::fromStdString(target.string())));
    Statement st(*this, QStringLiteral("VACUUM INTO ?"), false);
    st.bindText(1, QString::fromStdString(target.string()));
    st.run();
}

// ---- Transaction -------------------------------------------------------------

Transaction::Transaction(Database& db, Begin begin) : db_(db) {
    if (begin == Begin::Immediate)
        db_.begin();
    else
        db_.execScript(QStringLiteral("BEGIN"));
}

Transaction::~Transaction() {
    if (!done_) {
        try {
            db_.rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit() {
    db_.commit();
    done_ = true;
}

// ---- Copying a database file ----------------------------------------------

namespace {

// Whether the file system of folder has less room left than bytes: a write
// that failed there failed for want of room, whatever the system said (a
// share may say an input or output error).
bool noRoomFor(const fs::path& folder, std::uintmax_t bytes) {
    std::error_code ec;
    const fs::space_info space = fs::space(folder, ec);
    return !ec && space.available < bytes;
}

// A write of the new file that failed with error, with bytes still to write.
DbError writeFailed(int error, const fs::path& target, const QString& named, std::uintmax_t bytes) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return said(err::Generic, kDiskFull, named);
        case EACCES:
        case EPERM:
        case EROFS:
            return said(err::NotUpdatable, kReadOnly, named);
        case EFBIG:
            return said(err::Generic, kTooLarge, named);
        default:
            if (noRoomFor(target.parent_path(), bytes)) return said(err::Generic, kDiskFull, named);
            if (error == EIO) return said(err::Generic, kIo, named);
            return said(err::CannotOpen, kCannotCreate,
                        named + QStringLiteral(", ") +
                            QString::fromStdString(std::generic_category().message(error)));
    }
}

}  // namespace

void copyDatabaseFile(const fs::path& from, const fs::path& to, const fs::path& named) {
    const QString shown = pathText(named.empty() ? to : named);
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        if (errno == ENOENT)
            throw DbError(err::FileNotFound,
                          QStringLiteral("File non trovato: %1").arg(pathText(from)),
                          QStringLiteral("File not found: %1").arg(pathText(from)));
        throw said(err::CannotOpen, kCannotOpen, pathText(from));
    }
    struct stat st {};
    const std::uintmax_t size = ::fstat(in, &st) == 0 ? std::uintmax_t(st.st_size) : 0;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        throw writeFailed(error, to, shown, size);
    }
    // Invariant: nothing is left under the new name but a whole, durable copy.
    std::uintmax_t written = 0;
    std::optional<DbError> failed;
    std::vector<char> buffer(1 << 16);
    while (!failed) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = said(err::Generic, kIo, pathText(from));
        if (n <= 0) break;
        for (ssize_t at = 0; at < n && !failed;) {
            const ssize_t w = ::write(out, buffer.data() + at, size_t(n - at));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) {
                failed = writeFailed(errno, to, shown, size > written ? size - written : 1);
            } else {
                at += w;
                written += std::uintmax_t(w);
            }
        }
    }
    if (!failed && ::fsync(out) != 0) failed = writeFailed(errno, to, shown, 1);
    if (::close(out) != 0 && !failed) failed = writeFailed(errno, to, shown, 1);
    ::close(in);
    if (failed) {
        ::unlink(to.c_str());
        throw *failed;
    }
}

}  // namespace data
