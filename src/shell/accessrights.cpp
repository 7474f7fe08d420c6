/*
 * Reads and writes the per-user denials of one procedure in Accessi; a user counts as denied while
 * any row names him for that procedure.
 */
#include "shell/accessrights.h"

#include "data/database.h"

namespace shell {

std::vector<AccessSlot> loadAccessSlots(data::Database& settings, const QString& procedure,
                                        const QString& superUser) {
    std::vector<AccessSlot> userSlots;
    auto users =
        settings.prepare(QStringLiteral("SELECT Nome FROM Utenti WHERE Nome <> ? "
                                        "ORDER BY Nome LIMIT ?"));
    users.bind(1, superUser).bindInt(2, kAccessSlots);
    auto& denied = settings.cached(
        QStringLiteral("SELECT count(*) FROM Accessi WHERE Procedura = ? AND Nome = ?"));
    while (users.step()) {
        const QString nome = users.columnText(0);
        // The cached statement may still hold an earlier use, so it is reset before binding and
        // again after reading.
        denied.reset();
        denied.bind(1, procedure).bind(2, nome);
        denied.step();
        userSlots.push_back({nome, denied.columnInt(0) == 0});
        denied.reset();
    }
    return userSlots;
}

void saveAccessSlots(data::Database& settings, const QString& procedure,
                     const std::vector<AccessSlot>& userSlots) {
    data::Transaction tx(settings);
    auto& remove =
        settings.cached(QStringLiteral("DELETE FROM Accessi WHERE Procedura = ? AND Nome = ?"));
    auto& count = settings.cached(
        QStringLiteral("SELECT count(*) FROM Accessi WHERE Procedura = ? AND Nome = ?"));
    auto& add =
        settings.cached(QStringLiteral("INSERT INTO Accessi (Procedura, Nome) VALUES (?, ?)"));
    for (const AccessSlot& slot : userSlots) {
        // Removes every denial row of the pair, duplicates included.
        if (slot.allowed) {
            remove.bind(1, procedure).bind(2, slot.nome);
            remove.run();
            continue;
        }
        count.bind(1, procedure).bind(2, slot.nome);
        count.step();
        const bool has = count.columnInt(0) > 0;
        count.reset();
        // Checking first keeps a repeated save from adding a second row.
        if (has) continue;
        add.bind(1, procedure).bind(2, slot.nome);
        add.run();
    }
    // The loop's changes are committed together here.
    tx.commit();
}

}  // namespace shell
