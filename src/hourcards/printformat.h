#pragma once

// The number and date formats of the direct printouts and of the hour card,
// as the printouts name them ("#####", "#0", "00", "##.00", "ddddd" ...), with
// the regional settings' decimal separator and short date.

#include <QDate>
#include <QString>
#include <QVariant>

namespace hourcards {

// A number in one of the patterns: '#' a digit only where the number has one
// ("#####" prints 0 as nothing), '0' a digit always ("#0" prints 0 as "0",
// "#00" prints 5 as "05"), '.' the decimal separator followed by the
// decimals ("##.00" prints 0.3 as ",30"). Rounded half away from zero; a
// negative number keeps its minus sign.
QString Format(double value, const QString& pattern);

// A field's value in a pattern: Null (or no value) prints nothing; a date
// in "ddddd" prints as the short date; a number, or a text that is a
// number, prints in the pattern; any other text prints unchanged.
QString Format(const QVariant& value, const QString& pattern);

// A date in "ddddd": the short date of the regional settings.
QString Format(const QDate& date, const QString& pattern);

}  // namespace hourcards
