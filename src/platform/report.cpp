/*
 * Reads a line-based "key: value" report definition, lays its rows out as fixed-width text pages,
 * and prints them or shows them in a preview. ReportDefinition::parse checks every line and throws
 * ReportFileError. The error carries a 1-based line number, or 0 for a problem with the whole
 * file. PrintReport then reads the definition file and finds the named table or view in the data
 * file. It maps each field to a real column name in any letter case and builds one SELECT whose
 * group field comes last and is ordered first. Layouter turns those rows into body lines, group
 * headings and totals, and then splits them into pages. Each page starts with a three-line header,
 * and the number of lines per page comes from the printer's paper.
 */
#include "platform/report.h"

#include <QFile>
#include <QObject>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <cmath>
#include <system_error>

#include "data/database.h"
#include "data/regional.h"
#include "data/wholenumber.h"
#include "platform/dialogrunner.h"
#include "platform/printer.h"
#include "platform/settingsfile.h"

namespace fs = std::filesystem;

namespace platform {

// --- Layout names --------------------------------------------------------------------------

bool isValidLayoutName(const QString& name) {
    // A name that is blank, starts with a dot or holds ".." anywhere is refused.
    if (name.trimmed().isEmpty() || name.startsWith(QLatin1Char('.')) ||
        name.contains(QLatin1String("..")))
        return false;
    // Path separators, a drive colon and wildcard or quoting characters are refused, as are
    // control characters (C0, DEL and the Unicode control category).
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control ||
            forbidden.contains(c))
            return false;
    }
    return true;
}

// Gives an empty path when the name is invalid, when the folder is not given, or when the file
// would not sit directly in that folder.
fs::path layoutFile(const fs::path& reportsFolder, const QString& name) {
    if (!isValidLayoutName(name) || reportsFolder.empty()) return {};
    const fs::path file = reportsFolder / (name + QStringLiteral(".rpt")).toStdString();
    std::error_code ec;
    // weakly_canonical resolves links and dot segments. The parent of the resolved file must equal
    // the resolved folder, so a name that leads anywhere else yields the empty path.
    const fs::path folder = fs::weakly_canonical(reportsFolder, ec);
    if (ec) return {};
    const fs::path parent = fs::weakly_canonical(file, ec).parent_path();
    if (ec || parent != folder) return {};
    return file;
}

// --- Parsing the definition ------------------------------------------------------------------

namespace {

QStringList splitParts(const QString& value) {
    // Empty parts are kept: "a||b" gives three parts, the middle one empty.
    QStringList parts = value.split(QLatin1Char('|'));
    for (QString& part : parts) part = part.trimmed();
    return parts;
}

// "text", "integer", "number:2", "date", "yesno".
bool parseFormat(const QString& text, ColumnFormat& format, int& decimals) {
    // Formats match in any letter case, and an empty format means text. decimals stays 0 for every
    // format except Number.
    const QString t = text.trimmed().toLower();
    decimals = 0;
    if (t.isEmpty() || t == QLatin1String("text")) {
        format = ColumnFormat::Text;
    } else if (t == QLatin1String("integer")) {
        format = ColumnFormat::Integer;
    } else if (t == QLatin1String("date")) {
        format = ColumnFormat::Date;
    } else if (t == QLatin1String("yesno")) {
        format = ColumnFormat::YesNo;
    } else if (t.startsWith(QLatin1String("number"))) {
        format = ColumnFormat::Number;
        // mid(6) skips "number". "number" alone gives 2 decimals and "number:4" gives 4. A count
        // above 6, or anything other than ":count" after "number", makes the format invalid.
        const QString rest = t.mid(6).trimmed();
        if (rest.isEmpty()) {
            decimals = 2;
        } else {
            if (!rest.startsWith(QLatin1Char(':'))) return false;
            const std::optional<int> n = data::wholeNumber<int>(rest.mid(1));
            if (!n || *n < 0 || *n > 6) return false;
            decimals = *n;
        }
    } else {
        return false;
    }
    return true;
}

// Numeric columns are right-aligned, and only they can take a Sum total.
bool isNumeric(ColumnFormat format) {
    return format == ColumnFormat::Integer || format == ColumnFormat::Number;
}

struct SortField {
    bool descending = false;
    QString table;
    QString field;
};

std::optional<SortField> parseSortField(const QString& text) {
    // Accepts an optional sign, then braces around a field name with an optional "table." in
    // front. "-{Orders.Date}" gives a descending sort on Date of table Orders, and "{Date}" or
    // "+{Date}" gives an ascending sort with no table.
    static const QRegularExpression re(
        QStringLiteral(R"(^([+-]?)\s*\{\s*(?:([^{}.]+)\.)?([^{}.]+)\}$)"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    SortField s;
    s.descending = m.captured(1) == QLatin1String("-");
    s.table = m.captured(2).trimmed();
    s.field = m.captured(3).trimmed();
    // A field of spaces only matches the pattern but trims to nothing, so it is refused here.
    if (s.field.isEmpty()) return std::nullopt;
    return s;
}

}  // namespace

ReportDefinition ReportDefinition::parse(const QString& text) {
    ReportDefinition def;
    bool seenTitle = false, seenOrientation = false, seenFont = false, seenSize = false,
         seenSource = false, seenGroup = false;
    // Every key except Sort and Column may appear at most once; a second occurrence throws on its
    // own line.
    const auto once = [](bool& seen, int line, const QString& key) {
        if (seen) throw ReportFileError(line, QStringLiteral("%1 ripetuto").arg(key));
        seen = true;
    };
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const int n = i + 1;
        // Trimming also drops a trailing '\r', so files with CRLF line ends parse the same way.
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // A missing colon (-1) or a colon at the start (an empty key) throws. Only the first colon
        // splits the line, so "Title: A: B" gives the title "A: B".
        if (colon <= 0)
            throw ReportFileError(n, QStringLiteral("manca \"chiave:\" all'inizio della riga"));
        const QString key = line.left(colon).trimmed().toLower();
        const QString value = line.mid(colon + 1).trimmed();
        if (key == QLatin1String("title")) {
            once(seenTitle, n, QStringLiteral("Title"));
            def.title = value;
        } else if (key == QLatin1String("orientation")) {
            once(seenOrientation, n, QStringLiteral("Orientation"));
            const QString v = value.toLower();
            // Orientation is stored as 1 for portrait and 2 for landscape, and the English and
            // Italian words are both accepted.
            if (v == QLatin1String("portrait") || v == QLatin1String("verticale"))
                def.orientation = 1;
            else if (v == QLatin1String("landscape") || v == QLatin1String("orizzontale"))
                def.orientation = 2;
            else
                throw ReportFileError(n, QStringLiteral("orientamento sconosciuto: %1").arg(value));
        } else if (key == QLatin1String("font")) {
            once(seenFont, n, QStringLiteral("Font"));
            if (value.isEmpty())
                throw ReportFileError(n, QStringLiteral("nome del carattere mancante"));
            def.fontName = value;
        } else if (key == QLatin1String("fontsize")) {
            once(seenSize, n, QStringLiteral("FontSize"));
            bool ok = false;
            // A comma is read as the decimal point, so "10,5" gives 10.5; the size must be finite
            // and within 4 to 72.
            const double size =
                QString(value).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            if (!ok || !std::isfinite(size) || size < 4 || size > 72)
                throw ReportFileError(
                    n, QStringLiteral("dimensione del carattere non valida: %1").arg(value));
            def.fontSize = size;
        } else if (key == QLatin1String("source")) {
            once(seenSource, n, QStringLiteral("Source"));
            if (value.isEmpty())
                throw ReportFileError(n, QStringLiteral("sorgente dei dati mancante"));
            def.source = value;
        } else if (key == QLatin1String("sort")) {
            // Sort may repeat, each line adding a key in order. The text is checked here but
            // stored raw, and PrintReport parses it again.
            if (!parseSortField(value))
                throw ReportFileError(n,
                                      QStringLiteral("campo di ordinamento errato: %1").arg(value));
            def.sort << value;
        } else if (key == QLatin1String("group")) {
            once(seenGroup, n, QStringLiteral("Group"));
            const QStringList parts = splitParts(value);
            // Group takes a field, a caption and an optional format. Its decimals are parsed and
            // then dropped, because run formats group values with 0 decimals.
            if (parts.size() < 2 || parts.size() > 3 || parts[0].isEmpty())
                throw ReportFileError(
                    n, QStringLiteral("Group vuole: campo | intestazione [| formato]"));
            def.groupField = parts[0];
            def.groupCaption = parts[1];
            int decimals = 0;
            if (parts.size() == 3 && !parseFormat(parts[2], def.groupFormat, decimals))
                throw ReportFileError(n, QStringLiteral("formato sconosciuto: %1").arg(parts[2]));
        } else if (key == QLatin1String("column")) {
            const QStringList parts = splitParts(value);
            if (parts.size() < 3 || parts.size() > 5 || parts[0].isEmpty())
                throw ReportFileError(
                    n, QStringLiteral(
                           "Column vuole: campo | titolo | larghezza [| formato [| totale]]"));
            ReportColumn column;
            column.field = parts[0];
            column.caption = parts[1];
            const std::optional<int> width = data::wholeNumber<int>(parts[2]);
            if (!width || *width < 1 || *width > 200)
                throw ReportFileError(n, QStringLiteral("larghezza non valida: %1").arg(parts[2]));
            column.width = *width;
            if (parts.size() >= 4 && !parseFormat(parts[3], column.format, column.decimals))
                throw ReportFileError(n, QStringLiteral("formato sconosciuto: %1").arg(parts[3]));
            if (parts.size() == 5) {
                const QString total = parts[4].toLower();
                // Sum on a column that is not numeric is neither "count" nor empty, so it throws.
                // An empty total part leaves column.total as it is.
                if (total == QLatin1String("sum") && isNumeric(column.format))
                    column.total = ColumnTotal::Sum;
                else if (total == QLatin1String("count"))
                    column.total = ColumnTotal::Count;
                else if (!total.isEmpty())
                    throw ReportFileError(n,
                                          QStringLiteral("totale non valido per la colonna %1: %2")
                                              .arg(column.field, parts[4]));
            }
            def.columns.push_back(column);
        } else {
            throw ReportFileError(n,
                                  QStringLiteral("chiave sconosciuta: %1").arg(line.left(colon)));
        }
    }
    if (def.source.isEmpty())
        throw ReportFileError(0, QStringLiteral("manca la sorgente dei dati (Source)"));
    if (def.columns.empty()) throw ReportFileError(0, QStringLiteral("nessuna colonna (Column)"));
    return def;
}

// --- Laying out ---------------------------------------------------------------------------------

namespace {

// A value of a numeric column: a finite number, or nullopt (a text that is not
// a number, infinity, NaN).
std::optional<double> numberOf(const QVariant& value) {
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

QString formatValue(const QVariant& value, ColumnFormat format, int decimals) {
    // Null or invalid values print as an empty string in every format.
    if (!value.isValid() || value.isNull()) return {};
    switch (format) {
        case ColumnFormat::Text:
            return value.toString();
        case ColumnFormat::Integer:
        case ColumnFormat::Number: {
            const std::optional<double> d = numberOf(value);
            // A value in a numeric column that is not a finite number prints as its own text.
            if (!d) return value.toString();
            if (format == ColumnFormat::Number) return data::formatNumber(*d, decimals);
            // Integer rounds half away from zero, so 2.5 prints as 3. When wholeNumber gives no
            // qint64, the rounded value goes through formatNumber with 0 decimals.
            const std::optional<qint64> whole = data::wholeNumber<qint64>(std::round(*d));
            return whole ? QString::number(*whole) : data::formatNumber(std::round(*d), 0);
        }
        case ColumnFormat::Date: {
            const QString text = value.toString();
            // Only the first ten characters are read as an ISO date, so a timestamp keeps its date
            // part; text that does not parse prints unchanged.
            const std::optional<QDate> date = data::fromIsoDate(text.left(10));
            return date ? data::formatShortDate(*date) : text;
        }
        case ColumnFormat::YesNo:
            return value.toLongLong() != 0 ? QStringLiteral("Sì") : QStringLiteral("No");
    }
    return value.toString();
}

QString fit(const QString& text, const ReportColumn& column) {
    // Truncation is on, so over-long text is cut to the width: width 5 turns "123456" into
    // "12345".
    return isNumeric(column.format) ? text.rightJustified(column.width, QLatin1Char(' '), true)
                                    : text.leftJustified(column.width, QLatin1Char(' '), true);
}

// Unlike trimmed, this keeps leading spaces, which right-aligned first columns need.
QString trimEnd(QString text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == QLatin1Char(' ')) --n;
    text.truncate(n);
    return text;
}

// Collects every body line (rows, group headings, totals, blank separators) into body_, and only
// then cuts them into pages. It keeps a reference to the definition, so it must not outlive it.
class Layouter {
public:
    explicit Layouter(const ReportDefinition& def) : def_(def) {
        for (const ReportColumn& c : def.columns) width_ += c.width;
        // One space separates adjacent columns: widths 10, 5 and 8 give 23 + 2 = 25.
        width_ += static_cast<int>(def.columns.size()) - 1;
        // One slot per column, for the current group and for the grand total.
        sums_.assign(def.columns.size(), 0.0);
        counts_.assign(def.columns.size(), 0);
        grandSums_ = sums_;
        grandCounts_ = counts_;
        for (const ReportColumn& c : def.columns)
            if (c.total != ColumnTotal::None) hasTotals_ = true;
    }

    ReportLayout run(const std::vector<std::vector<QVariant>>& rows, int linesPerPage) {
        ReportLayout out;
        out.title = def_.title;
        for (const ReportColumn& c : def_.columns) out.captions << c.caption;
        const bool grouped = !def_.groupField.isEmpty();
        const size_t n = def_.columns.size();
        bool first = true;
        QString group;
        for (const std::vector<QVariant>& row : rows) {
            if (grouped) {
                // The group value is the extra column after the report's columns, which
                // PrintReport appends. It is compared as formatted text.
                const QString value =
                    formatValue(row.size() > n ? row[n] : QVariant(), def_.groupFormat, 0);
                // A new heading starts each time the value changes, so rows must arrive sorted by
                // group; PrintReport orders by the group field first.
                if (first || value != group) {
                    if (!first) groupEnd(out, group);
                    group = value;
                    body_.push_back({def_.groupCaption + QStringLiteral(": ") + value, true});
                }
            }
            first = false;
            QStringList cells;
            QStringList printed;
            for (size_t c = 0; c < n; ++c) {
                const ReportColumn& column = def_.columns[c];
                const QVariant v = c < row.size() ? row[c] : QVariant();
                const QString text = fit(formatValue(v, column.format, column.decimals), column);
                printed << text;
                // The cells in out.rows are trimmed, while the body line keeps each cell padded to
                // its column's width.
                cells << text.trimmed();
                // Every non-null value counts. Sums take only values that read as finite numbers,
                // and they are printed only for Sum columns.
                if (v.isValid() && !v.isNull()) {
                    ++counts_[c];
                    ++grandCounts_[c];
                    if (const std::optional<double> d = numberOf(v)) {
                        sums_[c] += *d;
                        grandSums_[c] += *d;
                    }
                }
            }
            out.rows.push_back(cells);
            body_.push_back({trimEnd(printed.join(QLatin1Char(' '))), false});
        }
        // With no rows, no group is closed and no heading appears; the grand total below still
        // prints zeros.
        if (grouped && !first) groupEnd(out, group);
        if (hasTotals_)
            totalLine(out, QStringLiteral("Totale generale"), {}, grandSums_, grandCounts_);
        paginate(out, linesPerPage);
        return out;
    }

private:
    struct BodyLine {
        QString text;
        bool heading;
    };

    // Prints the group's totals, adds a blank separator line, and resets the group counters for
    // the next group.
    void groupEnd(ReportLayout& out, const QString& group) {
        if (hasTotals_) totalLine(out, QStringLiteral("Totale ") + group, group, sums_, counts_);
        body_.push_back({QString(), false});
        std::fill(sums_.begin(), sums_.end(), 0.0);
        std::fill(counts_.begin(), counts_.end(), 0);
    }

    void totalLine(ReportLayout& out, const QString& label, const QString& group,
                   const std::vector<double>& sums, const std::vector<int>& counts) {
        QStringList printed;
        QStringList cells;
        int labelWidth = 0;
        bool leading = true;
        for (size_t c = 0; c < def_.columns.size(); ++c) {
            const ReportColumn& column = def_.columns[c];
            QString text;
            if (column.total == ColumnTotal::Sum)
                text = formatValue(sums[c], column.format, column.decimals);
            else if (column.total == ColumnTotal::Count)
                text = QString::number(counts[c]);
            if (column.total != ColumnTotal::None) leading = false;
            // labelWidth covers the columns before the first total, each with its separator.
            // Widths 10 and 5 ahead of a Sum column give 17. It is 0 when the first column has a
            // total, and then no label is printed.
            if (leading) labelWidth += column.width + 1;
            cells << text;
            printed << (column.total == ColumnTotal::None
                            ? QString(column.width, QLatin1Char(' '))
                            : text.rightJustified(column.width, QLatin1Char(' '), true));
        }
        QString line = printed.join(QLatin1Char(' '));
        if (labelWidth > 1) {
            // The label takes the room left of the first total, a space
            // apart; where it has not room enough it stands whole on a line
            // of its own above the totals, never alone at a page's foot.
            qsizetype first = 0;
            while (first < line.size() && line.at(first) == QLatin1Char(' ')) ++first;
            // The label overwrites the leading spaces only if it is shorter than them, which keeps
            // at least one space before the first total. "Totale A" (8 characters) fits before 20
            // spaces.
            if (label.size() < first)
                line.replace(0, label.size(), label);
            else
                body_.push_back({label, true});
        }
        // Columns without a total leave an empty cell in out.totals.
        out.totals.push_back({group, cells});
        body_.push_back({trimEnd(line), false});
    }

    QStringList header(int page) const {
        const QString number = QStringLiteral("Pagina %1").arg(page);
        // The page number sits at the right edge of the rule. A title too long for that pushes it
        // out with a single space.
        const int gap = std::max(1, width_ - static_cast<int>(def_.title.size() + number.size()));
        QStringList captions;
        for (const ReportColumn& c : def_.columns) captions << fit(c.caption, c);
        return {def_.title + QString(gap, QLatin1Char(' ')) + number,
                trimEnd(captions.join(QLatin1Char(' '))), QString(width_, QLatin1Char('-'))};
    }

    void paginate(ReportLayout& out, int linesPerPage) {
        // Three lines go to the header, and at least one line is left for the body.
        const int room = std::max(1, linesPerPage - 3);
        QStringList page = header(1);
        int used = 0;
        const auto turn = [&] {
            out.pages.push_back(page);
            page = header(static_cast<int>(out.pages.size()) + 1);
            used = 0;
        };
        for (size_t i = 0; i < body_.size(); ++i) {
            const BodyLine& line = body_[i];
            if (line.text.isEmpty() && used == 0) continue;  // no blank line at the top
            // A heading (a group's, a totals label) does not stay alone at the
            // foot of a page.
            if (used == room ||
                (line.heading && used == room - 1 && used > 0 && i + 1 < body_.size()))
                turn();
            // Checked again after a turn, so a blank line that would open the new page is dropped.
            if (line.text.isEmpty() && used == 0) continue;
            page << line.text;
            ++used;
        }
        // The last page is always added, even when it holds only its header.
        out.pages.push_back(page);
    }

    const ReportDefinition& def_;
    int width_ = 0;
    bool hasTotals_ = false;
    std::vector<double> sums_, grandSums_;
    std::vector<int> counts_, grandCounts_;
    std::vector<BodyLine> body_;
};

// Wraps an SQL identifier in double quotes and doubles any inner quote: a"b becomes "a""b".
QString quoted(const QString& identifier) {
    return QLatin1Char('"') +
           QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString pathText(const fs::path& p) {
    return QString::fromStdString(p.string());
}

}  // namespace

ReportLayout layOutReport(const ReportDefinition& def,
                          const std::vector<std::vector<QVariant>>& rows, int linesPerPage) {
    ReportLayout out = Layouter(def).run(rows, linesPerPage);
    out.fontName = def.fontName;
    out.fontSize = def.fontSize;
    out.orientation = def.orientation;
    return out;
}

// --- Printing ---------------------------------------------------------------------------------

int ReportControl::PrintReport() {
    // Every call clears the previous layout and error; failed stores the message and returns the
    // given code.
    layout_ = {};
    LastErrorString.clear();
    const auto failed = [this](int result, const QString& text) {
        LastErrorString = text;
        return result;
    };

    // The report file.
    if (ReportFileName.empty())
        return failed(ReportFileFailed,
                      QStringLiteral("Nome del file di stampa mancante o non valido"));
    const QString reportPath = pathText(ReportFileName);
    QFile file(reportPath);
    if (!file.exists())
        return failed(ReportFileFailed,
                      QStringLiteral("File di stampa non trovato: %1").arg(reportPath));
    if (!file.open(QIODevice::ReadOnly))
        return failed(ReportFileFailed,
                      QStringLiteral("Impossibile leggere il file di stampa: %1").arg(reportPath));
    ReportDefinition def;
    try {
        def = ReportDefinition::parse(decodeText(file.readAll()));
    } catch (const ReportFileError& e) {
        return failed(
            ReportFileFailed,
            e.line > 0
                ? QStringLiteral("File di stampa errato (%1), riga %2: %3")
                      .arg(reportPath)
                      .arg(e.line)
                      .arg(e.reason)
                : QStringLiteral("File di stampa errato (%1): %2").arg(reportPath, e.reason));
    }

    // The rows.
    const fs::path& dataFile = DataFiles[0];
    // Only the first data file is read.
    if (dataFile.empty())
        return failed(DataFailed, QStringLiteral("File dati della stampa non indicato"));
    std::error_code ec;
    if (!fs::is_regular_file(dataFile, ec))
        return failed(DataFailed,
                      QStringLiteral("File dati non trovato: %1").arg(pathText(dataFile)));
    std::vector<std::vector<QVariant>> rows;
    try {
        data::Database db(dataFile);
        // The source is looked up with a bound parameter, ignoring letter case, and the stored
        // name is what gets used.
        const QVariant source = db.scalar(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND "
                           "name = ? COLLATE NOCASE"),
            {def.source});
        if (source.isNull())
            return failed(
                DataFailed,
                QStringLiteral("Tabella o query sconosciuta nel file dati: %1").arg(def.source));
        const QString table = source.toString();
        const QStringList fields = db.columnNames(table);
        // Names from the report enter the SQL only as resolved real column names, quoted. A name
        // with no match returns empty, which the callers treat as an error.
        const auto resolve = [&fields](const QString& name) -> QString {
            for (const QString& f : fields)
                if (f.compare(name, Qt::CaseInsensitive) == 0) return f;
            return {};
        };
        QStringList select;
        for (const ReportColumn& column : def.columns) {
            const QString f = resolve(column.field);
            if (f.isEmpty())
                return failed(
                    DataFailed,
                    QStringLiteral("Campo sconosciuto nella stampa: %1").arg(column.field));
            select << quoted(f);
        }
        QStringList order;
        if (!def.groupField.isEmpty()) {
            const QString f = resolve(def.groupField);
            if (f.isEmpty())
                return failed(
                    DataFailed,
                    QStringLiteral("Campo di raggruppamento sconosciuto: %1").arg(def.groupField));
            // Appended after the report's columns, so in run it sits at index n, and it is placed
            // first in ORDER BY.
            select << quoted(f);
            order << quoted(f);
        }
        QStringList sort;
        // A single non-blank entry in SortFields replaces the definition's whole Sort list.
        for (const QString& s : SortFields)
            if (!s.trimmed().isEmpty()) sort << s;
        if (sort.isEmpty()) sort = def.sort;
        for (const QString& s : sort) {
            const std::optional<SortField> field = parseSortField(s);
            const QString f = field ? resolve(field->field) : QString();
            // A table prefix is allowed only when it names the resolved table or the source as
            // written, in any letter case.
            if (!field || f.isEmpty() ||
                (!field->table.isEmpty() && field->table.compare(table, Qt::CaseInsensitive) != 0 &&
                 field->table.compare(def.source, Qt::CaseInsensitive) != 0))
                return failed(DataFailed, QStringLiteral("Campo di ordinamento errato: %1").arg(s));
            order << quoted(f) +
                         (field->descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
        }
        QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
                      QStringLiteral(" FROM ") + quoted(table);
        if (!order.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
        data::Statement st = db.prepare(sql, false);
        const int columns = st.columnCount();
        while (st.step()) {
            std::vector<QVariant> row;
            row.reserve(static_cast<size_t>(columns));
            for (int c = 0; c < columns; ++c) row.push_back(st.columnValue(c));
            rows.push_back(std::move(row));
        }
    } catch (const data::DbError& e) {
        return failed(DataFailed, QStringLiteral("Errore nella lettura dei dati (%1): %2")
                                      .arg(pathText(dataFile), e.description()));
    }

    // The pages, as many lines each as the current printer's paper holds.
    SystemPrinter& p = printer();
    QPageLayout page = p.pageLayout();
    page.setOrientation(def.orientation == Landscape ? QPageLayout::Landscape
                                                     : QPageLayout::Portrait);
    // Below 5 lines, the three header lines would leave fewer than 2 for the body.
    const int lines = linesThatFit(page, def.fontSize);
    if (lines < 5)
        return failed(PrinterFailed, QStringLiteral("La pagina e' troppo piccola per la stampa"));
    layout_ = layOutReport(def, rows, lines);

    // The preview may repaint several times, and each paint draws from layout_. It returns 0
    // whatever the dialog's outcome.
    if (Destination == ToWindow) {
        std::unique_ptr<QPrinter> qprinter = p.makeQPrinter();
        qprinter->setPageOrientation(def.orientation == Landscape ? QPageLayout::Landscape
                                                                  : QPageLayout::Portrait);
        QPrintPreviewDialog preview(qprinter.get());
        preview.setWindowTitle(def.title);
        QObject::connect(
            &preview, &QPrintPreviewDialog::paintRequested, &preview, [this](QPrinter* target) {
                drawTextPages(*target, layout_.pages, layout_.fontName, layout_.fontSize);
            });
        runDialog(preview);
        return 0;
    }

    if (!p.hasCurrent())
        return failed(PrinterFailed, QStringLiteral("Nessuna stampante installata"));
    p.endDoc();
    // The printer's font and orientation are saved here and restored afterwards, whether printing
    // succeeds or fails.
    const QString fontName = p.fontName();
    const double fontSize = p.fontSize();
    const std::optional<int> orientation = p.orientation();
    // The && chain and the ok checks stop all output at the first failure.
    bool ok = p.setOrientation(def.orientation) && p.setFontName(def.fontName) &&
              p.setFontSize(def.fontSize);
    for (size_t i = 0; ok && i < layout_.pages.size(); ++i) {
        if (i > 0) ok = p.newPage();
        for (const QString& line : layout_.pages[i])
            if (ok) ok = p.printLine(line);
    }
    // Read before endDoc, so a failed line's message is the one reported; when only endDoc fails,
    // the error read after it is used instead.
    const QString reason = p.lastError();
    const bool ended = p.endDoc();
    p.setFontName(fontName);
    p.setFontSize(fontSize);
    if (orientation) p.setOrientation(*orientation);
    if (!ok || !ended)
        return failed(PrinterFailed,
                      QStringLiteral("Errore di stampa: %1").arg(ok ? p.lastError() : reason));
    return 0;
}

}  // namespace platform
