/*
 * Reads and reformats amounts in the regional number style.
 */
#include "companies/amount.h"

#include <cmath>

#include "data/regional.h"

namespace companies {

std::optional<double> parseAmount(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const data::RegionalSettings& r = data::regional();
    // With "." for thousands and "," for decimals, "1.234,50" becomes "1234.50", giving 1234.5;
    // infinities and NaN are refused.
    t.remove(r.thousandsSeparator);
    t.replace(r.decimalSeparator, QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<QString> amountText(const QString& text, const QString& format) {
    if (text.trimmed().isEmpty()) return QString();
    const std::optional<double> v = parseAmount(text);
    if (!v) return std::nullopt;
    // Without a format the text is kept as typed.
    if (format.isEmpty()) return text;
    return data::formatNumberPattern(*v, format);
}

}  // namespace companies
