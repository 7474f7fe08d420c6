#pragma once

// The denials of one procedure to the users of the settings database, as the
// access-rights editor shows and saves them: one slot per user (the superuser
// left out, at most fifteen, in name order), ticked when the user may open
// the procedure.

#include <QString>
#include <vector>

namespace data {
class Database;
}

namespace shell {

struct AccessSlot {
    QString nome;
    bool allowed = true;
};

inline constexpr int kAccessSlots = 15;

std::vector<AccessSlot> loadAccessSlots(data::Database& settings, const QString& procedure,
                                        const QString& superUser);

// Writes the slots back in one transaction: an allowed user loses every
// denial of the procedure, a denied user gets one when he has none.
void saveAccessSlots(data::Database& settings, const QString& procedure,
                     const std::vector<AccessSlot>& userSlots);

}  // namespace shell
