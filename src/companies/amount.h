#pragma once

#include <QString>
#include <optional>

namespace companies {

// The bank charges of the company data form (box FSpb): kept in the company
// data file as the box shows it, in the working company's amount format
// (FormatoImporti, "#,##0" or "#,##0.00").

// The number a typed or shown amount stands for: thousands separators are
// dropped, the decimal separator is the regional one. Nothing when the text
// is no number; an empty text is no amount (0 is not assumed).
std::optional<double> parseAmount(const QString& text);

// The text the box shows for a typed or stored amount: the number in the
// amount format; an empty text stays empty; nothing when the text is no
// number (the text is then kept as typed and refused on saving).
std::optional<QString> amountText(const QString& text, const QString& format);

}  // namespace companies
