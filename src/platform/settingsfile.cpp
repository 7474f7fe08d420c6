/*
 * Reads comma-separated settings text and writes it back. FieldReader loads the whole file once
 * and decodes it with decodeText, then walks text_ with pos_. next() and nextLine() share pos_ and
 * afterComma_, so the two can be mixed on the same text. A failure is kept in status_, and after
 * it every read gives std::nullopt. The writers produce UTF-8 lines ending in CR LF.
 * writeFileAtomically replaces a file through a temporary beside it.
 */
#include "platform/settingsfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStringDecoder>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/fdio.h"
#include "platform/temporaryfiles.h"

namespace platform {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}
bool isLineEnd(QChar c) {
    return c == u'\r' || c == u'\n';
}

// A field that a reader would not give back as written unless quoted. A
// leading U+FEFF would be taken for the byte-order mark at the start of a file.
bool needsQuotes(const QString& field) {
    // An empty field needs no quotes here, because plainLine handles the line of a single empty
    // field itself.
    if (field.isEmpty()) return false;
    if (isBlank(field.front()) || isBlank(field.back()) || field.front() == QChar(0xFEFF))
        return true;
    for (QChar c : field)
        if (c == u',' || c == u'"' || isLineEnd(c)) return true;
    return false;
}

QString quoted(const QString& field) {
    QString result = field;
    result.replace(u'"', QStringLiteral("\"\""));
    return u'"' + result + u'"';
}

}  // namespace

QString decodeText(const QByteArray& bytes) {
    // The whole buffer is decoded in one pass. Any invalid sequence sets hasError, and then the
    // bytes are read again as Latin-1, which maps every byte to a character and so cannot fail.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(bytes);
}

FieldReader::FieldReader(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOTDIR) {
            status_ = ReadStatus::PathMissing;
        } else if (errno == ENOENT) {
            // A missing file inside a folder that exists is FileMissing (53), and a missing folder
            // is PathMissing (76). A bare file name has an empty parent, which counts as present.
            std::filesystem::path folder = file.parent_path();
            std::error_code ec;
            bool folderThere = folder.empty() || std::filesystem::is_directory(folder, ec);
            status_ = folderThere ? ReadStatus::FileMissing : ReadStatus::PathMissing;
        } else {
            status_ = ReadStatus::Failed;
        }
        return;
    }
    QByteArray bytes;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            status_ = ReadStatus::Failed;
            break;
        }
        if (n == 0) break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    // The text is decoded only when the whole read succeeded. Otherwise text_ stays empty and the
    // Failed status ends every read.
    if (status_ == ReadStatus::Ok) text_ = decodeText(bytes);
}

FieldReader FieldReader::fromText(const QByteArray& text) {
    FieldReader reader;
    reader.text_ = decodeText(text);
    return reader;
}

bool FieldReader::atEnd() const {
    if (status_ != ReadStatus::Ok) return true;
    // A pending comma still owes one field, even if only blanks remain. For example, "a," has not
    // ended after "a" is read.
    if (afterComma_) return false;
    qsizetype p = pos_;
    while (p < text_.size() && (isBlank(text_[p]) || isLineEnd(text_[p]))) ++p;
    return p >= text_.size();
}

std::optional<QString> FieldReader::next() {
    if (status_ != ReadStatus::Ok) return std::nullopt;
    const qsizetype n = text_.size();
    // Clearing the flag here means each comma promises exactly one more field.
    const bool afterComma = std::exchange(afterComma_, false);
    // Blanks before a field are skipped; so are empty lines, unless a comma
    // promised a field (then the line end closes an empty one).
    for (;;) {
        while (pos_ < n && isBlank(text_[pos_])) ++pos_;
        if (afterComma || pos_ >= n || !isLineEnd(text_[pos_])) break;
        ++pos_;
    }
    if (pos_ >= n) {
        // For the text "a," the reads give "a", then "", then PastEnd.
        if (afterComma) return QString();
        status_ = ReadStatus::PastEnd;
        return std::nullopt;
    }
    QString field;
    // Example: "x""y" z, gives the field x"y, and the blank and z after the closing quote are
    // dropped.
    if (text_[pos_] == u'"') {
        // To the closing quote (a doubled quote stands for one), then past
        // whatever stands before the next separator.
        ++pos_;
        bool closed = false;
        while (pos_ < n) {
            QChar c = text_[pos_++];
            if (c == u'"') {
                if (pos_ < n && text_[pos_] == u'"') {
                    ++pos_;
                } else {
                    closed = true;
                    break;
                }
            }
            field += c;
        }
        // The field holds everything up to the end of the text, and the flag lets the caller
        // notice the missing quote.
        if (!closed) quoteLeftOpen_ = true;
        while (pos_ < n && text_[pos_] != u',' && !isLineEnd(text_[pos_])) ++pos_;
    } else {
        qsizetype start = pos_;
        while (pos_ < n && text_[pos_] != u',' && !isLineEnd(text_[pos_])) ++pos_;
        qsizetype end = pos_;
        while (end > start && isBlank(text_[end - 1])) --end;
        field = text_.mid(start, end - start);
    }
    // At the end of the text no separator is consumed and afterComma_ stays false, so the next
    // call reports PastEnd.
    if (pos_ < n) {
        if (text_[pos_] == u',') {
            ++pos_;
            afterComma_ = true;
        } else {
            // CR LF, LF or CR alone.
            if (text_[pos_] == u'\r' && pos_ + 1 < n && text_[pos_ + 1] == u'\n') ++pos_;
            ++pos_;
        }
    }
    return field;
}

std::optional<QStringList> FieldReader::next(int count) {
    QStringList fields;
    for (int i = 0; i < count; ++i) {
        std::optional<QString> field = next();
        // A short read gives std::nullopt, but the fields it did read are still consumed.
        if (!field) return std::nullopt;
        fields << *field;
    }
    return fields;
}

std::optional<QString> FieldReader::nextLine() {
    if (status_ != ReadStatus::Ok) return std::nullopt;
    const qsizetype n = text_.size();
    // A pending comma yields one empty line even at the end of the text.
    if (pos_ >= n && !afterComma_) {
        status_ = ReadStatus::PastEnd;
        return std::nullopt;
    }
    afterComma_ = false;
    qsizetype start = pos_;
    while (pos_ < n && !isLineEnd(text_[pos_])) ++pos_;
    QString line = text_.mid(start, pos_ - start);
    if (pos_ < n) {
        if (text_[pos_] == u'\r' && pos_ + 1 < n && text_[pos_ + 1] == u'\n') ++pos_;
        ++pos_;
    }
    return line;
}

QByteArray quotedRecord(const QStringList& fields) {
    QStringList parts;
    for (const QString& field : fields) parts << quoted(field);
    // Every field is quoted, empty ones too, so ["a", ""] becomes "a","" followed by CR LF.
    return (parts.join(u',') + QStringLiteral("\r\n")).toUtf8();
}

QByteArray plainLine(const QStringList& fields) {
    QStringList parts;
    for (const QString& field : fields) parts << (needsQuotes(field) ? quoted(field) : field);
    // A line of one empty field would read back as no field at all.
    if (fields.size() == 1 && fields.front().isEmpty()) parts.front() = QStringLiteral("\"\"");
    return (parts.join(u',') + QStringLiteral("\r\n")).toUtf8();
}

bool writeFileAtomically(const std::filesystem::path& file, const QByteArray& bytes, int* error) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    const std::string name = file.filename().string();
    // Only leftovers named for this target are considered, so temporaries of other files in the
    // folder stay put.
    removeStaleTemporaries(folder, [&](const std::string& target) { return target == name; });
    const auto failed = [&] {
        if (error) *error = errno;
        return false;
    };

    std::filesystem::path temp;
    int fd = -1;
    // O_EXCL makes sure the file is newly created. On EEXIST the loop tries again, and
    // temporaryFor gives a new counter value each time. Any other error fails at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder / temporaryFor(file).filename();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return failed();
    }
    if (fd < 0) return failed();

    // The new file keeps the permissions of the one it replaces.
    struct stat old {};
    // The mode is copied only from a regular file, and a failed fchmod is ignored. Otherwise the
    // file keeps 0666 as reduced by the umask.
    if (::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        (void)::fchmod(fd, old.st_mode & 07777);

    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // errno from the write or fsync is saved before close can overwrite it, so the first failing
    // step is the one reported.
    int firstError = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) ok = false, firstError = errno;
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) ok = false, firstError = errno;
    if (!ok) {
        ::unlink(temp.c_str());
        // unlink may change errno, so the saved value is restored before failed() reads it.
        errno = firstError;
        return failed();
    }
    syncFolder(folder);  // the rename itself durable
    return true;
}

}  // namespace platform
