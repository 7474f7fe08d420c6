#include "data/damagedschema.h"

#include <sqlite3.h>

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "data/database.h"
#include "data/dberror.h"

namespace data::repairing {

namespace fs = std::filesystem;

QString pathText(const fs::path& p) {
    return QString::fromStdString(p.string());
}

QString quotedName(QString name) {
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

void makeFromDamagedText(Database& db, const QString& sql) {
    const QByteArray text = sql.toUtf8();
    const auto refuse = [&] {
        throw DbError(err::CannotOpen, QStringLiteral("Definizione non valida: %1").arg(sql));
    };
    if (!sql.trimmed().startsWith(QLatin1String("CREATE "), Qt::CaseInsensitive)) refuse();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db.handle(), text.constData(), int(text.size()), &st, &tail) !=
            SQLITE_OK ||
        !st) {
        sqlite3_finalize(st);
        refuse();
    }
    for (; tail && *tail; ++tail)
        if (*tail != ' ' && *tail != '\n' && *tail != '\t' && *tail != '\r' && *tail != ';') {
            sqlite3_finalize(st);
            refuse();
        }
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) refuse();
}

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

namespace {

// The kind of object a definition makes, from its own first words ("table"
// for CREATE TABLE, CREATE TEMP TABLE, CREATE VIRTUAL TABLE ...); empty where
// they make none.
QString kindMadeBy(const QString& sql) {
    static const QRegularExpression words(
        QStringLiteral("^\\s*CREATE\\s+(?:(?:TEMP|TEMPORARY|VIRTUAL|UNIQUE)\\s+)?"
                       "(TABLE|INDEX|VIEW|TRIGGER)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = words.match(sql);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// The name a definition gives what it makes, unquoted; empty where its
// first words name nothing.
QString nameMadeBy(const QString& sql) {
    static const QString name = QStringLiteral(
        "(?:\"((?:[^\"]|\"\")*)\"|\\[([^\\]]*)\\]|`((?:[^`]|``)*)`|([^\\s\"\\[`(.,;]+))");
    static const QRegularExpression words(
        QStringLiteral("^\\s*CREATE\\s+(?:(?:TEMP|TEMPORARY|VIRTUAL|UNIQUE)\\s+)?"
                       "(?:TABLE|INDEX|VIEW|TRIGGER)\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?"
                       "(?:%1\\s*\\.\\s*)?%1")
            .arg(name),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = words.match(sql);
    if (!m.hasMatch()) return {};
    // The groups of the object's own name: the last four.
    if (!m.captured(5).isNull())
        return m.captured(5).replace(QLatin1String("\"\""), QLatin1String("\""));
    if (!m.captured(6).isNull()) return m.captured(6);
    if (!m.captured(7).isNull())
        return m.captured(7).replace(QLatin1String("``"), QLatin1String("`"));
    return m.captured(8);
}

const QStringList& kindsOfObject() {
    static const QStringList kinds{QStringLiteral("table"), QStringLiteral("index"),
                                   QStringLiteral("view"), QStringLiteral("trigger")};
    return kinds;
}

// A schema row holds five values: kind, name, table, first page (a whole
// number) and definition, and names a kind of object or holds a text that
// makes one. A record of any other shape is a row of another table.
bool schemaRow(const std::vector<StoredValue>& v, int encoding) {
    return v.size() == 5 && v[3].type == StoredValue::Type::Integer &&
           (kindsOfObject().contains(textOf(v[0], encoding)) ||
            !kindMadeBy(textOf(v[4], encoding)).isEmpty());
}

SchemaObject schemaRowOf(const std::vector<StoredValue>& v, int encoding) {
    return SchemaObject{textOf(v[0], encoding), textOf(v[1], encoding), textOf(v[2], encoding),
                        textOf(v[4], encoding), std::uint32_t(v[3].integer)};
}

// Whether a row is a definition: its text makes an object of the kind the
// row names (or of whatever kind, where the row names none), or it is an
// index the engine made for a key, with no text.
bool isDefinition(const SchemaObject& o) {
    const QString made = kindMadeBy(o.sql);
    return (!made.isEmpty() && (made == o.type || !kindsOfObject().contains(o.type))) ||
           (o.type == QLatin1String("index") && o.sql.isEmpty());
}

}  // namespace

bool definesAnObject(const std::vector<StoredValue>& values, int encoding) {
    return schemaRow(values, encoding) && isDefinition(schemaRowOf(values, encoding));
}

DamagedSchema damagedSchema(BtreeReader& reader, const std::vector<SchemaObject>& program) {
    DamagedSchema schema;
    QHash<QString, const SchemaObject*> programObjects;
    for (const SchemaObject& o : program) programObjects.insert(o.name.toLower(), &o);
    const QStringList& kinds = kindsOfObject();
    const auto anyRow = [](std::int64_t, const std::vector<StoredValue>&) {
        return RowFit::Plausible;
    };
    const int encoding = reader.textEncoding();
    // A row as stored, to tell a copy of it.
    const auto heldAs = [](const SchemaObject& o) {
        return o.type + QChar(0) + o.name + QChar(0) + QString::number(o.root) + QChar(0) + o.sql;
    };
    QSet<QString> held;
    const auto add = [&](SchemaObject o, bool loose) {
        if (o.name.isEmpty()) return;
        // The kind a schema row names is as damaged as any of its values: one
        // that names no kind of object is the kind its definition makes.
        if (!kinds.contains(o.type)) o.type = kindMadeBy(o.sql);
        // So is its name: where the definition names another, the object
        // is the one the definition makes, but where only the row's name is
        // one of the program's.
        const QString named = nameMadeBy(o.sql);
        if (!named.isEmpty() && named.compare(o.name, Qt::CaseInsensitive) != 0 &&
            (programObjects.contains(named.toLower()) ||
             !programObjects.contains(o.name.toLower())))
            o.name = named;
        if (o.type == QLatin1String("table")) o.table = o.name;
        const bool key = o.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
        std::vector<SchemaObject>& into = key ? schema.keyIndexes : schema.objects;
        // A row found outside the schema's tree stands for one of the
        // program's objects that the tree lost, and only once: a row of its
        // kind whose text makes that kind of object of its name (a key's index
        // has no text, and is one of a table of the program's).
        const SchemaObject* wanted = programObjects.value((key ? o.table : o.name).toLower());
        const bool itsRow =
            wanted && (key ? wanted->type == QLatin1String("table")
                           : o.type == wanted->type && kindMadeBy(o.sql) == wanted->type &&
                                 named.compare(wanted->name, Qt::CaseInsensitive) == 0);
        if (loose && (!itsRow || std::any_of(into.begin(), into.end(), [&](const SchemaObject& f) {
                return f.name.compare(o.name, Qt::CaseInsensitive) == 0;
            })))
            return;
        if (!key)
            schema.objects.push_back(std::move(o));
        else if (o.type == QLatin1String("index") && o.sql.isEmpty())
            schema.keyIndexes.push_back(std::move(o));
    };
    // The row ids of the schema rows the tree still holds.
    std::vector<std::int64_t> heldIds;
    bool foreign = false;
    // A record of another shape than a schema row's is on a page the
    // schema's tree reaches only through damage, in place of one of its own.
    const std::vector<RowIdStretch> lost =
        reader.readTable(1, anyRow, [&](std::int64_t id, const std::vector<StoredValue>& v, bool) {
            if (!schemaRow(v, encoding)) {
                foreign = true;
                return;
            }
            SchemaObject o = schemaRowOf(v, encoding);
            held.insert(heldAs(o));
            heldIds.push_back(id);
            add(std::move(o), false);
        });
    std::sort(heldIds.begin(), heldIds.end());
    // Where the schema's tree lost pages, or reaches another table's, the
    // rows of the program's objects it no longer reaches are sought on the
    // pages no tree the file still names reaches: a tree of them whose
    // records are mostly definitions, none of them a row the schema's tree
    // still holds nor under a row id it still holds, is a part of the
    // schema's own tree that damage cut off (a table's row ids are its
    // own). A tree that holds such a row or row id is a table of the user's
    // copied from the schema, its rows no definitions.
    schema.pagesLost = !lost.empty() || foreign;
    if (!schema.pagesLost) return schema;
    std::vector<std::uint32_t> roots{1};
    for (const auto* objects : {&schema.objects, &schema.keyIndexes})
        for (const SchemaObject& o : *objects)
            if (o.root != 0) roots.push_back(o.root);
    reader.survey(roots);
    std::vector<StoredValue> values;
    for (const BtreeReader::UnreachedTree& tree : reader.unreachedTrees()) {
        std::vector<SchemaObject> rows;
        std::size_t records = 0;
        bool copy = false;
        for (const auto& [page, cells] : tree.leaves)
            for (const BtreeReader::Cell& c : cells) {
                copy = copy || std::binary_search(heldIds.begin(), heldIds.end(), c.rowid);
                if (!reader.rowAt(page, c.cell, values)) continue;
                ++records;
                if (!definesAnObject(values, encoding)) continue;
                rows.push_back(schemaRowOf(values, encoding));
                copy = copy || held.contains(heldAs(rows.back()));
            }
        if (copy || 2 * rows.size() <= records) continue;
        schema.cutOff.push_back(tree.root);
        for (SchemaObject& o : rows) add(std::move(o), true);
    }
    return schema;
}

QString schemaNameOf(const fs::path& file) {
    const QString stem = QString::fromStdString(file.stem().string());
    for (const QString& name : schemaNames())
        if (name.compare(stem, Qt::CaseInsensitive) == 0) return name;
    return {};
}

QString templateOf(const fs::path& file) {
    const QString name = schemaNameOf(file);
    return name.isEmpty() ? QString() : schemaText(name);
}

TableLayout layoutOf(Database& defs, const QString& table,
                     const std::optional<ColumnList>& storedAs, bool fileReads) {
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
    const std::optional<ColumnList> program = columnsOf(defs, table);
    const std::optional<ColumnList> storedBy = storedAs ? storedAs : program;
    layout.from.assign(std::size_t(layout.columns.size()), -1);
    layout.fileReads = fileReads;
    if (program) {
        layout.program = program->affinities;
        layout.modelled = program->modelled;
    }
    if (storedBy) {
        layout.file = storedBy->affinities;
        layout.stored = storedBy->affinities;
        layout.fileWidth = std::size_t(storedBy->names.size());
        layout.modelled = layout.modelled && storedBy->modelled;
        const auto named = [&](const QString& name) {
            return storedBy->names.contains(name, Qt::CaseInsensitive);
        };
        // A column of the program's in place s that the text does not name.
        const auto unnamedAt = [&](std::size_t s) {
            return s < layout.from.size() && s < layout.program.size() && layout.from[s] < 0 &&
                   !named(layout.columns[int(s)]);
        };
        // A stored column goes into the column of its name alone: a text
        // that reads as the program wrote it has no column of the program's
        // under a damaged name (readsAsWritten), and one of a name the
        // program never used is the user's, whatever its type.
        for (int s = 0; s < storedBy->names.size(); ++s) {
            int c = -1;
            for (int k = 0; k < layout.columns.size() && c < 0; ++k)
                if (layout.columns[k].compare(storedBy->names[s], Qt::CaseInsensitive) == 0) c = k;
            // Two stored columns of one name: the first takes it.
            if (c >= 0 && layout.from[std::size_t(c)] < 0)
                layout.from[std::size_t(c)] = s;
            else if (!storedBy->generated.contains(storedBy->names[s], Qt::CaseInsensitive))
                layout.dropped << storedBy->names[s];
        }
        for (std::size_t s = layout.fileWidth; s < layout.program.size(); ++s)
            if (unnamedAt(s)) {
                layout.from[s] = int(s);
                layout.stored.resize(s + 1, Affinity::Blob);
                layout.stored[s] = layout.program[s];
            }
    }
    for (std::size_t c = 0; c < layout.from.size(); ++c)
        if (layout.from[c] < 0) layout.restored << layout.columns[int(c)];
    return layout;
}

namespace {

// Of a layout of a damaged text's table: each column that takes the values
// the text names otherwise, but where the table's own indexes settle it. A
// name of another of the program's columns, or one the program never used
// standing before a column the text writes as the program does (no user's
// column stands there), or one whose definition the text's words do not
// give, is the text's damage: the column keeps the values and is named with
// the name they were stored under. One the program never
// used in the text's tail is asked the one rule: a column of the program's
// under a damaged name keeps the values, named likewise; where the rule
// sees the column in another of the text's columns instead, its values have
// no sure place (unsettled); else the text's column is the user's, and the
// program's takes its default.
void nameWhatChangesColumn(TableLayout& layout, const ColumnList& text, const QString& sql,
                           const ProgramTable& written, const QStringList& indexed,
                           QStringList& unsettled) {
    const QStringList definitions = columnDefinitions(sql);
    QStringList definitionNames;
    for (const QString& d : definitions) definitionNames << columnName(d);
    const auto definitionOf = [&](const QString& name) {
        for (qsizetype d = 0; d < definitions.size(); ++d)
            if (definitionNames[d].compare(name, Qt::CaseInsensitive) == 0) return definitions[d];
        return QString();
    };
    const auto programColumn = [&](const QString& name) {
        for (qsizetype k = 0; k < written.columns.size(); ++k)
            if (written.columns[k].compare(name, Qt::CaseInsensitive) == 0) return k;
        return qsizetype(-1);
    };
    // The text's last column written as the program writes one of its own.
    qsizetype lastAsWritten = -1;
    for (qsizetype t = 0; t < text.names.size(); ++t)
        if (written.definitions.contains(definitionOf(text.names[t]))) lastAsWritten = t;
    for (qsizetype c = 0; c < layout.columns.size(); ++c) {
        const int s = layout.from[std::size_t(c)];
        if (s < 0 || s >= text.names.size()) continue;
        const QString& column = layout.columns[c];
        const QString& name = text.names[s];
        if (name.compare(column, Qt::CaseInsensitive) == 0 ||
            indexed.contains(column, Qt::CaseInsensitive))
            continue;
        const qsizetype k = programColumn(column);
        const QString definition = definitionOf(name);
        if (programColumn(name) >= 0 || s < lastAsWritten || definition.isEmpty() ||
            mayBeUnderDamagedName(definition, written, k, true)) {
            layout.renamed.emplace_back(column, name);
            continue;
        }
        layout.from[std::size_t(c)] = -1;
        const bool elsewhere =
            std::any_of(text.names.begin(), text.names.end(), [&](const QString& other) {
                return other != name && programColumn(other) < 0 &&
                       mayBeUnderDamagedName(definitionOf(other), written, k, true);
            });
        if (elsewhere) {
            unsettled << column;
        } else {
            layout.restored << column;
            layout.dropped << name;
        }
    }
}

}  // namespace

TableLayout layoutOfDamaged(Database& defs, const QString& table,
                            const std::optional<ColumnList>& text, const QString& sql,
                            const ProgramTable& written, const QStringList& indexed,
                            QStringList& unsettled) {
    const std::optional<ColumnList> program = columnsOf(defs, table);
    if (!program) return layoutOf(defs, table, text, text.has_value());
    const QStringList appended = appendedColumns(sql, written);
    const qsizetype width = program->names.size();
    const auto indexOf = [&](const QString& name) {
        for (qsizetype k = 0; k < width; ++k)
            if (program->names[k].compare(name, Qt::CaseInsensitive) == 0) return k;
        return qsizetype(-1);
    };
    // The program's columns the text names, in the text's order.
    std::vector<qsizetype> named;
    if (text)
        for (const QString& name : text->names) {
            const qsizetype k = indexOf(name);
            if (k >= 0 && std::find(named.begin(), named.end(), k) == named.end())
                named.push_back(k);
        }
    // Of each stored place, the program's column it holds.
    std::vector<qsizetype> order;
    std::vector<bool> placed(std::size_t(width), false);
    if (std::is_sorted(named.begin(), named.end())) {
        for (qsizetype k = 0; k < width; ++k) order.push_back(k);
        // A column of a name the program never used, standing after one the
        // program puts past a column the text does not name, may be that
        // column appended by an upgrade: from the first such column on, no
        // place is sure.
        qsizetype sure = width;
        if (text) {
            qsizetype latest = -1;
            for (const QString& name : text->names) {
                const qsizetype k = indexOf(name);
                if (k >= 0) {
                    latest = std::max(latest, k);
                    continue;
                }
                for (qsizetype u = 0; u < std::min(latest, sure); ++u)
                    if (std::find(named.begin(), named.end(), u) == named.end()) sure = u;
            }
        }
        placed.assign(std::size_t(sure), true);
        placed.resize(std::size_t(width), false);
    } else {
        // The program's order, but for the columns the text shows as an
        // upgrade appends them: stored after the others, in the text's order.
        const auto shownAppended = [&](qsizetype k) {
            return appended.contains(program->names[k], Qt::CaseInsensitive);
        };
        for (qsizetype k = 0; k < width; ++k)
            if (!shownAppended(k)) order.push_back(k);
        for (const qsizetype k : named)
            if (shownAppended(k)) order.push_back(k);
        // A column the text puts elsewhere than that order has no sure place
        // but where the table's own indexes, which hold its values beside
        // each row id, settle it; one the text does not name has none.
        std::vector<qsizetype> stored;
        for (const qsizetype k : order)
            if (std::find(named.begin(), named.end(), k) != named.end()) stored.push_back(k);
        for (std::size_t i = 0; i < named.size(); ++i) {
            const qsizetype k = named[i];
            placed[std::size_t(k)] =
                stored[i] == k || indexed.contains(program->names[k], Qt::CaseInsensitive);
        }
    }
    ColumnList stored = *program;
    stored.names.clear();
    stored.affinities.clear();
    for (const qsizetype k : order) {
        stored.names << program->names[k];
        stored.affinities.push_back(program->affinities[std::size_t(k)]);
    }
    TableLayout layout = layoutOf(defs, table, stored, text.has_value());
    // No wider evidence than the program's types, in the places they are
    // stored in; the text's columns past them may hold values of any type.
    if (text && std::size_t(text->names.size()) > layout.file.size())
        layout.file.resize(std::size_t(text->names.size()), Affinity::Blob);
    layout.program = layout.file;
    // Every column past the values a row holds takes its default, named.
    layout.fileWidth = 0;
    for (qsizetype k = 0; k < width; ++k) {
        if (placed[std::size_t(k)]) continue;
        const qsizetype c = layout.columns.indexOf(program->names[k]);
        if (c >= 0) layout.from[std::size_t(c)] = -1;
        unsettled << program->names[k];
    }
    if (text) nameWhatChangesColumn(layout, *text, sql, written, indexed, unsettled);
    return layout;
}

namespace {

// The affinity of a declared type, by the engine's rules: INT, then CHAR,
// CLOB or TEXT, then BLOB or no type; any other type (REAL, FLOA, DOUB
// among them) converts texts that read as numbers. The engine folds the
// ASCII letters of a type alone: no other letter reads as one of them.
Affinity affinityOf(const QString& declared) {
    QString t = declared;
    for (QChar& c : t)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    if (t.contains(QLatin1String("INT"))) return Affinity::Numeric;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
        t.contains(QLatin1String("TEXT")))
        return Affinity::Text;
    if (t.contains(QLatin1String("BLOB")) || t.trimmed().isEmpty()) return Affinity::Blob;
    return Affinity::Numeric;
}

// The columns of table in defs, with their affinities.
std::optional<ColumnList> readColumns(Database& defs, const QString& table) {
    ColumnList list;
    Statement info = defs.prepare(
        QStringLiteral("SELECT name, type, hidden FROM pragma_table_xinfo(?1) ORDER BY cid"),
        false);
    info.bindText(1, table);
    while (info.step()) {
        // A generated column: the engine stores its value or not, as it is
        // defined.
        const int hidden = info.columnInt(2);
        if (hidden != 0) list.modelled = false;
        if (hidden == 2 || hidden == 3) list.generated << info.columnText(0);
        // Hidden columns of a virtual table and computed ones not stored.
        if (hidden == 1 || hidden == 2) continue;
        list.names << info.columnText(0);
        list.affinities.push_back(affinityOf(info.columnText(1)));
    }
    if (list.names.isEmpty()) return std::nullopt;
    Statement kind = defs.prepare(
        QStringLiteral("SELECT wr, strict FROM pragma_table_list(?1) WHERE schema = 'main'"),
        false);
    kind.bindText(1, table);
    if (kind.step() && (kind.columnInt(0) != 0 || kind.columnInt(1) != 0)) list.modelled = false;
    return list;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '\v';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether UTF-8 text reads as a number as the engine reads one when it
// stores a text into a numeric column: blanks, a sign, digits with a point
// among or before them, an exponent, blanks, and nothing else.
bool readsAsNumber(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && isSpace(text[i])) ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && isDigit(text[i])) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponent = 0;
        while (i < n && isDigit(text[i])) ++i, ++exponent;
        if (exponent == 0) return false;
    }
    while (i < n && isSpace(text[i])) ++i;
    return i == n;
}

}  // namespace

std::optional<ColumnList> columnsOf(Database& defs, const QString& table) {
    try {
        return readColumns(defs, table);
    } catch (const DbError&) {
        return std::nullopt;
    }
}

std::optional<ColumnList> columnsDefinedBy(Database& scratch, const QString& createSql,
                                           const QString& table) {
    try {
        scratch.execScript(QStringLiteral("DROP TABLE IF EXISTS main.%1").arg(quotedName(table)));
        makeFromDamagedText(scratch, createSql);
        return readColumns(scratch, table);
    } catch (const DbError&) {
        return std::nullopt;
    }
}

namespace {

// Whether a definition of columns of the affinities given could have stored
// the record.
bool couldStore(const std::vector<Affinity>& columns, const std::vector<StoredValue>& values,
                int encoding, std::size_t count) {
    if (count > columns.size() || count > values.size()) return false;
    using Type = StoredValue::Type;
    for (std::size_t i = 0; i < count; ++i) {
        const StoredValue& v = values[i];
        switch (columns[i]) {
            case Affinity::Text:
                if (v.type == Type::Integer || v.type == Type::Real) return false;
                break;
            case Affinity::Numeric:
                // Texts of other encodings are left unjudged.
                if (v.type == Type::Text && encoding == 1 && readsAsNumber(v.bytes)) return false;
                break;
            case Affinity::Blob:
                break;
        }
    }
    return true;
}

}  // namespace

Storage storageOf(const TableLayout& layout, const std::vector<StoredValue>& values, int encoding) {
    if (!layout.modelled || !layout.fileReads) return Storage::Unmodelled;
    if (couldStore(layout.file, values, encoding, values.size())) return Storage::Fits;
    if (layout.program != layout.file &&
        couldStore(layout.program, values, encoding, values.size()))
        return Storage::Fits;
    return Storage::FitsNeither;
}

bool fitsWhole(const TableLayout& layout, const std::vector<StoredValue>& values, int encoding) {
    const Storage storage = storageOf(layout, values, encoding);
    // Where the storage cannot be modelled, by the values the record holds:
    // one for each column the file's text stores.
    if (storage == Storage::Unmodelled)
        return layout.fileReads && !layout.file.empty() && values.size() == layout.file.size();
    return storage == Storage::Fits &&
           (values.size() == layout.file.size() || values.size() == layout.program.size());
}

bool fitsWithMore(const TableLayout& layout, const std::vector<StoredValue>& values, int encoding) {
    return layout.modelled && !layout.program.empty() && values.size() > layout.program.size() &&
           couldStore(layout.program, values, encoding, layout.program.size());
}

}  // namespace data::repairing
