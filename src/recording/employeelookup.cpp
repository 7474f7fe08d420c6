/*
 * Builds the queries of the employee and reason lookups: each BoundQuery carries a shown text with
 * the typed prefix and a '*' written in, and a run statement whose prefix goes in as a likePrefix
 * parameter.
 */
#include "recording/employeelookup.h"

namespace recording {

namespace {

LookupQuery bySurname(const QString& surname, const QString& orderBy) {
    // An empty surname lists everyone; the shown and run texts are then the same and carry no
    // parameters.
    if (surname.isEmpty()) {
        const QString all = QStringLiteral("Select * from Dipendenti order by Cognome");
        return {BoundQuery{all, all, {}}, {}};
    }
    // A surname holding an apostrophe yields no query, only the message.
    if (surname.contains(QLatin1Char('\'')))
        return {std::nullopt, QStringLiteral("Carattere ' non ammesso nella ricerca")};
    const QString head = QStringLiteral("Select * from Dipendenti Where Cognome like ");
    // Example: surname "Ros" shows "... like 'Ros*' order by Cognome" and runs "... like ? order
    // by Cognome" with the parameter "Ros*".
    return {BoundQuery{head + QLatin1Char('\'') + surname + QStringLiteral("*' ") + orderBy,
                       head + QStringLiteral("? ") + orderBy,
                       {likePrefix(surname)}},
            {}};
}

}  // namespace

LookupQuery employeeLookup(const QString& numberText, const QString& surnameText) {
    if (!numberText.isEmpty()) {
        const QString head = QStringLiteral("Select * from Dipendenti where NumOrdine like ");
        const QString tail = QStringLiteral(" order by NumOrdine");
        return {BoundQuery{head + QLatin1Char('\'') + numberText + QStringLiteral("*'") + tail,
                           head + QLatin1Char('?') + tail,
                           {likePrefix(numberText)}},
                {}};
    }
    return bySurname(surnameText, QStringLiteral("Order by Cognome"));
}

LookupQuery employeeLookupBySurname(const QString& surnameText) {
    return bySurname(surnameText, QStringLiteral("order by Cognome"));
}

BoundQuery reasonLookup() {
    const QString all = QStringLiteral("Select * from Causali order by Descrizione");
    return BoundQuery{all, all, {}};
}

}  // namespace recording
