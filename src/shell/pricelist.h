#pragma once

// The price-list import: a printed price listing saved as text, whose product
// lines become rows of the company's Listino table.
//
// The listing is read line by line. A column heading ("KB" in columns 2-3)
// opens a page body after the line that follows it; a line holding "VELTA"
// ends the body. Inside a body, a line of more than five characters that has a
// blank in column 1 and a capital letter in column 2 is a product line: code in
// columns 2-27 (blanks dropped), description in columns 29-43 as it stands,
// price in columns 45-52 in the regional number format.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace data {
class Database;
}

namespace shell {

struct PriceListLine {
    QString codice;
    QString descrizione;
    QString prezzo;  // the price text, blanks removed; empty for none
    int lineNumber = 0;
};

class PriceListReader {
public:
    // The product line this line is, if any; advances the reader's state.
    std::optional<PriceListLine> feed(const QString& line);

private:
    int state_ = 0;  // 0 looking for a heading, 1 just read one, 2 inside a page body
    int lineNumber_ = 0;
};

// The lines of a listing: ended by CR, CR LF or LF; single-byte text.
QStringList listingLines(const QByteArray& bytes);

// The price of a product line as a currency amount (four decimals); nullopt
// when the text is no number or lies outside the currency's range.
std::optional<double> priceOf(const PriceListLine& line);

struct PriceListImport {
    bool ok = false;
    bool cancelled = false;
    int rows = 0;     // rows added (0 unless ok)
    QString message;  // what went wrong, for the user
};

// Appends the product lines of a listing file to Listino, all or nothing.
// progress(done, total) is asked now and then; returning false cancels.
PriceListImport importPriceList(data::Database& company, const std::filesystem::path& listing,
                                const std::function<bool(qint64, qint64)>& progress = {});

}  // namespace shell
