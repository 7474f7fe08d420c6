/*
 * Turns a printed listing saved as text into rows of Listino. importPriceList reads the whole
 * file, splits it with listingLines, and feeds each line to one PriceListReader, which tracks
 * headings and page bodies and returns the product lines. priceOf converts each price, and the
 * rows are inserted inside a transaction that is committed only after the last line. A read
 * failure, a bad price, a cancellation or a database error returns a message with ok left false.
 */
#include "shell/pricelist.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdint>

#include "data/database.h"
#include "data/dberror.h"
#include "data/regional.h"
#include "data/wholenumber.h"

namespace shell {

namespace {

// Columns counted from 1, as printed.
QString columns(const QString& line, int from, int count) {
    // A short line yields a shorter or empty piece rather than failing. For example, columns 2-3
    // of " K" is "K".
    return line.mid(from - 1, count);
}

}  // namespace

std::optional<PriceListLine> PriceListReader::feed(const QString& line) {
    // Every fed line is counted, headings and skipped lines too, so lineNumber matches the line's
    // place in the listing.
    ++lineNumber_;
    // The line right after a heading is skipped, and the page body starts with the one after it.
    if (state_ == 1) {
        state_ = 2;
        return std::nullopt;
    }
    // The heading test comes before the body test, so a heading met inside a body starts a new
    // body.
    if (columns(line, 2, 2) == QLatin1String("KB")) {
        state_ = 1;
        return std::nullopt;
    }
    if (state_ != 2 || line.size() <= 5) return std::nullopt;
    // The line holding VELTA closes the body and is not a product itself.
    if (line.contains(QLatin1String("VELTA"))) {
        state_ = 0;
        return std::nullopt;
    }
    // Index 1 exists because the line has more than five characters.
    const QChar first = line.at(1);
    if (line.at(0) != QLatin1Char(' ') || first < QLatin1Char('A') || first > QLatin1Char('Z'))
        return std::nullopt;
    PriceListLine product;
    // The code keeps its characters but loses its blanks. For example, " AB 12" becomes "AB12".
    product.codice = columns(line, 2, 26).remove(QLatin1Char(' '));
    product.descrizione = columns(line, 29, 15);
    product.prezzo = columns(line, 45, 8).trimmed();
    product.lineNumber = lineNumber_;
    return product;
}

QStringList listingLines(const QByteArray& bytes) {
    // The workstation's single-byte code page: every byte is one character.
    const QString text = QString::fromLatin1(bytes);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        lines << text.mid(start, i - start);
        // CR LF counts as one line end, while CR CR or LF LF leave an empty line between them. For
        // example, "a\r\n\nb" gives "a", "", "b".
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // A last line without an ending is kept, and an ending at the very end adds no empty line.
    if (start < text.size()) lines << text.mid(start);
    return lines;
}

std::optional<double> priceOf(const PriceListLine& line) {
    // A product line with no price text is imported at zero.
    if (line.prezzo.isEmpty()) return 0.0;
    const QChar thousands = data::regional().thousandsSeparator;
    // The thousands separator is removed before parsing. With "." as separator, "1.234,50" becomes
    // "1234,50".
    const auto value = data::parseNumber(QString(line.prezzo).remove(thousands));
    if (!value) return std::nullopt;
    // A currency amount is a whole number of ten-thousandths within 64 bits.
    const std::optional<std::int64_t> tenThousandths =
        data::wholeNumber<std::int64_t>(std::round(*value * 10000.0));
    if (!tenThousandths) return std::nullopt;
    return double(*tenThousandths) / 10000.0;
}

namespace {

QString unreadableListing(const QFile& file) {
    // The window speaks Italian only: the reason in its words, not the system's.
    const QFileInfo info(file.fileName());
    QString reason;
    if (!info.exists())
        reason = QStringLiteral("il file non esiste");
    else if (info.isDir())
        reason = QStringLiteral("e' una cartella");
    else if (!info.isReadable())
        reason = QStringLiteral("accesso negato");
    else
        reason = QStringLiteral("errore di lettura");
    return QStringLiteral("Impossibile leggere il file %1: %2").arg(file.fileName(), reason);
}

}  // namespace

PriceListImport importPriceList(data::Database& company, const std::filesystem::path& listing,
                                const std::function<bool(qint64, qint64)>& progress) {
    PriceListImport result;
    QFile file(QString::fromStdString(listing.string()));
    if (!file.open(QIODevice::ReadOnly)) {
        result.message = unreadableListing(file);
        return result;
    }
    const QByteArray bytes = file.readAll();
    // A file that opens but fails while reading gets the same Italian reason as one that cannot be
    // opened.
    if (file.error() != QFile::NoError) {
        result.message = unreadableListing(file);
        return result;
    }
    const QStringList lines = listingLines(bytes);
    try {
        data::Transaction tx(company);
        // One prepared insert is rebound for every product instead of being prepared again per
        // row.
        auto& insert = company.cached(
            QStringLiteral("INSERT INTO Listino (Codice, Descrizione, Prezzo) VALUES (?, ?, ?)"));
        PriceListReader reader;
        int added = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (progress && i % 1000 == 0 && !progress(i, lines.size())) {
                result.cancelled = true;
                result.message =
                    QStringLiteral("Importazione annullata: nessun prodotto importato");
                return result;
            }
            const auto product = reader.feed(lines.at(i));
            if (!product) continue;
            const auto price = priceOf(*product);
            // The first bad price stops the import, naming its listing line and text. Nothing is
            // committed.
            if (!price) {
                result.message = QStringLiteral("Prezzo non valido alla riga %1: %2")
                                     .arg(product->lineNumber)
                                     .arg(product->prezzo);
                return result;
            }
            insert.bindText(1, product->codice)
                .bindText(2, product->descrizione)
                .bindDouble(3, *price);
            insert.run();
            ++added;
        }
        // The rows are committed only here, after every line went through.
        tx.commit();
        result.ok = true;
        result.rows = added;
    } catch (const data::DbError& e) {
        result.message =
            QStringLiteral("Errore # %1 verificato: %2").arg(e.number()).arg(e.description());
    }
    return result;
}

}  // namespace shell
