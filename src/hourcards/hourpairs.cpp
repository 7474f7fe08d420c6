/*
 * Reads one hours pair: it tells a one-letter absence code from a number, turns a field into its
 * leading number, and splits a signed total of second-field units into hours and rest.
 */
#include "hourcards/hourpairs.h"

#include <cstdlib>

#include "data/jetsql.h"

namespace hourcards {

bool isAbsenceCode(const QString& hoursText) {
    if (hoursText.size() != 1) return false;
    const char16_t c = hoursText.at(0).unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

double fieldNumber(const QVariant& field) {
    if (!field.isValid() || field.isNull()) return 0;
    return data::vbVal(field.toString());
}

SignedSplit splitSigned(std::int64_t total, SecondUnit unit) {
    const std::int64_t base = unitsPerHour(unit);
    const std::int64_t magnitude = total < 0 ? -total : total;
    SignedSplit split{magnitude / base, magnitude % base};
    // With hundredths, -250 has magnitude 250, which gives 2 and 50; the sign then goes on the
    // hours, giving -2 and 50.
    if (total < 0) {
        if (split.hours != 0)
            split.hours = -split.hours;
        else
            split.rest = -split.rest;
    }
    return split;
}

}  // namespace hourcards
