/*
 * Builds the schedule search dialog on SearchDialog. Its code and description boxes feed
 * scheduleCriterion, and every instance uses the single ArchiveSearch returned by search().
 */
#include "masterdata/ricorari.h"

#include <QLineEdit>

namespace masterdata {

Ricorari::Ricorari(SearchTarget& archive, QWidget* parent)
    : SearchDialog(QStringLiteral("Ricerca orari"), search(), archive, parent) {
    setObjectName(QStringLiteral("Ricorari"));
    FRCodOr = addBox(QStringLiteral("Codice"), QStringLiteral("FRCodOr"), 5);
    FRDes = addBox(QStringLiteral("Descrizione"), QStringLiteral("FRDes"), 20);
}

ArchiveSearch& Ricorari::search() {
    // As a function-local static, the search is built once and shared by every dialog for the rest
    // of the run; the third and fourth messages have the same text here.
    static ArchiveSearch schedules(
        {QStringLiteral("Orari"), QStringLiteral("Codice non presente in archivio"),
         QStringLiteral("Nessun orario corrisponde alla selezione"),
         QStringLiteral("Nessun orario corrisponde alla selezione"),
         QStringLiteral("Nessun altro orario corrisponde alla selezione")});
    return schedules;
}

std::optional<Criterion> Ricorari::criterion() const {
    // The code and description texts go to scheduleCriterion as typed.
    return scheduleCriterion({FRCodOr->text(), FRDes->text()});
}

}  // namespace masterdata
