#include "data/schema.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QResource>
#include <QSet>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "data/btreereader.h"
#include "data/database.h"
#include "data/sqllexer.h"

namespace data {

namespace fs = std::filesystem;

QStringList schemaNames() {
    QStringList names;
    const QStringList files = QDir(QStringLiteral(":/schema")).entryList({QStringLiteral("*.sql")});
    for (const QString& f : files) names << f.chopped(4);
    return names;
}

QString schemaText(const QString& name) {
    QFile f(QStringLiteral(":/schema/") + name + QStringLiteral(".sql"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

void createDatabase(const fs::path& target, const QString& schemaSql) {
    fs::path temp = target;
    temp += ".new";
    std::error_code ec;
    fs::remove(temp, ec);
    try {
        Database db(temp, Database::Open::Create, Sharing::Scratch);
        db.execScript(
            QStringLiteral("PRAGMA journal_mode=DELETE; BEGIN;") + schemaSql +
            QStringLiteral("\n;PRAGMA user_version=%1;COMMIT;").arg(schemaStamp(schemaSql)));
        db.close();
    } catch (...) {
        fs::remove(temp, ec);
        throw;
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw DbError(
            err::CannotOpen,
            QStringLiteral("Impossibile creare %1").arg(QString::fromStdString(target.string())),
            QStringLiteral("Cannot create %1").arg(QString::fromStdString(target.string())));
    }
}

void createFromSchema(const QString& name, const fs::path& target) {
    const QString sql = schemaText(name);
    if (sql.isEmpty())
        throw DbError(err::FileNotFound, QStringLiteral("Schema mancante: %1").arg(name));
    createDatabase(target, sql);
}

int schemaStamp(const QString& schemaSql) {
    // FNV-1a over the text; kept positive and non-zero, since 0 is the stamp of
    // a database that never had one.
    std::uint32_t h = 2166136261u;
    for (const char c : schemaSql.toUtf8()) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    const int stamp = static_cast<int>(h & 0x7fffffffu);
    return stamp == 0 ? 1 : stamp;
}

QString appendedDefinition(Database& reference, const QString& table, const QString& column) {
    const char* type = nullptr;
    const char* collation = nullptr;
    int notNull = 0, primaryKey = 0, autoIncrement = 0;
    const QByteArray t = table.toUtf8(), c = column.toUtf8();
    sqlite3_table_column_metadata(reference.handle(), "main", t.constData(), c.constData(), &type,
                                  &collation, &notNull, &primaryKey, &autoIncrement);
    QString def = QLatin1Char('"') + column + QLatin1Char('"');
    if (type && *type) def += QLatin1Char(' ') + QString::fromUtf8(type);
    if (collation &&
        QString::fromUtf8(collation).compare(QLatin1String("BINARY"), Qt::CaseInsensitive))
        def += QStringLiteral(" COLLATE ") + QString::fromUtf8(collation);
    Statement info = reference.prepare(QStringLiteral("SELECT dflt_value FROM pragma_table_info(?) "
                                                      "WHERE name = ?"),
                                       false);
    info.bind(1, table).bind(2, column);
    QString defaultValue;
    if (info.step() && !info.isNull(0)) defaultValue = info.columnText(0);
    if (!defaultValue.isEmpty()) {
        if (notNull) def += QStringLiteral(" NOT NULL");
        def += QStringLiteral(" DEFAULT ") + defaultValue;
    }
    return def;
}

namespace {

// Copies the rows the schema seeded a table with into the same table of db.
void copySeedRows(Database& reference, Database& db, const QString& table, bool keepExisting) {
    const QString quoted =
        QLatin1Char('"') + QString(table).replace('"', QLatin1String("\"\"")) + QLatin1Char('"');
    Statement read = reference.prepare(QStringLiteral("SELECT * FROM ") + quoted, false);
    std::unique_ptr<Statement> write;
    while (read.step()) {
        const int n = read.columnCount();
        if (!write) {
            QStringList names, marks;
            for (int i = 0; i < n; ++i) {
                names << QLatin1Char('"') + read.columnName(i) + QLatin1Char('"');
                marks << QStringLiteral("?");
            }
            write = std::make_unique<Statement>(
                db.prepare(QStringLiteral("INSERT %1 INTO %2 (%3) VALUES (%4)")
                               .arg(keepExisting ? QStringLiteral("OR IGNORE") : QString(), quoted,
                                    names.join(','), marks.join(',')),
                           false));
        }
        for (int i = 0; i < n; ++i) write->bind(i + 1, read.columnValue(i));
        write->run();
        write->clearBindings();
    }
}

// The UPDATE statements of a schema text, in their order. A statement ends
// where the engine finds it complete (a trigger's body holds semicolons).
QStringList rowUpdates(const QString& schemaSql) {
    QStringList updates;
    QString statement;
    for (const QString& line : schemaSql.split(QLatin1Char('\n'))) {
        statement += line + QLatin1Char('\n');
        if (!sqlite3_complete(statement.toUtf8().constData())) continue;
        const std::vector<SqlToken> tokens = tokenizeSql(statement);
        if (!tokens.empty() && isWord(statement, tokens.front(), "UPDATE"))
            updates << statement.trimmed();
        statement.clear();
    }
    return updates;
}

}  // namespace

std::vector<SchemaObject> schemaObjects(Database& db) {
    std::vector<SchemaObject> objects;
    Statement st =
        db.prepare(QStringLiteral("SELECT type, name, tbl_name, sql, rootpage FROM "
                                  "main.sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE "
                                  "'sqlite_%' ORDER BY rowid"),
                   false);
    while (st.step())
        objects.push_back({st.columnText(0), st.columnText(1), st.columnText(2), st.columnText(3),
                           std::uint32_t(st.columnInt(4))});
    return objects;
}

bool upgradeDatabase(Database& db, const QString& schemaSql) {
    const int stamp = schemaStamp(schemaSql);
    if (db.scalar(QStringLiteral("PRAGMA user_version")).toInt() == stamp) return false;

    Database reference(std::filesystem::path(":memory:"), Database::Open::Create, Sharing::Scratch);
    reference.execScript(schemaSql);
    const std::vector<SchemaObject> wanted = schemaObjects(reference);

    Transaction tx(db);
    QSet<QString> present;
    QHash<QString, QString> presentSql;
    for (const SchemaObject& o : schemaObjects(db)) {
        present.insert(o.type + QLatin1Char(':') + o.name.toLower());
        presentSql.insert(o.type + QLatin1Char(':') + o.name.toLower(), o.sql);
    }
    auto has = [&](const SchemaObject& o) {
        return present.contains(o.type + QLatin1Char(':') + o.name.toLower());
    };

    bool changed = false;
    // Tables first, then their columns, then what stands on them.
    for (const SchemaObject& o : wanted) {
        if (o.type != QLatin1String("table")) continue;
        if (!has(o)) {
            db.execScript(o.sql);
            copySeedRows(reference, db, o.name, false);
            changed = true;
            continue;
        }
        const QStringList existing = db.columnNames(o.name);
        for (const QString& column : reference.columnNames(o.name)) {
            if (existing.contains(column, Qt::CaseInsensitive)) continue;
            db.execScript(QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN %2")
                              .arg(o.name, appendedDefinition(reference, o.name, column)));
            changed = true;
        }
        // The table naming the base table of updatable views is the program's
        // own bookkeeping: it follows the schema.
        if (o.name == QLatin1String("_ViewBase")) copySeedRows(reference, db, o.name, true);
    }
    for (const SchemaObject& o : wanted) {
        if (o.type == QLatin1String("table")) continue;
        const QString key = o.type + QLatin1Char(':') + o.name.toLower();
        if (has(o)) {
            if (o.type != QLatin1String("view") || presentSql.value(key) == o.sql) continue;
            db.execScript(QStringLiteral("DROP VIEW \"%1\"").arg(o.name));
        }
        db.execScript(o.sql);
        changed = true;
    }
    // The rows stored before a trigger of the schema existed are brought to
    // what it keeps from then on.
    for (const QString& update : rowUpdates(schemaSql)) {
        db.execScript(update);
        changed = changed || db.changes() > 0;
    }
    db.execScript(QStringLiteral("PRAGMA user_version=%1").arg(stamp));
    tx.commit();
    return changed;
}

bool upgradeFromSchema(Database& db, const QString& name) {
    const QString sql = schemaText(name);
    if (sql.isEmpty())
        throw DbError(err::FileNotFound, QStringLiteral("Schema mancante: %1").arg(name));
    return upgradeDatabase(db, sql);
}

namespace {

// Whether a token that starts a part of a table's column list opens a table
// constraint.
bool opensTableConstraint(const QString& sql, const SqlToken& t) {
    if (t.type != SqlToken::Word) return false;
    // Most parts are columns: their first letter alone tells.
    const char16_t first = sql[t.begin].toUpper().unicode();
    if (first != u'C' && first != u'P' && first != u'U' && first != u'F') return false;
    for (const char* word : {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"})
        if (isWord(sql, t, word)) return true;
    return false;
}

std::optional<TableText> splitTableText(const QString& sql) {
    qsizetype open = -1, close = -1;
    std::vector<qsizetype> commas;
    std::vector<bool> constraints;
    bool partStarts = false;
    for (const SqlToken& t : tokenizeSql(sql)) {
        if (partStarts) {
            constraints.push_back(opensTableConstraint(sql, t));
            partStarts = false;
        }
        if (t.type != SqlToken::Symbol) continue;
        const QChar c = sql[t.begin];
        if (open < 0) {
            if (c == QLatin1Char('(')) open = t.begin, partStarts = true;
        } else if (c == QLatin1Char(')') && t.depth == 0) {
            close = t.begin;
            break;
        } else if (c == QLatin1Char(',') && t.depth == 1) {
            commas.push_back(t.begin);
            partStarts = true;
        }
    }
    if (open < 0 || close < 0) return std::nullopt;
    TableText text{sql.left(open + 1), {}, sql.mid(close), {}};
    qsizetype from = open + 1;
    commas.push_back(close);
    for (const qsizetype comma : commas) {
        text.parts << sql.mid(from, comma - from);
        from = comma + 1;
    }
    // An empty part (or the list's end) opens none.
    constraints.resize(std::size_t(text.parts.size()), false);
    text.constraints = std::move(constraints);
    return text;
}

// The name a column definition gives, unquoted; empty where it gives none.
QString partName(const QString& part, const std::vector<SqlToken>& tokens) {
    if (tokens.empty()) return {};
    const SqlToken& t = tokens.front();
    const QString text = tokenText(part, t);
    if (t.type == SqlToken::Word) return text;
    if (t.type != SqlToken::Ident || text.size() < 2) return {};
    QString name = text.mid(1, text.size() - 2);
    if (text.front() != QLatin1Char('['))
        name.replace(QString(2, text.front()), QString(text.front()));
    return name;
}

QString partName(const QString& part) {
    return partName(part, tokenizeSql(part));
}

// Whether a column definition of a file's text may be the definition given
// (as the program writes one of its columns, or as the upgrade appends it),
// damaged: one character changed, added or taken away, or what names the
// column changed into a text that shares something with the name, the rest
// as written (a name appended keeps its quotes).
bool mayBeDamaged(const QString& part, const QString& definition) {
    const QStringView a(part), b(definition);
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    qsizetype j = 0;
    while (j < a.size() - i && j < b.size() - i && a[a.size() - 1 - j] == b[b.size() - 1 - j]) ++j;
    if (a.size() - i - j <= 1 && b.size() - i - j <= 1) return true;
    const std::vector<SqlToken> tokens = tokenizeSql(definition);
    if (tokens.empty()) return false;
    const QStringView rest = b.mid(tokens.front().end).trimmed();
    // What names the column, whatever the damage made of it: all before the
    // rest, where anything is left of it.
    if (!a.endsWith(rest) || (tokens.front().type == SqlToken::Ident && !a.startsWith(b[0])))
        return false;
    const QStringView head = a.chopped(rest.size()).trimmed();
    return head.isEmpty() || namesShare(head, b.chopped(rest.size()));
}

}  // namespace

// A table's name and text as a file made from a schema stores them.
struct StoredText {
    std::string_view name;
    std::string_view sql;
};

namespace {

const std::vector<StoredText>& storedTexts(const QString& schemaName);

// The definition an upgrade appends for a column the program defines as
// part, as the engine reads the program's definition back: the name quoted,
// the declared type as written, a collation other than the engine's own,
// and NOT NULL and DEFAULT only where a default is given (what ALTER TABLE
// can add to rows already stored).
QString appendedForm(const QString& part, const std::vector<SqlToken>& tokens) {
    const auto opensConstraint = [&](const SqlToken& t) {
        if (t.type != SqlToken::Word) return false;
        for (const char* word : {"CONSTRAINT", "PRIMARY", "NOT", "NULL", "UNIQUE", "CHECK",
                                 "DEFAULT", "COLLATE", "REFERENCES", "GENERATED", "AS"})
            if (isWord(part, t, word)) return true;
        return false;
    };
    std::size_t i = 1;
    const int depth = tokens.empty() ? 0 : tokens.front().depth;
    qsizetype typeBegin = -1, typeEnd = -1;
    for (; i < tokens.size() && !(tokens[i].depth == depth && opensConstraint(tokens[i])); ++i) {
        if (typeBegin < 0) typeBegin = tokens[i].begin;
        typeEnd = tokens[i].end;
    }
    QString collation, defaultValue;
    bool notNull = false;
    const auto unquoted = [&](const SqlToken& t) {
        const QString text = tokenText(part, t);
        return t.type == SqlToken::Ident || t.type == SqlToken::String
                   ? text.mid(1, text.size() - 2)
                   : text;
    };
    for (; i < tokens.size(); ++i) {
        const SqlToken& t = tokens[i];
        if (t.depth != depth) continue;
        if (isWord(part, t, "COLLATE") && i + 1 < tokens.size()) {
            collation = unquoted(tokens[++i]);
        } else if (isWord(part, t, "NOT") && i + 1 < tokens.size() &&
                   isWord(part, tokens[i + 1], "NULL")) {
            notNull = true;
            ++i;
        } else if (isWord(part, t, "DEFAULT") && i + 1 < tokens.size()) {
            const SqlToken& v = tokens[++i];
            if (v.type == SqlToken::Symbol && part[v.begin] == QLatin1Char('(')) {
                // The expression within the parentheses, as written.
                std::size_t close = i + 1;
                while (close < tokens.size() && tokens[close].depth > v.depth) ++close;
                if (close < tokens.size())
                    defaultValue = part.mid(v.end, tokens[close].begin - v.end);
                i = close;
            } else if (v.type == SqlToken::Symbol && i + 1 < tokens.size()) {
                // A signed number: a minus is kept, a plus is not.
                const SqlToken& number = tokens[++i];
                defaultValue = part[v.begin] == QLatin1Char('-')
                                   ? part.mid(v.begin, number.end - v.begin)
                                   : tokenText(part, number);
            } else {
                defaultValue = tokenText(part, v);
            }
        }
    }
    QString def = QLatin1Char('"') + partName(part, tokens) + QLatin1Char('"');
    if (typeBegin >= 0) def += QLatin1Char(' ') + part.mid(typeBegin, typeEnd - typeBegin);
    if (!collation.isEmpty() && collation.compare(QLatin1String("BINARY"), Qt::CaseInsensitive))
        def += QStringLiteral(" COLLATE ") + collation;
    if (!defaultValue.isEmpty()) {
        if (notNull) def += QStringLiteral(" NOT NULL");
        def += QStringLiteral(" DEFAULT ") + defaultValue;
    }
    return def;
}

}  // namespace

const std::vector<ProgramTable>& programTables(const QString& schemaName) {
    static std::mutex mutex;
    static std::map<QString, std::vector<ProgramTable>> made;
    const std::lock_guard<std::mutex> lock(mutex);
    if (const auto found = made.find(schemaName); found != made.end()) return found->second;
    // Read from the schema's own text, as a file made from it stores each
    // table's, without the engine.
    std::vector<ProgramTable> tables;
    for (const StoredText& stored : storedTexts(schemaName)) {
        ProgramTable t;
        t.nameBytes = QByteArray(stored.name.data(), qsizetype(stored.name.size()));
        t.name = QString::fromUtf8(t.nameBytes);
        t.sqlBytes = QByteArray(stored.sql.data(), qsizetype(stored.sql.size()));
        t.sql = QString::fromUtf8(t.sqlBytes);
        t.text = splitTableText(t.sql);
        if (const std::optional<TableText>& text = t.text)
            for (qsizetype k = 0; k < text->parts.size(); ++k) {
                if (text->constraints[std::size_t(k)]) continue;
                const QString& part = text->parts[k];
                const std::vector<SqlToken> tokens = tokenizeSql(part);
                t.columns << partName(part, tokens);
                t.definitions << part.trimmed();
                t.appendedAs << appendedForm(part, tokens);
            }
        tables.push_back(std::move(t));
    }
    return made.emplace(schemaName, std::move(tables)).first->second;
}

bool namesShare(QStringView a, QStringView b) {
    const auto folded = [](QStringView text) {
        QString name;
        for (const QChar c : text) {
            if (c.unicode() < 0x80 && !c.isLetterOrNumber() && c != QLatin1Char('_')) continue;
            name += c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? QChar(c.unicode() + 32) : c;
        }
        return name;
    };
    const QString x = folded(a), y = folded(b);
    if (x.isEmpty() || y.isEmpty()) return false;
    // Bytes written over in place keep the name's length and the characters
    // they spared where they stood.
    if (x.size() == y.size())
        for (qsizetype i = 0; i < x.size(); ++i)
            if (x[i] == y[i]) return true;
    if (x.size() == 1 || y.size() == 1)
        return x.size() == 1 ? y.contains(x.front()) : x.contains(y.front());
    for (qsizetype i = 0; i + 1 < x.size(); ++i)
        if (y.contains(QStringView(x).mid(i, 2))) return true;
    return false;
}

bool mayBeUnderDamagedName(const QString& part, const ProgramTable& table, qsizetype k,
                           bool inPlace) {
    return k >= 0 && k < table.definitions.size() &&
           ((inPlace && mayBeDamaged(part, table.definitions[k])) ||
            mayBeDamaged(part, table.appendedAs[k]));
}

QStringList columnDefinitions(const QString& sql) {
    QStringList definitions;
    if (const std::optional<TableText> text = splitTableText(sql))
        for (qsizetype i = 0; i < text->parts.size(); ++i)
            if (!text->constraints[std::size_t(i)]) definitions << text->parts[i].trimmed();
    return definitions;
}

QString columnName(const QString& definition) {
    return partName(definition);
}

bool readsAsWritten(const QString& sql, const ProgramTable& table,
                    const std::function<std::optional<std::size_t>()>& mostStored) {
    if (sql == table.sql) return true;
    const std::optional<TableText> file = splitTableText(sql);
    const std::optional<TableText>& program = table.text;
    if (!file || !program || file->head != program->head || file->tail != program->tail)
        return false;
    // The program's table constraints stand last, as written: the upgrade
    // and the user append columns before them.
    qsizetype programColumns = program->parts.size();
    while (programColumns > 0 && program->constraints[std::size_t(programColumns - 1)])
        --programColumns;
    const qsizetype constraints = program->parts.size() - programColumns;
    if (programColumns != table.columns.size() || file->parts.size() < constraints) return false;
    const qsizetype fileColumns = file->parts.size() - constraints;
    for (qsizetype k = 0; k < constraints; ++k)
        if (file->parts[fileColumns + k] != program->parts[programColumns + k]) return false;
    // The program's columns in its order, each as the program defines it.
    std::vector<bool> present(std::size_t(programColumns), false);
    qsizetype f = 0, nextInOrder = 0;
    for (; f < fileColumns; ++f) {
        const QString part = file->parts[f].trimmed();
        qsizetype k = nextInOrder;
        while (k < programColumns && program->parts[k].trimmed() != part) ++k;
        if (k == programColumns) break;
        present[std::size_t(k)] = true;
        nextInOrder = k + 1;
    }
    // Then the columns an upgrade appended, as it appends them, and the
    // user's own.
    bool appended = false;
    QStringList users;
    for (; f < fileColumns; ++f) {
        const QString part = file->parts[f].trimmed();
        qsizetype k = 0;
        while (k < programColumns && (present[std::size_t(k)] || part != table.appendedAs[k])) ++k;
        if (k < programColumns) {
            present[std::size_t(k)] = appended = true;
            continue;
        }
        const QString name = partName(part);
        if (name.isEmpty() || table.columns.contains(name, Qt::CaseInsensitive)) return false;
        users << part;
    }
    // A column of the user's where one of the program's is missing may be
    // that column under a damaged name: it is the user's only where written
    // otherwise than every missing one, as the program writes it in its
    // place (past the columns in the program's order) and as the upgrade
    // appends it anywhere after them.
    bool missing = false;
    for (qsizetype k = 0; k < programColumns; ++k) {
        if (present[std::size_t(k)]) continue;
        missing = true;
        for (const QString& part : users)
            if (mayBeUnderDamagedName(part, table, k, k >= nextInOrder)) return false;
    }
    // The very columns of the program's text in a text that is not the
    // program's differ where nothing explains it.
    if (!missing && !appended && users.isEmpty()) return false;
    const std::optional<std::size_t> most = mostStored ? mostStored() : std::nullopt;
    return !most || *most <= std::size_t(fileColumns);
}

QStringList appendedColumns(const QString& sql, const ProgramTable& table) {
    QStringList columns;
    if (const std::optional<TableText> text = splitTableText(sql))
        for (const QString& part : text->parts) {
            const qsizetype k = table.appendedAs.indexOf(part.trimmed());
            if (k >= 0) columns << table.columns[k];
        }
    return columns;
}

namespace {

// The texts of a schema's tables, read from the schema's own bytes without
// the engine: each CREATE TABLE statement that starts a line after the
// first, from its name to the last closing parenthesis before its semicolon,
// after "CREATE TABLE ", as the engine stores it (the schema files open with
// a comment and keep semicolons out of their tables' comments).
std::vector<StoredText> storedTextsOf(std::string_view schema) {
    static constexpr std::string_view create = "\nCREATE TABLE ";
    std::vector<StoredText> texts;
    for (std::size_t found = schema.find(create); found != std::string_view::npos;
         found = schema.find(create, found + create.size())) {
        const std::size_t at = found + 1;
        const std::size_t close = schema.rfind(')', schema.find(';', at));
        const std::size_t name = found + create.size();
        std::size_t nameEnd = name;
        while (nameEnd < schema.size() && schema[nameEnd] != ' ' && schema[nameEnd] != '(' &&
               schema[nameEnd] != '\n')
            ++nameEnd;
        if (close != std::string_view::npos && close > nameEnd)
            texts.push_back(
                {schema.substr(name, nameEnd - name), schema.substr(at, close + 1 - at)});
    }
    return texts;
}

// A schema's bytes as compiled in and the texts of its tables within them.
struct StoredSchema {
    QByteArray bytes;
    std::vector<StoredText> tables;
};

const std::vector<StoredText>& storedTexts(const QString& schemaName) {
    static std::mutex mutex;
    static std::map<QString, StoredSchema> read;
    const std::lock_guard<std::mutex> lock(mutex);
    if (const auto found = read.find(schemaName); found != read.end()) return found->second.tables;
    // The schema's bytes as compiled in, never turned into text and back.
    // The build stores the schema files uncompressed: the bytes are read in
    // place, and the texts point into them for the life of the process.
    const QResource schema(QStringLiteral(":/schema/") + schemaName + QStringLiteral(".sql"),
                           QLocale::c());
    StoredSchema& stored = read[schemaName];
    stored.bytes = schema.uncompressedData();
    stored.tables = storedTextsOf({stored.bytes.constData(), std::size_t(stored.bytes.size())});
    return stored.tables;
}

// The pages of the main file of a connection, read as they stand on disk;
// nothing where they cannot be read. The caller holds the engine's shared
// lock on the file while it reads them: no other connection writes meanwhile.
std::optional<BtreeReader> pagesOf(sqlite3* connection) {
    sqlite3_file* file = nullptr;
    sqlite3_int64 size = 0;
    if (sqlite3_file_control(connection, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file || !file->pMethods || file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return std::nullopt;
    try {
        return BtreeReader(
            [file](std::uint64_t at, void* buffer, std::size_t n) {
                return file->pMethods->xRead(file, buffer, int(n), sqlite3_int64(at)) == SQLITE_OK;
            },
            std::uint64_t(size));
    } catch (const DbError&) {
        return std::nullopt;
    }
}

// The same for the file db has open, under the engine's shared lock where db
// holds none yet (began then tells a read transaction is to be ended).
std::optional<BtreeReader> pagesOf(Database& db, bool& began) {
    sqlite3* connection = db.handle();
    if (sqlite3_get_autocommit(connection)) {
        sqlite3_stmt* lock = nullptr;
        began = sqlite3_exec(connection, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (began && sqlite3_prepare_v2(connection, "SELECT 1 FROM main.sqlite_master", -1, &lock,
                                        nullptr) == SQLITE_OK)
            sqlite3_step(lock);
        sqlite3_finalize(lock);
    }
    return pagesOf(connection);
}

// Whether two names are one to the engine, which folds ASCII letters alone.
bool sameName(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::vector<std::pair<QString, QString>> programTableTexts(const QString& schemaName) {
    std::vector<std::pair<QString, QString>> texts;
    for (const StoredText& t : storedTexts(schemaName))
        texts.emplace_back(QString::fromUtf8(t.name.data(), qsizetype(t.name.size())),
                           QString::fromUtf8(t.sql.data(), qsizetype(t.sql.size())));
    return texts;
}

DefinitionCheck::DefinitionCheck(const QString& schemaName)
    : schemaName_(schemaName), texts_(&storedTexts(schemaName)) {}

void DefinitionCheck::row(std::string_view type, std::string_view name, std::uint32_t root,
                          std::string_view sql, sqlite3* reading) {
    if (!judgesKind(type)) return;
    const auto text = std::find_if(texts_->begin(), texts_->end(),
                                   [&](const StoredText& t) { return sameName(name, t.name); });
    if (text == texts_->end() || sql == text->sql) return;
    // Only a text that differs from the program's is read further.
    Differing& differing = differing_.emplace_back(
        Differing{QByteArray(text->name.data(), qsizetype(text->name.size())),
                  QString::fromUtf8(sql.data(), qsizetype(sql.size())), root, std::nullopt});
    if (!reading || root == 0) return;
    if (!pagesTried_) {
        pagesTried_ = true;
        // The pages of a file in write-ahead-log mode may be older on disk
        // than in its log: they are read once the opening has turned the
        // file back to a rollback journal, as are those that cannot be read.
        std::optional<BtreeReader> pages = pagesOf(reading);
        if (pages && !pages->writeAheadLog())
            pages_ = std::make_shared<BtreeReader>(std::move(*pages));
    }
    if (pages_) differing.mostStored = pages_->mostValuesOfFirstLeaf(root);
}

QStringList DefinitionCheck::damaged(Database& db) const {
    QStringList damaged;
    // The file's pages, read only for a text that reads, under the engine's
    // shared lock: no other connection writes meanwhile.
    std::optional<BtreeReader> pages;
    bool read = false, began = false;
    for (const Differing& text : differing_) {
        const std::string_view name(text.name.constData(), std::size_t(text.name.size()));
        const std::vector<ProgramTable>& tables = programTables(schemaName_);
        const auto table = std::find_if(tables.begin(), tables.end(), [&](const ProgramTable& t) {
            return sameName({t.nameBytes.constData(), std::size_t(t.nameBytes.size())}, name);
        });
        if (table == tables.end() || damaged.contains(table->name)) continue;
        const auto mostStored = [&]() -> std::optional<std::size_t> {
            if (text.mostStored) return *text.mostStored;
            if (text.root == 0) return std::nullopt;
            if (!read) {
                read = true;
                pages = pagesOf(db, began);
            }
            return pages ? pages->mostValuesOfFirstLeaf(text.root) : std::nullopt;
        };
        if (!readsAsWritten(text.sql, *table, mostStored)) damaged << table->name;
    }
    if (began) sqlite3_exec(db.handle(), "COMMIT", nullptr, nullptr, nullptr);
    return damaged;
}

QStringList damagedDefinitions(Database& db, const QString& schemaName) {
    DefinitionCheck check(schemaName);
    {
        Statement rows = db.prepare(
            QStringLiteral("SELECT type, name, rootpage, sql FROM main.sqlite_master"), false);
        while (rows.step())
            check.row(rows.columnTextView(0), rows.columnTextView(1),
                      std::uint32_t(rows.columnInt(2)), rows.columnTextView(3));
    }
    return check.damaged(db);
}

QString databaseFileName(const QString& schemaName) {
    return schemaName + QStringLiteral(".mdb");
}

}  // namespace data
