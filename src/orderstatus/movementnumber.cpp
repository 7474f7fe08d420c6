/*
 * Checks clock times typed by hand and writes movements under fresh Progr numbers. write binds
 * each movement to one cached insert statement. last_ moves forward both when an insert succeeds
 * and when its number is already taken, so later calls go on from there.
 */
#include "orderstatus/movementnumber.h"

#include "data/regional.h"

namespace orderstatus {

namespace {
constexpr int maxAttempts = 1000;
}

TypedClock typedClockTime(const QString& hourText, const QString& minuteText) {
    TypedClock t;
    const auto hour = data::parseWholeNumber(hourText);
    // The hour is checked first, so when both boxes are wrong the hour is blamed. An hour of 24
    // lowers the minute's upper bound to 0.
    if (!hour || *hour < 0 || *hour > 24) {
        t.problem = TypedClock::Problem::Hour;
        return t;
    }
    const auto minute = data::parseWholeNumber(minuteText);
    if (!minute || *minute < 0 || *minute > (*hour == 24 ? 0 : 59)) {
        t.problem = TypedClock::Problem::Minute;
        return t;
    }
    t.hour = *hour;
    t.minute = *minute;
    return t;
}

MovementNumbering::MovementNumbering(data::Database& db) : db_(db) {
    // The MAX of an empty table reads as 0, so the first number given is 1.
    last_ = db_.scalar(QStringLiteral("SELECT MAX(Progr) FROM Movimenti")).toLongLong();
}

std::int64_t MovementNumbering::write(const NewMovement& m) {
    data::Statement& insert = db_.cached(QStringLiteral(
        "INSERT INTO Movimenti (Progr, Terminale, Data, Dipendente, Ora, Minuti, Causale, Anno, "
        "Ordine, Progressivo, RepOrd, RepDip, Flag) VALUES (?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ' ', "
        "0)"));
    // With last_ at 100 and 101 already taken: 101 fails, last_ becomes 101, and the next attempt
    // writes 102.
    for (int attempt = 1;; ++attempt) {
        const std::int64_t progr = last_ + 1;
        insert.bindAll({qlonglong(progr), data::isoDate(m.day), qlonglong(m.employee),
                        qlonglong(m.hour), qlonglong(m.minute), qlonglong(m.reason),
                        qlonglong(m.order.year), qlonglong(m.order.number),
                        qlonglong(m.order.progressive), m.repOrd});
        try {
            insert.run();
            last_ = progr;
            return progr;
        } catch (const data::DbError& e) {
            // The statement is reset before being bound again or before the error leaves, so the
            // cached statement can be used again.
            insert.reset();
            // Any error other than a duplicate key is passed on at once.
            if (e.number() != data::err::DuplicateKey || attempt >= maxAttempts) throw;
            last_ = progr;  // taken: go on with the next number
        }
    }
}

}  // namespace orderstatus
