/*
 * Look-up helpers for the employee window, with no state of their own. They turn the schedule box
 * into the description stored in Orari, pack and unpack the six-character bank box, and read the
 * bank and agency names from BancAge. They also build the SQL text and parameters of the schedule
 * and bank pickers. Each function takes the database it reads and the box texts it needs, and
 * returns an empty string when nothing is found.
 */
#include "masterdata/employeelookups.h"

#include <cmath>

#include "data/database.h"
#include "data/jetsql.h"

namespace masterdata {

QString scheduleDescription(data::Database& companyDb, const QString& scheduleBox) {
    if (scheduleBox.isEmpty()) return {};
    const double code = data::vbVal(scheduleBox);
    // Only a whole code within the qlonglong range is looked up. A code of 12.5 finds nothing, and
    // the 9.0e18 bound keeps the cast below from overflowing.
    if (std::trunc(code) != code || std::fabs(code) > 9.0e18) return {};
    return companyDb
        .scalar(QStringLiteral("SELECT Descrizione FROM Orari WHERE CodOr = ? LIMIT 1"),
                {qlonglong(code)})
        .toString();
}

QString bankBox(const QString& bankCode, const QString& agencyCode) {
    auto three = [](const QString& code) {
        // Each code is cut or padded to exactly three characters: bank "7" and agency "12345" give
        // "7  123".
        return code.left(3).leftJustified(3, QLatin1Char(' '));
    };
    return three(bankCode) + three(agencyCode);
}

QString bankNames(data::Database& banksDb, const QString& bankBoxText) {
    // The picker pads the codes with blanks; the tables hold them without.
    auto code = [&](int from) {
        QString part = bankBoxText.mid(from, 3);
        while (part.endsWith(QLatin1Char(' '))) part.chop(1);
        return part;
    };
    const QString bank = code(0), agency = code(3);
    // A box with only one of the two codes finds no names.
    if (bank.isEmpty() || agency.isEmpty()) return {};
    data::Statement st = banksDb.prepare(
        QStringLiteral("SELECT \"Banche.Descrizione\", \"Agenzie.Descrizione\" FROM BancAge "
                       "WHERE \"Banche.Codice\" = ? AND \"Agenzie.Codice\" = ? LIMIT 1"),
        false);
    st.bindText(1, bank).bindText(2, agency);
    if (!st.step()) return {};
    QString names = st.columnText(0).left(15);
    const QString agencyName = st.columnText(1);
    // When the agency has a name, the bank part is trimmed before the blank. Without one, the cut
    // bank name is returned as it is, trailing blanks included.
    if (!agencyName.isEmpty()) names = names.trimmed() + QLatin1Char(' ') + agencyName;
    return names;
}

PickerQuery schedulePicker(const QString& scheduleBox, const QString& descriptionBox) {
    // A typed code wins over the description box, so the apostrophe check below applies only to
    // description searches.
    if (!scheduleBox.isEmpty())
        return {{QStringLiteral("Select * from Orari where CodOr like ? order by CodOr"),
                 {data::jetLikePrefix(scheduleBox)}}};
    if (descriptionBox.contains(QLatin1Char('\'')))
        return {{}, QStringLiteral("Carattere ' non ammesso nella ricerca")};
    if (descriptionBox.isEmpty())
        return {{QStringLiteral("Select * from Orari order by Descrizione"), {}}};
    return {{QStringLiteral("Select * from Orari Where Descrizione like ? order by Descrizione"),
             {data::jetLikePrefix(descriptionBox)}}};
}

Query bankPicker() {
    return {QStringLiteral("Select \"Banche.Descrizione\", \"Agenzie.Descrizione\", "
                           "\"Banche.Codice\", \"Agenzie.Codice\" from BancAge "
                           "order by \"Banche.Descrizione\", \"Agenzie.Descrizione\""),
            {}};
}

}  // namespace masterdata
