/*
 * Checks and applies the fast correction of daily-hours rows. The two check functions each return
 * the first warning that refuses, or an empty text. runFastCorrection then writes the typed
 * ordinary hours and minutes into each selected OreDip row, found by its key, inside one
 * transaction. It returns the total number of rows the updates touched.
 */
#include "dailyhours/fastcorrection.h"

namespace dailyhours {

QString checkCorrectionOpening(bool rowsShown, int selectedRows) {
    // With no rows shown, the opening is refused before the selection is looked at, so the
    // selection count does not matter then.
    if (!rowsShown) return QStringLiteral("Non ci sono righe da variare");
    if (selectedRows <= 0) return QStringLiteral("Non e' stata selezionata alcuna riga");
    return {};
}

QString checkCorrection(const QString& ora1, const QString& min1, bool listHasRows,
                        int selectedRows) {
    // Both boxes empty is refused first, even with no row selected, because there would be nothing
    // to write.
    if (ora1.isEmpty() && min1.isEmpty())
        return QStringLiteral("Inserire almeno un parametro da modificare");
    if (!listHasRows) return QStringLiteral("Non ci sono ore da variare");
    if (selectedRows <= 0) return QStringLiteral("Non e' stata selezionata alcuna ora");
    return {};
}

std::int64_t runFastCorrection(data::Database& db, const std::vector<DayKey>& rows,
                               const QString& ora1, const QString& min1) {
    // A box left empty keeps its field: coalesce with the stored value.
    data::Statement st = db.prepare(
        QStringLiteral("UPDATE OreDip SET Ora1 = coalesce(?, Ora1), Min1 = coalesce(?, Min1) "
                       "WHERE Dipend = ? AND Data = ? AND Tipo = ?"),
        false);
    // Every update below runs inside this transaction, and only the commit after the loop makes
    // them stand together.
    data::Transaction tx(db);
    std::int64_t corrected = 0;
    for (const DayKey& k : rows) {
        // The parameters are bound again for each row. An empty box binds NULL, so coalesce keeps
        // the stored value: Ora1 typed as "7" with Min1 empty changes only Ora1.
        if (ora1.isEmpty())
            st.bindNull(1);
        else
            st.bindText(1, ora1);
        if (min1.isEmpty())
            st.bindNull(2);
        else
            st.bindText(2, min1);
        st.bindInt(3, k.employee).bind(4, k.day).bindInt(5, k.type);
        st.run();
        // changes() counts the rows this update touched, 0 for a key with no row, so the total can
        // be lower than rows.size().
        corrected += db.changes();
    }
    tx.commit();
    return corrected;
}

}  // namespace dailyhours
