#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <string_view>

namespace calculation {

// Minutes of one entry/exit pair: the exit's minute of the day (hour x 60 +
// minute) less the entry's when the exit is later, 0 otherwise. Hour 24 with
// minute 0 is the midnight that ends the day.
std::int64_t DurataCoppia(std::int64_t entryHour, std::int64_t entryMinute, std::int64_t exitHour,
                          std::int64_t exitMinute);

// A number of hours as the hour tables keep it: whole hours and hundredths of
// an hour (not minutes).
struct HoursHundredths {
    std::int64_t hours = 0;
    int hundredths = 0;  // 0 to 99

    // The texts of an hours pair (Ora1/Min1): plain digits, no leading zeros.
    QString hoursText() const { return QString::number(hours); }
    QString hundredthsText() const { return QString::number(hundredths); }
    bool operator==(const HoursHundredths&) const = default;
};

// The one conversion of a minutes total (not negative) into hours and
// hundredths, in whole numbers and truncated: 21 min -> 0 and 35, 63 min -> 1
// and 5, 359 min -> 5 and 98. Every writer of hours uses it, so that two
// windows never disagree on one day.
HoursHundredths minutesToHours(std::int64_t totalMinutes);

// The open-work marker that an odd group of movements writes into Ora1, with
// the empty text in Min1.
inline QString openWorkMarker() {
    return QStringLiteral("N ");
}
// Readers recognise the marker by its letter: "N " and "N" are one marker.
bool isOpenWorkMarker(const QString& hoursField);

// How a reader takes an hours pair (Ora1/Min1 and the like).
struct HoursValue {
    enum class Kind { None, Code, Hours };
    Kind kind = Kind::None;
    double hours = 0;  // only for Kind::Hours
    // The same in whole hundredths of an hour, exactly (no rounding of
    // binary fractions): what a total of several rows adds up.
    std::int64_t hundredths = 0;
    QString code;  // only for Kind::Code: the hours field as stored
};
// An hours field without value or empty gives no hours; one holding a letter
// is a code (the open-work marker or a code typed by hand), which counts as no
// hours; otherwise Val(hours) + Val(second) / 100. A pair whose hundredths
// lie beyond 64 bits counts as no hours either: it is taken as a code.
HoursValue ValoreOre(const QVariant& hoursField, const QVariant& secondField);
// The same over the fields' UTF-8 texts as the engine gives them, for loops
// over many rows; hoursIsNull when the hours field has no value.
HoursValue ValoreOre(std::string_view hours, bool hoursIsNull, std::string_view second);

}  // namespace calculation
