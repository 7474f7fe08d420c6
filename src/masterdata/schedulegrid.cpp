/*
 * Checks and converts the text typed into a cell of the schedules grid according to the cell's
 * field name, giving back a GridCell made of a flag, a value and an error message. flagTicked and
 * flagLetter convert between a check box and its stored letter.
 */
#include "masterdata/schedulegrid.h"

#include "masterdata/validation.h"

namespace masterdata {

namespace {

const QString kInvalid = QStringLiteral("Controllare la validita' dei dati inseriti");

GridCell minutes(const QString& typed, const QVariant& whenEmpty) {
    const QString text = typed.trimmed();
    // An empty cell takes the given default: 0 for ArrStr and a null value for ArrOrd.
    if (text.isEmpty()) return {true, whenEmpty, {}};
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // Text that is not a whole number, or is below zero, is refused: "15" gives 15, while "-5" and
    // "1.5" give kInvalid.
    if (!ok || value < 0) return {true, {}, kInvalid};
    return {true, value, {}};
}

GridCell letter(const QString& typed, const QString& other) {
    const QString text = typed.trimmed().toUpper();
    // Upper-casing lets "s" pass as "S"; the only other letter accepted is the field's
    // alternative, "I" or "N".
    if (text == QLatin1String("S") || text == other) return {true, text, {}};
    return {true, {}, kInvalid};
}

}  // namespace

GridCell scheduleGridCell(const QString& field, const QString& typed) {
    auto is = [&](const char* name) {
        return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    // CodOr is the one field whose cell comes back with false as its flag.
    if (is("CodOr")) return {false, {}, {}};
    if (is("Pausa")) {
        // The break in hours, checked as the window's box is.
        const QString text = typed.trimmed();
        const Verdict verdict = checkBreakHours(text);
        if (!verdict.passed()) return {true, {}, verdict.message};
        // An empty break that passed checkBreakHours is stored as 0.
        return {true, text.isEmpty() ? qlonglong(0) : text.toLongLong(), {}};
    }
    if (is("ArrStr")) return minutes(typed, qlonglong(0));
    if (is("ArrOrd")) return minutes(typed, QVariant());
    if (is("ArrInSup")) return letter(typed, QStringLiteral("I"));
    if (is("SabLav") || is("DomLav")) return letter(typed, QStringLiteral("N"));
    // Any field not named above keeps the typed text unchanged.
    return {true, typed, {}};
}

bool flagTicked(const QString& letter) {
    return letter == QLatin1String("S");
}

// The unticked letter is the caller's: "N" for the working-day fields, for example.
QString flagLetter(bool ticked, const QString& other) {
    return ticked ? QStringLiteral("S") : other;
}

}  // namespace masterdata
