/*
 * Holds one process-wide set of regional settings and converts dates and numbers between typed,
 * shown and stored text. setRegional accepts only short-date formats that parseShortDate can read
 * back, and parseShortDate takes its field order from that stored format after trying ISO text
 * first. Stored dates use a fixed YYYY-MM-DD form, built either as a QString or in IsoDay's char
 * buffer, and read back by one digit scanner shared by QString and byte input. Numbers pass
 * through '.' internally, and the regional separators are swapped in only at the edges.
 */
#include "data/regional.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "data/wholenumber.h"

namespace data {

namespace {
// A function-local static, so regional() and setRegional share one instance that exists before its
// first use; the default is the Italian form the struct declares.
RegionalSettings& current() {
    static RegionalSettings settings;
    return settings;
}

// The short-date format with four-digit years, when the date reader reads back
// every date it shows; nullopt otherwise.
std::optional<QString> readableDateFormat(const QString& format) {
    static const QRegularExpression shape(
        QStringLiteral("^(d{1,2}|M{1,2}|y{4}|y{2})[/.\\-](d{1,2}|M{1,2}|y{4}|y{2})[/.\\-]"
                       "(d{1,2}|M{1,2}|y{4}|y{2})$"));
    const auto m = shape.match(format);
    if (!m.hasMatch()) return std::nullopt;
    QString order;
    // The first letter of each field gives the order, e.g. "dd.MM.yy" gives "dMy"; a repeated
    // field such as "dd/dd/yyyy" gives "ddy" and is rejected.
    for (int i = 1; i <= 3; ++i) order += m.captured(i).front();
    if (order != QLatin1String("dMy") && order != QLatin1String("Mdy") &&
        order != QLatin1String("yMd"))
        return std::nullopt;
    // Only a lone "yy" is widened, so "d/M/yy" becomes "d/M/yyyy" while an existing "yyyy" is left
    // as is.
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    return QString(format).replace(twoDigitYear, QStringLiteral("yyyy"));
}
}  // namespace

const RegionalSettings& regional() {
    return current();
}

bool setRegional(const RegionalSettings& settings) {
    // Validation comes before assignment, so a rejected format leaves the previous settings whole.
    const std::optional<QString> format = readableDateFormat(settings.shortDateFormat);
    if (!format) return false;
    current() = settings;
    current().shortDateFormat = *format;
    return true;
}

namespace {
int expandYear(int year, int digits) {
    // One or two digits are both expanded: 29 gives 2029, 30 gives 1930, and "5" gives 2005.
    if (digits <= 2) return year < 30 ? 2000 + year : 1900 + year;
    return year;
}

// Order of day, month and year in the short-date format: "dmy", "mdy" or "ymd".
QString fieldOrder() {
    const QString& f = regional().shortDateFormat;
    const qsizetype d = f.indexOf(QLatin1Char('d')), m = f.indexOf(QLatin1Char('M')),
                    y = f.indexOf(QLatin1Char('y'));
    // Each letter's first index decides the order; "dd/MM/yyyy" has d=0, M=3, y=6 and falls
    // through to "dmy".
    if (y >= 0 && y < d && y < m) return QStringLiteral("ymd");
    if (m >= 0 && m < d) return QStringLiteral("mdy");
    return QStringLiteral("dmy");
}

// Reads a text of `size` characters in the stored form "YYYY-MM-DD" exactly;
// false when it is not of that form. `date` is then the day, invalid when
// there is no such day.
template <typename CharAt>
bool readIsoDay(qsizetype size, CharAt at, QDate& date) {
    if (size != 10 || at(4) != u'-' || at(7) != u'-') return false;
    int parts[3] = {0, 0, 0};
    for (qsizetype i = 0; i < 10; ++i) {
        if (i == 4 || i == 7) continue;
        const char16_t c = at(i);
        if (c < u'0' || c > u'9') return false;
        // Positions 0-3 build the year, 5-6 the month and 8-9 the day, e.g. "2024-03-05" gives
        // 2024, 3, 5.
        int& part = parts[i < 4 ? 0 : i < 7 ? 1 : 2];
        part = part * 10 + (c - u'0');
    }
    // A well-formed text with no such day, such as "2024-02-30", still returns true, so callers
    // must check isValid.
    date = QDate(parts[0], parts[1], parts[2]);
    return true;
}

}  // namespace

std::optional<QDate> fromIsoDate(const QString& text) {
    // The stored form exactly, without the pattern's cost.
    QDate stored;
    // When the exact form matches but the day does not exist, the answer is nullopt at once,
    // because the pattern below would build the same invalid date.
    if (readIsoDay(
            text.size(), [&](qsizetype i) { return text.at(i).unicode(); }, stored))
        return stored.isValid() ? std::optional(stored) : std::nullopt;
    static const QRegularExpression iso(QStringLiteral(
        "^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2})?)?\\s*$"));
    const auto m = iso.match(text);
    if (!m.hasMatch()) return std::nullopt;
    QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

std::optional<QDate> parseShortDate(const QString& text) {
    // ISO is tried first, so "2024-03-05" reads as an ISO date whatever the regional order.
    if (auto iso = fromIsoDate(text)) return iso;
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,4})[/.\\-](\\d{1,2})[/.\\-](\\d{1,4})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QString a = m.captured(1), b = m.captured(2), c = m.captured(3);
    int day, month, year, yearDigits;
    const QString order = fieldOrder();
    if (order == QLatin1String("ymd")) {
        // With "dmy", "5/3/24" gives day 5, month 3, year 24 with two digits, which expandYear
        // turns into 2024.
        year = a.toInt(), yearDigits = int(a.size()), month = b.toInt(), day = c.toInt();
    } else if (order == QLatin1String("mdy")) {
        month = a.toInt(), day = b.toInt(), year = c.toInt(), yearDigits = int(c.size());
    } else {
        day = a.toInt(), month = b.toInt(), year = c.toInt(), yearDigits = int(c.size());
    }
    // Three digits are the year as written, from 100 (the first year of the
    // short date) on.
    if (yearDigits == 3 && year < 100) return std::nullopt;
    // Outside year-first order the first field is a day or a month, so three or four digits there
    // are refused.
    if (order != QLatin1String("ymd") && (a.size() > 2)) return std::nullopt;
    QDate d(expandYear(year, yearDigits), month, day);
    if (!d.isValid()) return std::nullopt;
    return d;
}

QString formatShortDate(const QDate& date) {
    if (!date.isValid()) return {};
    return date.toString(regional().shortDateFormat);
}

IsoDay::IsoDay(const QDate& date) {
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    const auto digit = [](int n) { return char('0' + n % 10); };
    // Each place is taken modulo 10: for 2024, 2024/1000=2, 2024/100=20 gives 0, 2024/10=202 gives
    // 2, and 2024 gives 4.
    const char text[10] = {digit(year / 1000),
                           digit(year / 100),
                           digit(year / 10),
                           digit(year),
                           '-',
                           digit(month / 10),
                           digit(month),
                           '-',
                           digit(day / 10),
                           digit(day)};
    std::copy(text, text + 10, text_);
}

std::optional<QDate> fromIsoDay(std::string_view text) {
    QDate d;
    if (readIsoDay(
            qsizetype(text.size()),
            [&](qsizetype i) { return char16_t(static_cast<unsigned char>(text[size_t(i)])); },
            d) &&
        d.isValid())
        return d;
    return std::nullopt;
}

QString isoDate(const QDate& date) {
    if (!date.isValid()) return {};
    // Years outside 0-9999 do not fit four digits, so only those dates go through Qt's format
    // pattern.
    if (date.year() < 0 || date.year() > 9999) return date.toString(QStringLiteral("yyyy-MM-dd"));
    // Written digit by digit: dates are stored in every row written, and a
    // format pattern is read anew on each call.
    const IsoDay day(date);
    return QString::fromLatin1(day.view().data(), qsizetype(day.view().size()));
}

std::optional<double> parseNumber(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const QChar dec = regional().decimalSeparator;
    // Italian "1.234,5" drops '.' and becomes "1234.5"; without a comma, "1.234" is read as 1.234,
    // not as thousands.
    if (dec != QLatin1Char('.') && t.contains(dec)) {
        t.remove(regional().thousandsSeparator);
        t.replace(dec, QLatin1Char('.'));
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<std::int32_t> parseWholeNumber(const QString& text) {
    return wholeNumber<std::int32_t>(text);
}

QString formatNumber(double value, int decimals) {
    // QString::number always writes '.', and no thousands separator is added here: 1234.5 with two
    // decimals gives "1234,50".
    QString s = QString::number(value, 'f', decimals);
    if (regional().decimalSeparator != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), regional().decimalSeparator);
    return s;
}

QString formatNumberPattern(double v, const QString& pattern) {
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    // Every character after the dot counts as a fixed decimal, '#' included, so "#.##" always
    // shows two decimals.
    const int decimals = int(fracPart.size());
    QString s = QString::number(std::fabs(v), 'f', decimals);
    QString whole = s, frac;
    if (decimals > 0)
        whole = s.section(QLatin1Char('.'), 0, 0), frac = s.section(QLatin1Char('.'), 1);
    const int zeros = int(intPart.count(QLatin1Char('0')));
    // A pattern with no '0' before the dot drops a lone zero: 0.5 with "#.00" gives ",50".
    if (whole == QLatin1String("0") && zeros == 0) whole.clear();
    while (whole.size() < zeros) whole.prepend(QLatin1Char('0'));
    // Separators are inserted from the right, so "1234567" gets one at index 4 and then at index
    // 1, giving "1.234.567".
    if (intPart.contains(QLatin1Char(',')))
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, regional().thousandsSeparator);
    QString r = whole;
    if (decimals > 0) r += regional().decimalSeparator + frac;
    // The sign is added only to a non-empty result, so zero shown through "#" stays empty.
    if (v < 0 && !r.isEmpty()) r.prepend(QLatin1Char('-'));
    return r;
}

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Months outside 1-12 give 0 instead of indexing past the table.
    if (month < 1 || month > 12) return 0;
    if (month == 2 && QDate::isLeapYear(year)) return 29;
    return days[month - 1];
}

}  // namespace data
