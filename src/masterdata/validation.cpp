/*
 * Implements the checks the master-data windows run before a save. Each function returns a Verdict
 * carrying the warning of the first check that fails, or an empty Verdict when the values pass.
 * The key checks also ask for the stored key to be put back.
 */
#include "masterdata/validation.h"

#include "data/jetsql.h"
#include "framework/texts.h"

namespace masterdata {

namespace {

// A key box holds a usable key when its leading number is not 0.
bool nonZeroNumber(const QString& text) {
    // An empty box fails at once; otherwise "0" and text with no leading number both read as 0 and
    // fail.
    return !text.isEmpty() && data::vbVal(text) != 0;
}

}  // namespace

Verdict checkEmployee(const QString& number, bool numberEdited, bool adding,
                      const QString& schedule) {
    if (!nonZeroNumber(number)) return {QStringLiteral("Numero non valido")};
    // This runs after the validity check, so an edited key that is also invalid gets "Numero non
    // valido".
    if (numberEdited && !adding)
        return {QStringLiteral("Non e' possibile variare il numero"), true};
    if (!nonZeroNumber(schedule)) return {QStringLiteral("Inserire tabella orario")};
    return {};
}

Verdict checkSchedule(const QString& code, bool codeEdited, bool adding) {
    if (!nonZeroNumber(code)) return {kCodiceNonValido};
    if (codeEdited && !adding) return {QStringLiteral("Non e' possibile variare il codice"), true};
    return {};
}

Verdict checkBreakHours(const QString& text) {
    if (text.isEmpty()) return {};
    bool whole = false;
    const int hours = text.toInt(&whole);
    // Whole numbers from 0 to 23 pass; for example, "24", "-1" and "1.5" all fail.
    if (!whole || hours < 0 || hours > 23) return {framework::texts::ValiditaDati};
    return {};
}

Verdict checkCode(const QString& code) {
    if (code.isEmpty()) return {kCodiceNonValido};
    return {};
}

Verdict checkReasonCode(const QString& code) {
    bool whole = false;
    // The text is trimmed first, so " 5 " passes, while empty text fails.
    code.trimmed().toLongLong(&whole);
    if (!whole) return {kCodiceNonValido};
    return {};
}

QString zeroWhenEmpty(const QString& text) {
    return text.isEmpty() ? QStringLiteral("0") : text;
}

}  // namespace masterdata
