/*
 * The register row's boxes are checked in a fixed order, which sets the precedence of the
 * messages. The order is employee number, unchanged employee, type defaulted and unchanged, type
 * number, date present, unchanged and parseable, then nonzero hours. The first failure returns its
 * message and the box to focus, with ok left false.
 */
#include "dailyhours/registerrow.h"

#include "dailyhours/typedvalues.h"
#include "data/regional.h"

namespace dailyhours {

RegisterRowCheck checkRegisterRow(RegisterRowBoxes& boxes, bool isNew, const ChangedKey& changed,
                                  const RegisterRowBoxes& stored) {
    RegisterRowCheck c;
    // Each refusal returns a copy of c, whose ok is still false.
    auto refuse = [&c](const char* message, RegisterBox box) {
        c.message = QString::fromUtf8(message);
        c.box = box;
        return c;
    };
    if (!typedWholeNumber(boxes.employee))
        return refuse("Numero non valido", RegisterBox::Employee);
    // A non-numeric employee is refused before any change check, so it is never reported as
    // "changed".
    if (!isNew && changed.employee) {
        boxes.employee = stored.employee;
        return refuse("Non e' possibile variare il numero", RegisterBox::Employee);
    }
    if (boxes.type.isEmpty()) boxes.type = QStringLiteral("1");
    if (!isNew && changed.type) {
        boxes.type = stored.type;
        return refuse("Non e' possibile variare il tipo", RegisterBox::Type);
    }
    if (!typedWholeNumber(boxes.type))
        return refuse("Controllare la validita' dei dati inseriti", RegisterBox::Type);
    if (boxes.date.isEmpty()) return refuse("Data non valida", RegisterBox::Date);
    if (!isNew && changed.date) {
        boxes.date = stored.date;
        return refuse("Non e' possibile variare la data", RegisterBox::Date);
    }
    if (!data::parseShortDate(boxes.date)) return refuse("Data non valida", RegisterBox::Date);
    // Empty hour boxes become "0". A row passes only if some box differs from the exact text "0":
    // all ten empty is refused, but "00" counts as hours typed.
    bool allZero = true;
    for (QString& h : boxes.hours) {
        if (h.isEmpty()) h = QStringLiteral("0");
        allZero = allZero && h == QLatin1String("0");
    }
    if (allZero) return refuse("Inserire le ore lavorate", RegisterBox::None);
    c.ok = true;
    return c;
}

}  // namespace dailyhours
