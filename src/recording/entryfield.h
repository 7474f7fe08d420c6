#pragma once

// The entry-field check of the registers: the conversions of a box's text
// into a value of its kind, shared by the checks made when a box is left and
// by every routine that later reads the same box (selection bars, fast
// deletions, row checks), so that a text that passes the check is read as the
// same value everywhere.

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

namespace recording {

// A whole number: blanks around it, an optional sign, decimal digits; from
// -2147483648 to 2147483647. Anything else (empty text included) is nullopt.
std::optional<std::int32_t> wholeNumber(const QString& text);
// The same for a short whole number, -32768 to 32767.
std::optional<std::int16_t> shortWholeNumber(const QString& text);
// A calendar date written as the date boxes show dates (the regional short
// date, day first in Italy); impossible dates (31/02) are nullopt.
std::optional<QDate> dateValue(const QString& text);
// The number formed by the leading digits of a text (blanks before them
// skipped), 0 when there are none: "04" is 4, "00123" 123, "x" 0. Never fails.
std::int64_t numericValue(const QString& text);

// The kinds of ControlloCampo.
enum class FieldKind { WholeNumber, ShortWholeNumber, Date };

// True when the text is empty or reads as a value of the kind.
bool passesFieldCheck(FieldKind kind, const QString& text);

// The validity message of the entry boxes.
inline QString invalidDataMessage() {
    return QStringLiteral("Controllare la validita' dei dati inseriti");
}
// The message of a selection or deletion whose numbers do not convert.
inline QString checkDataMessage() {
    return QStringLiteral("Verificare che i dati siano inseriti correttamente");
}

// ControlloCampo: when the text is not empty and does not read as the kind,
// the validity message (exclamation icon, title TitoloMsg). True when it passed.
bool ControlloCampo(FieldKind kind, const QString& text);

}  // namespace recording
