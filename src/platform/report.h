#pragma once

// The report control of the printing forms: a report file, the data file it
// reads, the destination (a preview window or the current printer), sort
// fields such as "+{StaCart.Data}", PrintReport and the last error text.
//
// A report file (Reports/<layout name>.rpt in the data area) is a small text
// definition of ours, one setting per line:
//
//   # A comment; blank lines are skipped. Keys ignore letter case.
//   Title: Elenco dipendenti
//   Orientation: Portrait            Portrait or Landscape (Portrait when left out)
//   Font: Courier New                print font (Courier New when left out)
//   FontSize: 9                      points, a point or a comma for decimals (9)
//   Source: Dipendenti               a table or saved query of the data file
//   Sort: +{Dipendenti.Cognome}      default order, one field a line; the
//                                    control's sort fields replace it
//   Group: Reparto | Reparto         field | heading [| format]: rows grouped
//                                    by the field, a heading and subtotals each
//   Column: Cognome | Cognome | 20              field | caption | width
//   Column: Ore | Ore | 6 | integer | sum       [| format [| total]]
//
// Widths are in characters. Formats: text (the default), integer,
// number:<decimals>, date (ISO dates shown as dd/MM/yyyy), yesno. Totals: sum
// (numeric formats) or count. Sort fields are "+{Source.Field}" (ascending)
// or "-{Source.Field}" (descending); the table part may be left out and must
// name the source. Only fields of the source can be named: they are checked
// against its columns before any query is made.
//
// Each page holds the title (with the page number at the right), the
// captions and a rule, then the rows: group headings, detail rows, group
// totals and the grand total.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

namespace platform {

// --- Layout names and report files ---------------------------------------------------

// A layout name can name a report file: not blank, no path separator, no
// "..", no control character, none of : * ? " < > |, not starting with a point.
bool isValidLayoutName(const QString& name);
// reportsFolder / (name + ".rpt"), or an empty path when the name is refused
// or the file would not lie inside the folder.
std::filesystem::path layoutFile(const std::filesystem::path& reportsFolder, const QString& name);

// --- The definition ---------------------------------------------------------------------

enum class ColumnFormat { Text, Integer, Number, Date, YesNo };
enum class ColumnTotal { None, Sum, Count };

struct ReportColumn {
    QString field;
    QString caption;
    int width = 10;
    ColumnFormat format = ColumnFormat::Text;
    int decimals = 0;  // Number only
    ColumnTotal total = ColumnTotal::None;
};

struct ReportDefinition {
    QString title;
    int orientation = 1;  // 1 portrait, 2 landscape (the printer codes)
    QString fontName = QStringLiteral("Courier New");
    double fontSize = 9;
    QString source;
    QStringList sort;
    QString groupField;
    QString groupCaption;
    ColumnFormat groupFormat = ColumnFormat::Text;
    std::vector<ReportColumn> columns;

    // Throws ReportFileError (line number and reason) for a malformed text.
    static ReportDefinition parse(const QString& text);
};

struct ReportFileError : std::runtime_error {
    ReportFileError(int line, const QString& reason)
        : std::runtime_error(reason.toStdString()), line(line), reason(reason) {}
    int line;  // 0: the file as a whole
    QString reason;
};

// --- What a print laid out --------------------------------------------------------------

struct ReportLayout {
    QString title;
    QStringList captions;
    // Detail rows in printed order, each cell as printed (trimmed).
    std::vector<QStringList> rows;
    // Totals as printed: a group's (group = its heading value) and the grand
    // total last (group empty); cells of columns without a total are empty.
    struct Total {
        QString group;
        QStringList cells;
    };
    std::vector<Total> totals;
    // The text lines of each page.
    std::vector<QStringList> pages;
    QString fontName;
    double fontSize = 0;
    int orientation = 1;
};

// --- The control ---------------------------------------------------------------------------

class ReportControl {
public:
    static constexpr int ToWindow = 0;
    static constexpr int ToPrinter = 1;
    // Results of PrintReport other than 0.
    static constexpr int ReportFileFailed = 1;
    static constexpr int DataFailed = 2;
    static constexpr int PrinterFailed = 3;

    std::filesystem::path ReportFileName;
    std::array<std::filesystem::path, 4> DataFiles;  // the report reads DataFiles[0]
    int Destination = ToWindow;
    std::array<QString, 8> SortFields;  // empty entries are not used
    QString LastErrorString;

    // Reads the report file, runs its source with the sort fields, lays the
    // rows out and sends the pages to the preview window or to the current
    // printer. 0 when printed; otherwise one of the results above, with the
    // reason in LastErrorString.
    int PrintReport();

    // The layout of the last print that got as far as laying out.
    const ReportLayout& layout() const { return layout_; }

private:
    ReportLayout layout_;
};

// Lays a definition out over rows already read (each row holds the values
// of the columns, then the group field when there is one), into pages of
// linesPerPage lines.
ReportLayout layOutReport(const ReportDefinition& def,
                          const std::vector<std::vector<QVariant>>& rows, int linesPerPage);

}  // namespace platform
