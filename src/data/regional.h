#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

namespace data {

// The program's regional settings: Italian, whatever the workstation's
// locale. Every date typed, shown, written to a file or compared goes through
// here.
struct RegionalSettings {
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy");
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandsSeparator = QLatin1Char('.');
};

const RegionalSettings& regional();
// Replaces the settings, as long as every date shown in the short-date format
// reads back as the same date: day (d or dd), month (M or MM) and year (yy or
// yyyy) in the order day-month-year, month-day-year or year-month-day, one
// '/', '.' or '-' between them and nothing around them. Two-digit years are
// shown with four digits. Any other format leaves the settings as they were
// and gives false.
bool setRegional(const RegionalSettings& settings);

// A date typed in the short-date format, day first. Separators '/', '-' or
// '.'; leading zeros optional; two-digit years 00-29 are 20xx, 30-99 19xx.
// ISO text (YYYY-MM-DD, optionally with a time) is accepted as well.
std::optional<QDate> parseShortDate(const QString& text);
QString formatShortDate(const QDate& date);

// Storage form of dates: ISO text, so that text order is date order.
QString isoDate(const QDate& date);
std::optional<QDate> fromIsoDate(const QString& text);

// The storage form of a valid date of the years 0 to 9999 ("YYYY-MM-DD"),
// written in place for a statement to bind: no text is made.
class IsoDay {
public:
    explicit IsoDay(const QDate& date);
    std::string_view view() const { return {text_, sizeof text_}; }

private:
    char text_[10];
};
// A day stored exactly in that form; nullopt for any other text (a time
// after the date included).
std::optional<QDate> fromIsoDay(std::string_view text);

// A number typed with the regional decimal separator (a point is taken too
// when no comma is present). Blanks around it are allowed; infinity and NaN
// are not numbers.
std::optional<double> parseNumber(const QString& text);
// A typed whole number (VB's CLng): the whole text, blanks around it
// allowed, an optional sign and decimal digits within 32 bits. Anything else,
// the empty text included, is nullopt.
std::optional<std::int32_t> parseWholeNumber(const QString& text);

// A number as the regional settings show it, with the given decimals.
QString formatNumber(double value, int decimals);

// A number in a display format: '0' a digit always shown,
// '#' a digit shown when significant, ',' in the whole part groups thousands,
// '.' starts the decimals ("#,##0.00" gives 1.234,50 with Italian settings).
QString formatNumberPattern(double value, const QString& pattern);

// Days of the month, with the Gregorian leap-year rule.
int daysInMonth(int year, int month);

}  // namespace data
