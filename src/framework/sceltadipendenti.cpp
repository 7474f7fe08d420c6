#include "framework/sceltadipendenti.h"

#include "data/regional.h"

namespace framework {

EmployeeRangeCheck checkEmployeeRange(bool single, const QString& firstText,
                                      const QString& lastText, EmptyEnds emptyEnds) {
    EmployeeRangeCheck c;
    c.firstText = firstText;
    c.lastText = lastText;
    if (single) {
        if (c.firstText.isEmpty()) {
            c.message = QStringLiteral("Inserire un dipendente");
            return c;
        }
        c.lastText = c.firstText;
    }
    if (emptyEnds == EmptyEnds::Defaulted) {
        if (c.firstText.isEmpty()) c.firstText = QStringLiteral("0");
        if (c.lastText.isEmpty()) c.lastText = QStringLiteral("99999");
    } else if (c.firstText.isEmpty()) {
        c.message = QStringLiteral("Inserire il dipendente iniziale");
        return c;
    } else if (c.lastText.isEmpty()) {
        c.message = QStringLiteral("Inserire il dipendente finale");
        return c;
    }
    const auto first = data::parseWholeNumber(c.firstText);
    const auto last = data::parseWholeNumber(c.lastText);
    if (!first || !last) {
        c.message = QStringLiteral("Verificare che i dati siano inseriti correttamente");
        return c;
    }
    if (*first > *last) {
        c.message = QStringLiteral("Intervallo tra dipendenti errato");
        return c;
    }
    c.ok = true;
    c.first = *first;
    c.last = *last;
    return c;
}

}  // namespace framework
