#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>

namespace platform {

// Outcome of reading a settings file; each failure carries the error number
// the program's messages show for it ("Errore # 53 verificato: ...").
enum class ReadStatus { Ok = 0, FileMissing = 53, PathMissing = 76, PastEnd = 62, Failed = 75 };

// The free-format comma reader: fields are separated by commas or line ends
// (CR LF, LF or CR); blanks before a field are skipped; a field in double
// quotes may hold commas and line ends (a doubled quote inside stands for
// one); unquoted fields lose trailing blanks. A comma always promises one more
// field, so "a,b," holds three; empty lines are skipped and hold none.
// Text is UTF-8 when it is valid UTF-8, otherwise Latin-1.
class FieldReader {
public:
    // Opens and reads the whole file; status() says FileMissing/PathMissing.
    explicit FieldReader(const std::filesystem::path& file);
    // Reads fields from text (for tests and for in-memory use).
    static FieldReader fromText(const QByteArray& text);

    ReadStatus status() const { return status_; }
    bool atEnd() const;
    // The next field; std::nullopt and status() PastEnd past the last one.
    std::optional<QString> next();
    // Reads n fields; std::nullopt (status PastEnd) when the file is short.
    std::optional<QStringList> next(int n);
    // A quoted field ran to the end of the text without its closing quote.
    bool quoteLeftOpen() const { return quoteLeftOpen_; }
    // The rest of the current line, as written (for plain text lines).
    // Past the last line it gives std::nullopt and status() PastEnd.
    std::optional<QString> nextLine();

private:
    FieldReader() = default;
    QString text_;
    qsizetype pos_ = 0;
    ReadStatus status_ = ReadStatus::Ok;
    // The last field ended with a comma: one more field follows, even if empty.
    bool afterComma_ = false;
    bool quoteLeftOpen_ = false;
};

// Settings text: UTF-8 when the bytes are valid UTF-8, otherwise Latin-1.
QString decodeText(const QByteArray& bytes);

// Writers give UTF-8. A double quote inside a quoted field is doubled.
// One record of quoted fields: "a","b","c" followed by CR LF.
QByteArray quotedRecord(const QStringList& fields);
// One line of plain comma-separated fields followed by CR LF; a field that
// holds a comma, a double quote or a line end, starts or ends with a blank, or
// starts with U+FEFF, is quoted; a line of a single empty field is written "".
QByteArray plainLine(const QStringList& fields);

// Writes the bytes to a temporary file beside the target and renames it over
// the target, so a crash never leaves half a file: the data is synced before
// the rename and the new file keeps the old one's permissions. False on any
// failure, with the old file untouched and no temporary file left behind;
// error, when given, receives the errno of the step that failed. Temporary
// files of the same target that a killed write left behind (their process no
// longer runs here and they are some seconds old, or they are an hour old)
// are removed first.
bool writeFileAtomically(const std::filesystem::path& file, const QByteArray& bytes,
                         int* error = nullptr);

}  // namespace platform
