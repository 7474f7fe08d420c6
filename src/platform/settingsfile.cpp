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
    if (status_ == ReadStatus::Ok) text_ = decodeText(bytes);
}

FieldReader FieldReader::fromText(const QByteArray& text) {
    FieldReader reader;
    reader.text_ = decodeText(text);
    return reader;
}

bool FieldReader::atEnd() const {
    if (status_ != ReadStatus::Ok) return true;
    if (afterComma_) return false;
    qsizetype p = pos_;
    while (p < text_.size() && (isBlank(text_[p]) || isLineEnd(text_[p]))) ++p;
    return p >= text_.size();
}

std::optional<QString> FieldReader::next() {
    if (status_ != ReadStatus::Ok) return std::nullopt;
    const qsizetype n = text_.size();
    const bool afterComma = std::exchange(afterComma_, false);
    // Blanks before a field are skipped; so are empty lines, unless a comma
    // promised a field (then the line end closes an empty one).
    for (;;) {
        while (pos_ < n && isBlank(text_[pos_])) ++pos_;
        if (afterComma || pos_ >= n || !isLineEnd(text_[pos_])) break;
        ++pos_;
    }
    if (pos_ >= n) {
        if (afterComma) return QString();
        status_ = ReadStatus::PastEnd;
        return std::nullopt;
    }
    QString field;
    if (text_[pos_] == u'"') {
        // To the closing quote (a doubled quote stands for one), then past
        // whatever stands before the next separator.
        ++pos_;
        while (pos_ < n) {
            QChar c = text_[pos_++];
            if (c == u'"') {
                if (pos_ < n && text_[pos_] == u'"') {
                    ++pos_;
                } else {
                    break;
                }
            }
            field += c;
        }
        while (pos_ < n && text_[pos_] != u',' && !isLineEnd(text_[pos_])) ++pos_;
    } else {
        qsizetype start = pos_;
        while (pos_ < n && text_[pos_] != u',' && !isLineEnd(text_[pos_])) ++pos_;
        qsizetype end = pos_;
        while (end > start && isBlank(text_[end - 1])) --end;
        field = text_.mid(start, end - start);
    }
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
        if (!field) return std::nullopt;
        fields << *field;
    }
    return fields;
}

std::optional<QString> FieldReader::nextLine() {
    if (status_ != ReadStatus::Ok) return std::nullopt;
    const qsizetype n = text_.size();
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
    return (parts.join(u',') + QStringLiteral("\r\n")).toUtf8();
}

QByteArray plainLine(const QStringList& fields) {
    QStringList parts;
    for (const QString& field : fields) parts << (needsQuotes(field) ? quoted(field) : field);
    // A line of one empty field would read back as no field at all.
    if (fields.size() == 1 && fields.front().isEmpty()) parts.front() = QStringLiteral("\"\"");
    return (parts.join(u',') + QStringLiteral("\r\n")).toUtf8();
}

namespace {

// Removes ".<name>.tmp<pid>.<n>" files of the target that a write which never
// finished left behind. Another workstation may be writing the same file over
// a share (its process id means nothing here): only files some seconds old
// whose process does not run here, or an hour old, are stale.
void removeStaleTemporaries(const std::filesystem::path& folder, const std::string& name) {
    namespace fs = std::filesystem;
    const std::string prefix = "." + name + ".tmp";
    const auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string entryName = entry.path().filename().string();
        if (entryName.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = entryName.substr(prefix.size());
        const size_t dot = rest.find('.');
        if (dot == 0 || dot == std::string::npos ||
            rest.find_first_not_of("0123456789.") != std::string::npos)
            continue;
        const long pid = std::strtol(rest.substr(0, dot).c_str(), nullptr, 10);
        std::error_code timeError;
        const auto age = now - fs::last_write_time(entry.path(), timeError);
        if (timeError) continue;
        const bool gone =
            pid <= 0 || pid > INT_MAX || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
        if ((gone && age > std::chrono::seconds(5)) || age > std::chrono::hours(1))
            fs::remove(entry.path(), timeError);
    }
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& file, const QByteArray& bytes, int* error) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    removeStaleTemporaries(folder, file.filename().string());
    const std::string stem = "." + file.filename().string() + ".tmp" + std::to_string(::getpid());
    const auto failed = [&] {
        if (error) *error = errno;
        return false;
    };

    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder / (stem + "." + std::to_string(counter++));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return failed();
    }
    if (fd < 0) return failed();

    // The new file keeps the permissions of the one it replaces.
    struct stat old {};
    if (::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        (void)::fchmod(fd, old.st_mode & 07777);

    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int firstError = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) ok = false, firstError = errno;
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) ok = false, firstError = errno;
    if (!ok) {
        ::unlink(temp.c_str());
        errno = firstError;
        return failed();
    }
    // Make the rename itself durable.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace platform
