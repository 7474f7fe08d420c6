#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

namespace data {

// The workstation's regional settings. Every date typed, shown, written to a
// file or compared goes through here. Italian where the system gives none.
struct RegionalSettings {
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy");
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandsSeparator = QLatin1Char('.');
};

const RegionalSettings& regional();
void setRegional(const RegionalSettings& settings);
// Reads the settings from the system locale (Italian for C/POSIX).
RegionalSettings systemRegional();

// A date typed in the short-date format, day first. Separators '/', '-' or
// '.'; leading zeros optional; two-digit years 00-29 are 20xx, 30-99 19xx.
// ISO text (YYYY-MM-DD, optionally with a time) is accepted as well.
std::optional<QDate> parseShortDate(const QString& text);
QString formatShortDate(const QDate& date);

// Storage form of dates: ISO text, so that text order is date order.
QString isoDate(const QDate& date);
std::optional<QDate> fromIsoDate(const QString& text);

// A number typed with the regional decimal separator (a point is taken too
// when no comma is present). Blanks around it are allowed.
std::optional<double> parseNumber(const QString& text);
// A typed whole number (VB's CLng): the whole text, blanks around it
// allowed, an optional sign and decimal digits within 32 bits. Anything else,
// the empty text included, is nullopt.
std::optional<std::int32_t> parseWholeNumber(const QString& text);

// A number as the regional settings show it, with the given decimals.
QString formatNumber(double value, int decimals);

// A number in a display format of the documents: '0' a digit always shown,
// '#' a digit shown when significant, ',' in the whole part groups thousands,
// '.' starts the decimals ("#,##0.00" gives 1.234,50 with Italian settings).
QString formatNumberPattern(double value, const QString& pattern);

// Days of the month, with the Gregorian leap-year rule.
int daysInMonth(int year, int month);

}  // namespace data
